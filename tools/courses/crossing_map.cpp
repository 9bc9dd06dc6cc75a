/*
 * Keeps the region borders as crossings sorted by x within each row, and finds a region by walking
 * along one row. Colours go through addColor first, as the borders carry its palette indices.
 * addLine then cuts a segment into rows and addEdge files each piece.
 */
#include "tools/courses/crossing_map.h"

#include <algorithm>
#include <cmath>

CrossingMap::CrossingMap(int width, int height) : width_(width), height_(height), rows_(height) {}

int CrossingMap::addColor(uint32_t colour) {
    if (colour == 0) return 0;
    for (size_t i = 0; i < palette_.size(); ++i) {
        if (palette_[i] == colour) return static_cast<int>(i);
    }
    palette_.push_back(colour);
    return static_cast<int>(palette_.size() - 1);
}

void CrossingMap::addLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int fill0, int fill1) {
    // Ends snap to whole rows, so a segment that stays within one row adds nothing.
    const int ra = y0 >> 15;
    const int rb = y1 >> 15;
    if (ra == rb) return;
    const bool down = ra < rb;
    const int top = down ? ra : rb;
    const int bottom = down ? rb : ra;
    const int32_t xTop = down ? x0 : x1;
    const int32_t xBottom = down ? x1 : x0;
    // With y running down the map, the left of downward travel is the right side on the map, hence
    // fill0; going up it is fill1.
    const int index = down ? fill0 : fill1;
    // 1/16 pixels with 15 fraction bits: from x 2 to 5 over three rows is 32 to 80, a step of 16,
    // with crossings at 32, 48 and 64.
    int32_t step =
        static_cast<int32_t>(static_cast<uint32_t>((xBottom >> 11) - (xTop >> 11)) << 15);
    if (bottom - top > 1) step /= bottom - top;
    int32_t cur = static_cast<int32_t>(static_cast<uint32_t>(xTop >> 11) << 15);
    for (int r = top; r < bottom; ++r) {
        const int32_t next = cur + step;
        addEdge(cur >> 15, r, next >> 15, index, r == top);
        cur = next;
    }
}

void CrossingMap::addEdge(int x, int row, int nextX, int index, bool first) {
    if (x < 0 || x > 8191 || row < 0 || row >= height_) {
        ++outOfRange_;
        return;
    }
    const int dx = std::clamp(nextX - x, -8191, 8191);
    std::vector<Crossing>& words = rows_[row];
    size_t at = 0;
    // At equal x a crossing goes behind those stored, except in a segment's first row, where a
    // smaller dx goes in front: two sides leaving one corner must lie in the order they spread.
    while (at < words.size() &&
           (x > words[at].x || (x == words[at].x && !(first && dx < words[at].dx)))) {
        ++at;
    }
    words.insert(words.begin() + static_cast<long>(at), Crossing{x, index, dx});
}

int CrossingMap::regionAt(double x, double y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const int r = static_cast<int>(y);
    const double f = y - r;
    const double xs = x * 16.0;
    const std::vector<Crossing>& words = rows_[r];
    int index = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (xs < words[i].x + f * words[i].dx) break;
        // With upright borders at 160 and 320, x = 12.5 (200) gets the first one's index; x = 25
        // (400) has passed the last and gets 0.
        index = i + 1 == words.size() ? 0 : words[i].index;
    }
    return index;
}

size_t CrossingMap::crossingCount() const {
    size_t n = 0;
    for (const auto& r : rows_) n += r.size();
    return n;
}
