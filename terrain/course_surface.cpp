/*
 * Turns a fill colour into kind, height byte, friction and bounce, choosing by which channels are
 * non-zero, not their strength.
 */
#include "terrain/course_surface.h"

namespace {
constexpr Fixed kNoBounce = 0;
constexpr Fixed kLowBounce = 2048;  // 1/16
}  // namespace

CourseSurface courseSurface(int32_t colour) {
    int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    // Which channels are non-zero: red 4, green 2, blue 1.
    int32_t hue = (r ? 4 : 0) | (g ? 2 : 0) | (b ? 1 : 0);
    switch (hue) {
        case 4:
            return {1, r, 19660, kLowBounce};
        case 2:
            return {2, g, 9830, kLowBounce};
        case 1:
            return {kWaterKind, b, kOne, kNoBounce};
        case 3:
            return {kGreenKind, b, 9830, kLowBounce};
        case 5:
            return {5, b, 9830, kLowBounce};
        // 0x80A000 has hue 6: red gives height 128, and green only has to be non-zero.
        case 6:
            return {6, r, 22937, kLowBounce};
        case 7:
            return {7, b, 16384, kLowBounce};
        default:
            // No channel is set here, but the top byte still counts: 0 gives height 128,
            // 0xFF000000 gives 0.
            return {7, colour == 0 ? 128 : 0, 16384, kLowBounce};
    }
}
