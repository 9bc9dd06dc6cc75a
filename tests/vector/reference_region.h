// The region under a point by the plain scan of its row, for checking the polygon's lookups,
// whose cursors and cache must never change an answer.
#pragma once

#include <cstdint>

#include "vector/edge_word.h"
#include "vector/polygon.h"

// Every crossing left of the point is stepped over, from the row's first; the last one stepped
// over gives the region (0 before the first). A row of a single crossing wholly left of the point
// is region 0.
inline int32_t referenceRegion(const Vpolyn& p, Fixed x, Fixed y) {
    int32_t row = y >> 15;
    if (row < 0 || row >= p.rowCount()) return 0;
    int32_t xs = x >> 11;
    int32_t begin = p.rowBegin(row), end = p.rowEnd(row);
    if (end - begin == 1) {
        int32_t w = p.edgeAt(begin);
        if (edgeX(w) <= xs && edgeX(w) + edgeDx(w) < xs) return 0;
    }
    int32_t index = 0;
    for (int32_t i = begin; i < end; ++i) {
        int32_t w = p.edgeAt(i);
        int32_t a = edgeX(w), b = edgeX(w) + edgeDx(w);
        bool left = (xs >= a && xs >= b) ||
                    (!(xs < a && xs <= b) && x >= (a << 11) + (((y & 0x7FFF) * edgeDx(w)) >> 4));
        if (!left) break;
        index = edgeIndex(w);
    }
    return index;
}
