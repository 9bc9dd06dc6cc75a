// Which side of the tee the tree and bush stand on: away from the hazards along the line to the
// pin, so they hide no water or sand the player must carry, and, where both sides are alike,
// away from the pin (the first aim is a little off it).
#pragma once

#include <cstdint>

#include "runtime/fixed.h"

class VpolyTerrain;

// Water and sand points in a corridor beside the line from the ball (bx, bz) to the pin
// (px, pz) on one side: -1 the left of a player facing the pin, +1 the right.
int32_t hazardsBeside(VpolyTerrain& terrain, Fixed bx, Fixed bz, Fixed px, Fixed pz, int32_t side);

// -1 (left) or +1 (right) of the camera at `heading` looking from the ball towards the pin.
int32_t teePropSide(VpolyTerrain& terrain, Fixed bx, Fixed bz, Fixed px, Fixed pz, int32_t heading);
