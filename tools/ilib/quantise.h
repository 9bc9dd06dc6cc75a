// Turning 8-bit source art into the game's pixel forms: 3-bit alpha levels and 15-bit colour.
#pragma once

#include <cstdint>

#include "tools/ilib/image.h"

namespace ilib {

// The nearest of the eight alpha levels: 0 transparent, 7 opaque.
int alphaLevel(uint8_t alpha);

// 15-bit colour rrrrrgggggbbbbb nearest to an 8-bit colour, and its expansion back to 0xRRGGBB
// (each 5-bit component shifted left by 3), as the run-length decoder expands it.
uint16_t toColour15(uint8_t r, uint8_t g, uint8_t b);
uint32_t expandColour15(uint16_t c);

// The picture as the run-length kind stores it: levels and 15-bit colours.
LevelImage quantiseRunLength(const RgbaImage& image);

// Only the alpha levels, colour bits 0: what the compressed kind's alpha runs carry.
LevelImage quantiseLevels(const RgbaImage& image);

}  // namespace ilib
