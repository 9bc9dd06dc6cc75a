// Paging through the help text: the text, wrapped to the panel, is cut into pages of whole
// lines that fit above the bar with the page number and the close item; a page is shown whole.
// The arithmetic stays in range for any window and any font.
#pragma once

#include <algorithm>
#include <cstdint>

// Lines on one page: as many as fit above the bar, at least one.
constexpr int32_t helpLinesPerPage(int32_t screenHeight, int32_t barHeight, int32_t cellHeight) {
    int32_t cell = std::max(cellHeight, int32_t(1));
    return std::max(int32_t((int64_t(screenHeight) - barHeight) / cell), int32_t(1));
}

// Pages for `lines` lines, at least one (an empty text still shows its bar).
constexpr int32_t helpPageCount(int32_t lines, int32_t linesPerPage) {
    int32_t per = std::max(linesPerPage, int32_t(1));
    return std::max(int32_t((int64_t(std::max(lines, int32_t(0))) + per - 1) / per), int32_t(1));
}

// The page a step forward (+1) or back (-1) leads to; the first and the last page stay put.
constexpr int32_t helpTurnPage(int32_t page, int32_t step, int32_t pageCount) {
    return std::clamp(page + step, int32_t(0), std::max(pageCount - 1, int32_t(0)));
}
