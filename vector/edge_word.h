// One crossing of a polygon row, packed in a 32-bit word:
//   bits 0-12   x where the boundary enters the row, in 1/16 pixel (0..8191)
//   bits 13-18  colour index of the region to the right of the crossing (0..63)
//   bits 19-31  signed change of x across the row, in 1/16 pixel
// The change field has 13 bits, so it holds -4096..4095; steeper-than-that (nearly horizontal)
// boundaries are clamped to it before packing.
#pragma once

#include <cstdint>

constexpr int32_t kEdgeMaxX = 8191;
constexpr int32_t kEdgeMaxIndex = 63;
constexpr int32_t kEdgeMinDx = -4096;
constexpr int32_t kEdgeMaxDx = 4095;

// Packs fields that are already in range.
constexpr int32_t edgeWord(int32_t x, int32_t index, int32_t dx) {
    return int32_t(uint32_t(x) | (uint32_t(index) << 13) | (uint32_t(dx) << 19));
}

constexpr int32_t edgeX(int32_t word) {
    return word & 0x1FFF;
}
constexpr int32_t edgeIndex(int32_t word) {
    return (word >> 13) & 0x3F;
}
constexpr int32_t edgeDx(int32_t word) {
    return word >> 19;
}

constexpr int32_t clampTo(int64_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : int32_t(value);
}
