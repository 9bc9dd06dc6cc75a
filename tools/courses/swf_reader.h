#pragma once

#include <cstdint>
#include <vector>

#include "tools/courses/crossing_map.h"

// Reads a vector file the way the game does into a crossing map: the frame scaled to the
// map's width and centred, shape tags 2, 22 and 32 read as shapes (solid fills become
// palette colours; gradient and bitmap fills and all lines are read and dropped), every other
// tag skipped. Returns false when the data ends before the header does.
bool readSwfInto(const std::vector<uint8_t>& bytes, CrossingMap& target);
