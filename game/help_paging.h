// Paging through the help text: each step moves one screen less one line, and the arithmetic
// stays in range for any window and any font, however often a key is pressed.
#pragma once

#include <algorithm>
#include <cstdint>

// The text's top, in pixels, never goes further up than a Fixed position can hold.
constexpr int32_t kHelpLowestTop = -(INT32_MAX >> 15);

// One screen less one line, whole lines; at least one line when the window shows less than two.
constexpr int32_t helpPageHeight(int32_t screenHeight, int32_t cellHeight) {
    int32_t cell = std::max(cellHeight, int32_t(1));
    int64_t lines = int64_t(screenHeight) / cell - 1;
    return int32_t(std::clamp(lines * cell, int64_t(cell), int64_t(-kHelpLowestTop)));
}

// The text's top after a step up: a page back towards the top, where it stops.
constexpr int32_t helpPageUp(int32_t top, int32_t page) {
    return top < 0 ? int32_t(std::min(int64_t(top) + page, int64_t(0))) : top;
}

// The text's top after a step down: a page further while the text's end is below the screen.
constexpr int32_t helpPageDown(int32_t top, int32_t page, int32_t textHeight,
                               int32_t screenHeight) {
    if (int64_t(textHeight) + top <= screenHeight) return top;
    int64_t next = int64_t(top) - page;
    return next >= kHelpLowestTop ? int32_t(next) : top;
}
