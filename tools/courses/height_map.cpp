/*
 * Paints the regions' height bytes into a 256 x 256 grid, blurs it and interpolates between its
 * cells. The constructor does all the work on the grid; heightAt only reads it.
 */
#include "tools/courses/height_map.h"

#include <algorithm>

HeightMap::HeightMap(const CrossingMap& map, const std::vector<int>& heights) : cells_(65536, 0) {
    auto heightOf = [&](int index) {
        return static_cast<uint8_t>(
            index >= 0 && index < static_cast<int>(heights.size()) ? heights[index] : 0);
    };
    for (int m = 0; m < 256; ++m) {
        int c = 0;
        uint8_t v = heightOf(0);
        // The second row continues from the cell the first one reached: crossings further left
        // only change v, and those beyond c fill more cells. A cell is 32 sixteenths wide, so a
        // crossing at 320 fills up to cell 9.
        for (int r = 2 * m; r <= 2 * m + 1 && r < map.height(); ++r) {
            for (const CrossingMap::Crossing& w : map.row(r)) {
                const int k = w.x >> 5;
                if (k > c) {
                    std::fill(cells_.begin() + m * 256 + c,
                              cells_.begin() + m * 256 + std::min(k, 256), v);
                    c = k;
                }
                v = heightOf(w.index);
            }
        }
        if (c < 256) std::fill(cells_.begin() + m * 256 + c, cells_.begin() + m * 256 + 256, v);
    }
    std::vector<uint8_t> scratch(65536);
    for (int i = 0; i < 2; ++i) {
        blurPass(scratch, cells_, 256, 256);
        blurPass(cells_, scratch, 256, 256);
    }
    outside_ = cells_[0] << 12;
}

// Filters along the rows and writes the result transposed, so the next pass filters the other axis
// and turns the grid back. The two buffers must differ. Values 100, 100, 140 give 440 >> 2 = 110.
void HeightMap::blurPass(std::vector<uint8_t>& d, const std::vector<uint8_t>& s, int w, int h) {
    for (int j = 0; j < h; ++j) {
        const uint8_t* row = &s[j * w];
        d[0 * h + j] = static_cast<uint8_t>((3 * row[0] + row[1]) >> 2);
        for (int k = 1; k < w - 1; ++k) {
            d[k * h + j] = static_cast<uint8_t>((row[k - 1] + 2 * row[k] + row[k + 1]) >> 2);
        }
        d[(w - 1) * h + j] = row[w - 1];
    }
}

int32_t HeightMap::heightAt(int32_t x, int32_t z) const {
    const uint32_t cx = static_cast<uint32_t>(x >> 16);
    const uint32_t cz = static_cast<uint32_t>(z >> 16);
    // Negative positions became huge when cast to unsigned, so one test covers both ends. 254 is
    // the last cell with a neighbour to the right and below.
    if (cx > 254 || cz > 254) return outside_;
    const int i = static_cast<int>(cz * 256 + cx);
    const int h00 = cells_[i], h10 = cells_[i + 1], h01 = cells_[i + 256], h11 = cells_[i + 257];
    // 12 bits of the position within the cell: x = 0x18000 lies in cell 1 at 0x800, halfway, so
    // heights 100 and 108 give 104 << 12.
    const int fx = (x >> 4) & 0xFFF;
    const int fz = (z >> 4) & 0xFFF;
    const int32_t top = (h00 << 12) + (h10 - h00) * fx;
    const int32_t bottom = (h01 << 12) + (h11 - h01) * fx;
    return top + (((bottom - top) * fz) >> 12);
}
