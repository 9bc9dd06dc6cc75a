// The course surface key: the hue of a course file's fill colour chooses the surface, and one of
// its channels carries the ground height.
#pragma once

#include <cstdint>

#include "terrain/fixed.h"

// Surface kinds 1..7; each is also the number of its 32 x 32 texture in the game's image library.
// Two have rules of their own: a ball stops dead in water, and the green gets the putter and is
// never filtered in the terrain view.
constexpr int32_t kWaterKind = 3;
constexpr int32_t kGreenKind = 4;

struct CourseSurface {
    int32_t kind = 0;
    int32_t height = 0;  // height byte 0..255
    Fixed friction = 0;
    Fixed bounce = 0;
};

// The surface of a region filled with colour 0xAARRGGBB (0 for index 0, outside every shape).
CourseSurface courseSurface(int32_t colour);
