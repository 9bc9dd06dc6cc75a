#include "game/tee_props.h"

#include <algorithm>

#include "terrain/course_surface.h"
#include "terrain/poly_terrain.h"

namespace {
constexpr int32_t kAlongStep = 8;   // course units between samples along the line
constexpr int32_t kSideStep = 8;    // and across it
constexpr int32_t kSideReach = 64;  // how far beside the line hazards count
}  // namespace

int32_t hazardsBeside(VpolyTerrain& terrain, Fixed bx, Fixed bz, Fixed px, Fixed pz, int32_t side) {
    int64_t dx = int64_t(px) - bx, dz = int64_t(pz) - bz;
    Fixed length = fixedSqrt((dx * dx + dz * dz) >> 15);
    int32_t steps = length / (kAlongStep * kOne);
    if (steps <= 0) return 0;
    int32_t count = 0;
    for (int32_t i = 1; i <= steps; ++i) {
        // The point i steps along, then across: the right of (dx, dz) is (-dz, dx).
        int64_t ax = bx + dx * i / steps, az = bz + dz * i / steps;
        for (int32_t s = kSideStep; s <= kSideReach; s += kSideStep) {
            int64_t x = ax - dz * s * side * kOne / length;
            int64_t z = az + dx * s * side * kOne / length;
            int32_t kind = terrain.textureAt(Fixed(x), Fixed(z));
            if (kind == SurfaceKind::kWater || kind == SurfaceKind::kSand) ++count;
        }
    }
    return count;
}

int32_t teePropSide(VpolyTerrain& terrain, Fixed bx, Fixed bz, Fixed px, Fixed pz,
                    int32_t heading) {
    int32_t left = hazardsBeside(terrain, bx, bz, px, pz, -1);
    int32_t right = hazardsBeside(terrain, bx, bz, px, pz, 1);
    if (left != right) return left < right ? -1 : 1;
    // The camera's right is (cos, sin): a pin to the right puts the props on the left.
    int64_t across = int64_t(px - bx) * fixedCos(heading) + int64_t(pz - bz) * fixedSin(heading);
    return across > 0 ? -1 : 1;
}
