#pragma once

#include <cstdint>
#include <vector>

#include "tools/courses/course_painter.h"

// A border between two regions running down the map, one row at a time: points in 1/16
// pixel, each on the top line of a row, the next on the line below. fill0 is the region on
// the left of travel (with y pointing down the map that is the right side of the screen),
// fill1 the other, as the vector file codes them.
struct BorderPath {
    std::vector<std::pair<int, int>> points;
    uint32_t fill0 = 0;
    uint32_t fill1 = 0;
};

// Cuts the painted course along the top line of every row of the map, exactly as the
// game's crossing table stores it: on each line, the places where the colour changes (with
// the colours either side, found by counting which outlines contain each stretch), rounded
// to 1/16 pixel; each becomes a one-row edge down to where its outline meets the next line.
//
// Working line by line keeps every row's crossings in the true order, however close two
// borders come: rounding never reorders them, and several borders that round to the same
// place become one crossing from the first colour to the last. A region that starts within
// a row appears from the next line on.
std::vector<BorderPath> cutRows(const CoursePainter& painter, int rows);
