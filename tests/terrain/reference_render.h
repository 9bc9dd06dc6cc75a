// The terrain view's ground renderer written the plain way, step for step as it is defined, for
// comparing the optimised one against it image by image.
#pragma once

#include <cstdint>

#include "runtime/array.h"

class Vterrain;

void referenceRender(Vterrain& view, IntArray buffer, int32_t bufferWidth, int32_t x0, int32_t y0,
                     int32_t x1, int32_t y1);

// Renders the rectangle with the view's renderer and with the reference one from the same start
// (the buffer's contents and the view's column tops, restored in between). Reports the pixels
// that differ, the first of them (-1 when none) and whether the column tops agree; the buffer is
// left with the reference's pixels.
struct RenderComparison {
    int32_t differences = 0;
    int32_t first = -1;
    bool sameTops = true;
};
RenderComparison compareWithReference(Vterrain& view, IntArray buffer, int32_t bufferWidth,
                                      int32_t x0, int32_t y0, int32_t x1, int32_t y1);
