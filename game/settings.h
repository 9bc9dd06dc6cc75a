// The layout of the settings and progress record "greenhop" beside the program: three 16-bit
// little-endian fields, then reserved bytes that are written back as they were read.
#pragma once

#include <cstdint>

namespace SettingsRecord {
constexpr const char* kFileName = "greenhop";
constexpr int32_t kBytes = 10;
constexpr int32_t kHoleOffset = 0;   // the hole to play next, from 0
constexpr int32_t kTotalOffset = 2;  // the round's strokes so far
constexpr int32_t kFlagsOffset = 4;
constexpr int32_t kFirstReserved = 6;
// Bits of the flags field.
constexpr int32_t kMutedFlag = 1;
constexpr int32_t kFemaleFlag = 2;
}  // namespace SettingsRecord
