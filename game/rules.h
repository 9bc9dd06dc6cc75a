// The rules of the game as pure functions of their inputs: the carry of a club at a meter value,
// the launch speeds that make the game's own ball physics fly that carry, the automatic club for
// a distance, the meter's rise, the wind, the rest rule, the course's bounds, the cup, the score's
// title, and a shot over endless flat ground; with the constants they are written in. The game and
// the computer player both call these, so what the player practises is what the game does.
#pragma once

#include <cstdint>

#include "game/tables.h"
#include "runtime/fixed.h"
#include "runtime/object.h"
#include "runtime/string.h"

class Vphob;
class VpolyTerrain;

// The distance between two ground points (x, z), in the ground plane.
Fixed groundDistance(Fixed x0, Fixed z0, Fixed x1, Fixed z1);

// A ball whose distance to the pin changes by less than this for kRestSteps steps is at rest.
constexpr Fixed kNoProgress = 1864;  // about 0.057 units
constexpr int32_t kRestSteps = 30;

// What the rest rule keeps between steps: the distance at the last step that made progress and
// how many steps have made none since.
struct RestCount {
    Fixed lastDistance = 0;
    int32_t stillSteps = 0;
};

// The rest rule after one step at `distance` (to the pin, or along the line of a practice shot).
RestCount countRest(RestCount count, Fixed distance);
constexpr bool isAtRest(RestCount count) {
    return count.stillSteps >= kRestSteps;
}

// True for a ground point on the course map; a ball beyond it is out of bounds.
constexpr bool onCourse(Fixed x, Fixed z) {
    constexpr uint32_t kOutside = ~uint32_t(toFixed(kCoursePixels) - 1);
    static_assert((kCoursePixels & (kCoursePixels - 1)) == 0, "the test is a mask");
    return ((uint32_t(x) | uint32_t(z)) & kOutside) == 0;
}

// The ball drops when it is within the cup's radius of the pin and slower than kCupSpeed.
constexpr Fixed kCupRadius = kFoot * 3 / 8;  // 4.5 inches
constexpr Fixed kCupSpeed = 745600;          // about 22.75 units/s
constexpr bool dropsInCup(Fixed distanceToPin, Fixed speed) {
    return distanceToPin < kCupRadius && speed < kCupSpeed;
}

// Every hole is a par 3; the score panel's title for a hole played in `strokes`, and the last
// hole's "Game Over".
constexpr int32_t kPar = 3;
const char* holeTitle(int32_t strokes, int32_t holeIndex);

// The score against par as the HUD shows it: "E" when level, "+3" over, "-1" under (a hyphen:
// the game's fonts hold no other minus).
Ref<String> toParText(int32_t strokesOverPar);

// What a ball in the water or off the course costs, as the game says it.
constexpr const char kWaterPenalty[] = "Water: 1 penalty stroke";
constexpr const char kOutOfBoundsPenalty[] = "Out of bounds: 1 penalty stroke";

// A distance as the HUD reads it: inches under a foot, feet with the putter in hand, yards
// otherwise; the label ends in the space before the number.
constexpr int32_t kInchesPerFoot = 12;
struct ShownDistance {
    const char* label = "";
    int32_t number = 0;
};
ShownDistance shownDistance(Fixed distance, bool putter);

// The line said when a shot comes to rest, from the ground distances of its first landing and
// of its rest: "Carry 142 yd" over "Total 171 yd"; a putt only says how far it rolled ("Putt
// 14 ft", "Putt 8 in").
Ref<String> shotResultText(int32_t club, Fixed carry, Fixed total);

// The fastest launch (units/s). A carry that a club does not reach at this speed is cut to the
// carry it reaches at it: the air's drag grows with the cube of the speed, so a low launch angle
// has a longest carry, whatever the speed. (Well below the speed at which one frame of drag
// would turn the ball round.)
constexpr Fixed kFastestLaunch = 600 * kOne;

// The meter's 100 % in 16.16 percent; the shot uses it in half-percent steps (0 .. 200).
constexpr int32_t kFullPower = 100 << 16;
constexpr int32_t kTopPowerStep = 200;
// The meter rises this much a millisecond, for at most kMeterLongestFrame ms a frame.
constexpr int32_t kMeterRisePerMs = 3072;
constexpr int32_t kMeterLongestFrame = 50;

// One frame of the main loop, in milliseconds.
constexpr int32_t kFrameMs = 16;

// One press of Left or Right turns the aim by this much of a turn (0x8000), about 1.4 degrees.
constexpr int32_t kAimStep = 128;

// The wind's speed (units/s) per unit of the strength the HUD shows.
constexpr Fixed kWindSpeedPerStrength = 201564;  // about 6.15

// The wind's velocity over the ground for a strength and a heading.
struct WindVelocity {
    Fixed x = 0;
    Fixed z = 0;
};
WindVelocity windVelocity(Fixed strength, int32_t direction);

// The meter's value after a frame of frameMs milliseconds, from `power`; it stops at full power.
int32_t risenPower(int32_t power, int32_t frameMs);

// The launch velocity of a shot, in its own frame: along the ground and upwards (units/s).
struct LaunchSpeeds {
    Fixed horizontal = 0;
    Fixed vertical = 0;
};

// Where a shot over endless flat ground ends, in the shot's own frame: `along` ahead of the
// ball, `across` to its right. The carry is the first touch of the ground.
struct FlatShot {
    Fixed carryAlong = 0;
    Fixed carryAcross = 0;
    Fixed along = 0;
    Fixed across = 0;
};

// The half-percent step (0 .. 200) of a meter value in 16.16 percent.
int32_t powerStep(int32_t power);

// The lowest meter value (16.16 percent, in half-percent steps) whose shotCarry reaches
// `distance` with the club: the meter's mark for the pin. Full power beyond the club's carry.
int32_t powerForDistance(int32_t club, Fixed distance);

// The distance a club is meant to go at a meter value: the table carry scaled by the power,
// truncated. For the irons and the wedge it is the carry; for the putter the roll on the green.
Fixed shotCarry(int32_t club, int32_t power);

// The launch speeds of a club at a meter value, at the club's launch angle: on flat ground
// without wind the ball carries shotCarry (the putter's ball rolls it on the green), or as far as
// the club goes at kFastestLaunch when that is less. Read from the game's LaunchTable.
LaunchSpeeds launchSpeeds(int32_t club, int32_t power);

// Builds the game's LaunchTable now rather than at the first hit (the game does it at start-up).
void prepareLaunchSpeeds();

// The launch speed of every club at every kTableStep-th power step, each found by searching
// with the ball physics itself for the speed that flies the step's carry; between the steps the
// square of the speed is interpolated.
class LaunchTable {
  public:
    static constexpr int32_t kTableStep = 10;
    static constexpr int32_t kRows = kTopPowerStep / kTableStep + 1;

    LaunchTable();
    LaunchSpeeds at(int32_t club, int32_t power) const;

  private:
    Fixed speed_[kClubCount][kRows] = {};
};

// The automatic club for a distance to the pin: below the wedge's carry the putter on the green
// and the wedge elsewhere; otherwise the shortest iron that still carries the distance, the
// 1-iron beyond every carry.
int32_t clubForDistance(Fixed distance, bool onGreen);

// Endless flat ground of the fairway (or of the green) with a ball on it: shots played out by the
// game's ball physics, stepped as the game steps a flight frame by frame, until the ball rests.
class FlatRange {
  public:
    explicit FlatRange(bool green = false);
    ~FlatRange();
    // A shot along +x from (0, 0, 0) with the wind given in the shot's frame.
    FlatShot fly(LaunchSpeeds launch, Fixed windAhead = 0, Fixed windRight = 0);
    // The carry alone of a shot without wind (the flight is not played beyond its landing).
    Fixed carry(LaunchSpeeds launch);

  private:
    FlatShot play(LaunchSpeeds launch, Fixed windAhead, Fixed windRight, bool toLanding);

    Ref<VpolyTerrain> ground_;
    Ref<Vphob> ball_;
};
