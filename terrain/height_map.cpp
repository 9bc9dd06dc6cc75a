/*
 * Fills height rows from region crossings, smooths the map and packs it into interpolation cells,
 * in that order for a new map.
 */
#include "terrain/height_map.h"

void blurPassTransposed(uint8_t* destination, const uint8_t* source, int32_t w, int32_t h) {
    if (w < 2 || h < 1) return;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* s = source + j * w;
        // The buffers must not overlap: each source row is scattered over the whole destination
        // while later rows are still unread.
        uint8_t* d = destination + j;
        d[0] = uint8_t((3 * s[0] + s[1]) >> 2);
        for (int32_t k = 1; k < w - 1; ++k)
            d[k * h] = uint8_t((s[k - 1] + 2 * s[k] + s[k + 1]) >> 2);
        d[(w - 1) * h] = s[w - 1];
    }
}

void fillHeightRow(uint8_t* row, const int32_t* words, int32_t count, const int32_t* palette,
                   int32_t paletteLength) {
    auto heightOf = [&](int32_t index) {
        return index < paletteLength ? uint8_t(palette[index]) : uint8_t(palette[0]);
    };
    int32_t column = 0;
    uint8_t value = heightOf(0);
    for (int32_t n = 0; n < count; ++n) {
        int32_t word = words[n];
        int32_t k = (word & 0x1FFF) >> 5;
        // A crossing at or left of the current column only replaces the value, so the last one in
        // a column wins: x = 640 starts column 20, and x = 650 replaces its height.
        if (k > column) {
            for (int32_t c = column; c < k; ++c) row[c] = value;
            column = k;
        }
        value = heightOf((word >> 13) & 0x3F);
    }
    for (int32_t c = column; c < kHeightMapSize; ++c) row[c] = value;
}

void buildHeightCells(HeightCell* cells, const uint8_t* map) {
    for (int32_t z = 0; z < kHeightMapSize - 1; ++z) {
        for (int32_t x = 0; x < kHeightMapSize - 1; ++x) {
            const uint8_t* h = map + z * kHeightMapSize + x;
            int64_t h00 = h[0], h10 = h[1], h01 = h[kHeightMapSize], h11 = h[kHeightMapSize + 1];
            HeightCell& cell = cells[z * kHeightMapSize + x];
            cell.base = uint64_t(h00 << 12) + (uint64_t(h01 << 12) << 32);
            // A negative difference borrows from the high half, and adding the base cancels it:
            // heights 10 and 8 at fraction 2048 give 40960 - 4096 = 36864.
            cell.slope = uint64_t(h10 - h00) + (uint64_t(h11 - h01) << 32);
        }
    }
}
