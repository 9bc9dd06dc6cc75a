// The fixed tables of the course and the clubs: the same for every game, never written.
#pragma once

#include <cstdint>

#include "runtime/fixed.h"
#include "runtime/object.h"
#include "runtime/string.h"

constexpr int32_t kClubCount = 11;
constexpr int32_t kHoleCount = 18;
constexpr int32_t kPutter = 10;
constexpr int32_t kWedge = 9;

constexpr Fixed kYard = 67107;
constexpr Fixed kFoot = 22369;

// Label of each club: its menu key, a space, then the name shown in the HUD ("1i-230").
extern Ref<String> clubLabels[kClubCount];

struct ClubRow {
    Fixed carry;          // at full power
    int32_t launchAngle;  // 0x8000 is a full turn; 0 for the putter, which rolls the ball
};
extern const ClubRow clubTable[kClubCount];

// The course map is this many pixels square; a pixel is one world unit.
constexpr int32_t kCoursePixels = 512;

struct HoleRow {
    int32_t teeX, teeY, pinX, pinY;  // course pixels; a table y is the world z
};
extern const HoleRow holeTable[kHoleCount];

// The course file of each hole: three holes share one interned name.
extern Ref<String> courseFileTable[kHoleCount];
