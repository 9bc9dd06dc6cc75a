// The engine's pixel formats and the blend rules shared by picture drawing and the direct decoder.
//
// Frame-buffer word: 0xDDRRGGBB, colour in the low 24 bits and a depth byte DD on top (0 nearest,
// 255 farthest) that drawing tests and the display ignores.
// Decoded picture word: alpha level 0..7 in the top three bits (0 transparent, 7 opaque) and the
// colour 0xRRGGBB in the low 24 bits.
#pragma once

#include <cstdint>

#include "runtime/fixed.h"

constexpr int32_t kOpaqueLevel = 7;
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;  // what the decoders write for level 7
constexpr uint32_t kColourMask = 0xFFFFFFu;

// Alpha level of a decoded picture word.
constexpr int32_t alphaLevel(uint32_t pixel) {
    return int32_t(pixel >> 29);
}

// Top-byte bits a decoder writes for a level: 0xFF for opaque, level << 29 otherwise.
constexpr uint32_t alphaBits(int32_t level) {
    return level == kOpaqueLevel ? kOpaqueAlpha : uint32_t(level) << 29;
}

// Depth byte of a frame-buffer word.
constexpr int32_t depthByte(uint32_t word) {
    return int32_t(word >> 24);
}

// Shift first, then mask, so no channel borrows from its neighbour.
constexpr uint32_t quarter(uint32_t p) {
    return (p >> 2) & 0x3F3F3Fu;
}
constexpr uint32_t half(uint32_t p) {
    return (p >> 1) & 0x7F7F7Fu;
}

// Colour of source s blended over destination d at level L (top bytes of the result are 0):
// 7 replaces, 2 or less gives 1/4 source, 3 and 4 half and half, anything else 3/4 source.
constexpr uint32_t blendLevel(uint32_t d, uint32_t s, int32_t level) {
    if (level == kOpaqueLevel) return s & kColourMask;
    if (level <= 2) return quarter(d) + half(d) + quarter(s);
    if (level <= 4) return half(d) + half(s);
    return quarter(d) + quarter(s) + half(s);
}

// Darkening of a shadow at level L: 2 or less keeps 3/4 of d, 3 and 4 half, above that 1/4.
constexpr uint32_t shadeLevel(uint32_t d, int32_t level) {
    if (level <= 2) return quarter(d) + half(d);
    if (level <= 4) return half(d);
    return quarter(d);
}

// Level scaled by an opacity (or shadow strength): unchanged at exactly 1.0, else
// (level x opacity) >> 15, so opacity 0.5 turns 7 into 3 and opacity 0 turns every level into 0.
constexpr int32_t effectiveLevel(int32_t level, Fixed opacity) {
    if (opacity == kOne) return level;
    return int32_t((int64_t(level) * opacity) >> 15);
}
