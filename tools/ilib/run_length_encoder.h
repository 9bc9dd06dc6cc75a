// Encoder of the run-length picture kind ('r'): literal 15-bit colours, a 106-entry colour cache
// shared with the decoder, alpha level codes and short and long skips over transparent pixels.
//
// The stream it writes is the shortest one the decoder turns back into the picture:
// - a colour still in the cache costs one byte, any other a two-byte literal (which enters the
//   cache); entering a colour earlier than needed never pays, so the choice is made per pixel;
// - a partial level costs a one-byte code, or nothing when a long skip in the gap before the
//   pixel can carry it;
// - every gap is split into skips by a search over the exact byte costs;
// - transparent pixels after the last drawn one cost nothing.
// No single skip crosses more than one row end, so a decoder that wraps its row counter only once
// per code (the game's direct path) stays in step with one that counts pixels linearly.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/ilib/image.h"

namespace ilib {

constexpr int kColourCacheSize = 106;

// Codes of the run-length kind.
constexpr uint8_t kLevelCodeBase = 127;  // 128..133: the next drawn pixel gets level 1..6
constexpr uint8_t kLongSkip = 134;       // followed by L: (L >> 3) + 16 pixels, level L & 7
constexpr uint8_t kShortSkipBase = 134;  // 135..149: skip 1..15 pixels
constexpr uint8_t kCacheCodeBase = 150;  // 150..255: colour at cache position 0..105
constexpr int kShortSkipMax = 15;
constexpr int kLongSkipMin = 16;
constexpr int kLongSkipMax = 47;

// Encodes a picture whose colours are already 15-bit expansions (see quantiseRunLength).
std::vector<uint8_t> encodeRunLength(const LevelImage& image);

}  // namespace ilib
