// The course's ground heights: 256 x 256 cells of 2 x 2 course pixels, one unsigned byte each,
// row-major (byte [z * 256 + x] is cell (x, z)). A byte h stands for the height h << 12, so one
// step is 1/8 of a pixel. These helpers work on plain bytes so that the terrain, its tests and the
// renderer's inner loop share one definition of every rounding.
#pragma once

#include <cstdint>

#include "runtime/fixed.h"

constexpr int32_t kHeightMapSize = 256;
constexpr int32_t kHeightMapBytes = kHeightMapSize * kHeightMapSize;

// Ground height at (x, z), bilinear between the four bytes around the point. Outside the map, and
// on its last row and column of cells, the answer is the default height.
inline Fixed heightInMap(const uint8_t* map, Fixed defaultHeight, Fixed x, Fixed z) {
    uint32_t cx = uint32_t(x >> 16), cz = uint32_t(z >> 16);
    if (cx > 254 || cz > 254) return defaultHeight;
    const uint8_t* cell = map + cz * kHeightMapSize + cx;
    int32_t h00 = cell[0], h10 = cell[1], h01 = cell[kHeightMapSize],
            h11 = cell[kHeightMapSize + 1];
    int32_t fx = (x >> 4) & 0xFFF, fz = (z >> 4) & 0xFFF;
    int32_t top = (h00 << 12) + (h10 - h00) * fx;
    int32_t bottom = (h01 << 12) + (h11 - h01) * fx;
    // The difference of two interpolated rows can reach 255 << 12; its product with the 12-bit
    // fraction needs more than 32 bits.
    return top + int32_t((int64_t(bottom - top) * fz) >> 12);
}

// The same interpolation from a table made once per map: per cell, the two rows' heights at the
// left edge and their changes across the cell, each pair packed into one 64-bit word, so that one
// multiply interpolates both rows. Both rows' values lie in 0 .. 255 << 12, so the packed sum
// never carries from one half into the other.
struct HeightCell {
    uint64_t base = 0;   // h00 << 12 in the low half, h01 << 12 in the high half
    uint64_t slope = 0;  // h10 - h00 plus (h11 - h01) << 32
};

// Fills kHeightMapBytes cells from the map (the last row and column are never read).
void buildHeightCells(HeightCell* cells, const uint8_t* map);

inline Fixed heightInCells(const HeightCell* cells, Fixed defaultHeight, Fixed x, Fixed z) {
    if (uint32_t(x) > 0xFEFFFFu || uint32_t(z) > 0xFEFFFFu) return defaultHeight;
    const HeightCell& cell = cells[((z >> 8) & 0xFF00) | (x >> 16)];
    uint64_t rows = cell.base + cell.slope * uint64_t((x >> 4) & 0xFFF);
    int32_t top = int32_t(uint32_t(rows)), bottom = int32_t(uint32_t(rows >> 32));
    return top + int32_t((int64_t(bottom - top) * ((z >> 4) & 0xFFF)) >> 12);
}

// Brightens (positive amount) or darkens (negative) each channel of 0x00RRGGBB by the amount,
// clamped to +-0.5, each channel kept within 0..255. The top byte of the result is 0.
inline int32_t shadeColour(int32_t colour, Fixed amount) {
    if (amount > 0x4000) amount = 0x4000;
    if (amount < -0x4000) amount = -0x4000;
    int32_t result = 0;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        int32_t c = (colour >> shift) & 0xFF;
        c += (c * amount) >> 15;
        if (c < 0) c = 0;
        if (c > 255) c = 255;
        result |= c << shift;
    }
    return result;
}

// One pass of the 1-2-1 filter along every row of the w x h source, written transposed: source
// row j becomes destination column j. The first byte of a row is mixed 3:1 with its neighbour and
// the last is kept. Two passes blur along both axes and come back in the first orientation.
void blurPassTransposed(uint8_t* destination, const uint8_t* source, int32_t w, int32_t h);

// Fills one map row from the crossings of the two polygon rows it covers, taken in buffer order:
// each crossing at x (1/16 pixel) starts its region's height at column x >> 5. Colour indices
// beyond the palette count as region 0.
void fillHeightRow(uint8_t* row, const int32_t* words, int32_t count, const int32_t* palette,
                   int32_t paletteLength);
