/*
 * Joins rectangles and copies the clipped part of a frame, row by row, into the window thread's
 * picture.
 */
#include "shell/frame_copy.h"

#include <algorithm>
#include <cstring>

FrameArea unite(const FrameArea& a, const FrameArea& b) {
    // Without these tests a default area's zeros would stretch the union to the origin.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void FrameCopy::copy(const int32_t* frame, const FrameArea& r) {
    FrameArea c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_),
                std::min(r.y1, height_)};
    if (c.empty()) return;
    for (int32_t y = c.y0; y < c.y1; ++y) {
        std::memcpy(&picture_[size_t(y) * width_ + c.x0], frame + size_t(y) * width_ + c.x0,
                    size_t(c.x1 - c.x0) * 4);
    }
}
