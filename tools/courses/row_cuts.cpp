#include "tools/courses/row_cuts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Lines are cut a hair below the row top, so that no outline point lies on them.
constexpr double kBelow = 1e-6;

struct Transition {
    int x;      // 1/16 pixel
    int nextX;  // where the border meets the next line, or where it ends above it
    uint32_t left;
    uint32_t right;
};

int sixteenths(double v) {
    return static_cast<int>(std::lround(v * 16.0));
}

std::vector<Transition> transitionsOnLine(const CoursePainter& painter, int row) {
    const double y = row + kBelow;
    const std::vector<CoursePainter::LineHit> hits = painter.hitsOnLine(y);
    std::vector<char> inside(painter.paintCount(), 0);
    bool inFrame = false;
    uint32_t colour = 0;
    std::vector<Transition> out;
    size_t i = 0;
    while (i < hits.size()) {
        // All hits that round to the same place change the colour at once.
        const int x = sixteenths(hits[i].x);
        const uint32_t before = colour;
        int lead = -1;
        for (; i < hits.size() && sixteenths(hits[i].x) == x; ++i) {
            if (hits[i].paint < 0) {
                inFrame = !inFrame;
            } else {
                inside[hits[i].paint] ^= 1;
            }
            const uint32_t now = painter.colourOf(inside, inFrame);
            if (now != colour && (lead < 0 || hits[i].paint > hits[lead].paint))
                lead = static_cast<int>(i);
            colour = now;
        }
        if (colour == before || lead < 0) continue;
        out.push_back({x, sixteenths(painter.traceDown(hits[lead], y, row + 1.0)), before, colour});
    }
    return out;
}

// Where a region border passes from one outline to another within the row (the edge of a
// union of shapes), following its outline leads astray. The same two colours meeting on the
// next line closer to the start than the outline's estimate are then the better end.
void settleEnds(std::vector<Transition>& line, const std::vector<Transition>& below) {
    for (Transition& t : line) {
        int best = t.nextX;
        int distance = std::abs(t.nextX - t.x);
        for (const Transition& b : below) {
            if (b.left == t.left && b.right == t.right && std::abs(b.x - t.x) <= distance) {
                best = b.x;
                distance = std::abs(b.x - t.x);
            }
        }
        t.nextX = std::clamp(best, t.x - 8191, t.x + 8191);
    }
}

}  // namespace

std::vector<BorderPath> cutRows(const CoursePainter& painter, int rows) {
    std::vector<std::vector<Transition>> lines;
    for (int row = 0; row <= rows; ++row) lines.push_back(transitionsOnLine(painter, row));
    for (int row = 0; row < rows; ++row) settleEnds(lines[row], lines[row + 1]);
    std::vector<BorderPath> paths;
    // Paths that reached the line below the previous row, by their end point and colours.
    std::map<std::tuple<int, uint32_t, uint32_t>, size_t> open;
    for (int row = 0; row < rows; ++row) {
        std::map<std::tuple<int, uint32_t, uint32_t>, size_t> next;
        for (const Transition& t : lines[row]) {
            // Going down, the region right of the crossing is on the left of travel: fill 0.
            const auto key = std::make_tuple(t.x, t.right, t.left);
            size_t id;
            if (const auto it = open.find(key); it != open.end()) {
                id = it->second;
                open.erase(it);
            } else {
                id = paths.size();
                paths.push_back({{{t.x, row * 16}}, t.right, t.left});
            }
            paths[id].points.push_back({t.nextX, (row + 1) * 16});
            next[std::make_tuple(t.nextX, t.right, t.left)] = id;
        }
        open = std::move(next);
    }
    return paths;
}
