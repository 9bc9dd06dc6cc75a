// The terrain view's ground renderer written the plain way, step for step as it is defined, for
// comparing the optimised one against it image by image.
#pragma once

#include <cstdint>

#include "runtime/array.h"

class Vterrain;

void referenceRender(Vterrain& view, IntArray buffer, int32_t bufferWidth, int32_t x0, int32_t y0,
                     int32_t x1, int32_t y1);
