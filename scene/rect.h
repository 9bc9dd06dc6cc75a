// Screen rectangles in whole pixels; the right and bottom edges are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

struct Rect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(int32_t x, int32_t y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
    // True when `inner` lies wholly inside this rectangle.
    bool covers(const Rect& inner) const {
        return inner.x0 >= x0 && inner.x1 <= x1 && inner.y0 >= y0 && inner.y1 <= y1;
    }
    Rect intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Bounding box of the two.
    Rect unite(const Rect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const Rect&) const = default;
};
