#include "game/rules.h"

#include <algorithm>
#include <cstdlib>

#include "game/tables.h"
#include "terrain/course_surface.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/vector.h"

namespace {
constexpr int32_t kFrameTime = kFrameMs << 5;  // one frame in the physics' time unit
constexpr int32_t kLongestFlight = 4000;       // frames a practice shot may take at most
constexpr Fixed kSlowest = kOne / 4;
constexpr int32_t kSpeedPrecision = 4096;  // the search ends within this part of the speed

LaunchSpeeds atAngle(int32_t theta, Fixed v) {
    if (theta == 0) return {v, 0};  // the putter rolls the ball
    return {mul(fixedCos(theta), v), mul(fixedSin(theta), v)};
}

// How far a club sends the ball at launch speed v: its carry, or for the putter its roll.
Fixed reach(FlatRange& range, int32_t club, Fixed v) {
    LaunchSpeeds launch = atAngle(clubTable[club].launchAngle, v);
    return club == kPutter ? range.fly(launch).along : range.carry(launch);
}

// The launch speed at which the club first reaches `target`, searched upwards from `low` (a
// speed that falls short): in steps of a tenth, then by bisection within the step. Going up in
// small steps finds the slowest such speed: a putt's roll does not grow steadily beyond about 32
// units/s, where faster balls can stop sooner. A target beyond the club's reach gets the fastest
// launch.
Fixed speedFor(FlatRange& range, int32_t club, Fixed target, Fixed low) {
    if (target <= 0) return 0;
    low = std::max(low, kSlowest);
    Fixed high = low;
    while (reach(range, club, high) < target) {
        if (high >= kFastestLaunch) return kFastestLaunch;
        low = high;
        high = std::min(Fixed(high + high / 10), kFastestLaunch);
    }
    while (high - low > high / kSpeedPrecision) {
        Fixed middle = low + (high - low) / 2;
        if (reach(range, club, middle) < target)
            low = middle;
        else
            high = middle;
    }
    return high;
}

const LaunchTable& gameTable() {
    static const LaunchTable table;
    return table;
}
}  // namespace

Fixed groundDistance(Fixed x0, Fixed z0, Fixed x1, Fixed z1) {
    int64_t dx = int64_t(x1) - x0, dz = int64_t(z1) - z0;
    return fixedSqrt((dx * dx + dz * dz) >> 15);
}

RestCount countRest(RestCount count, Fixed distance) {
    if (std::abs(int64_t(distance) - count.lastDistance) >= kNoProgress) return {distance, 0};
    return {count.lastDistance, count.stillSteps + 1};
}

const char* holeTitle(int32_t strokes, int32_t holeIndex) {
    if (holeIndex == kHoleCount - 1) return "Game Over";
    switch (strokes) {
        case kPar - 2:
            return "Eagle!";
        case kPar - 1:
            return "Birdie!";
        case kPar:
            return "Par";
        default:
            return "Score";
    }
}

Ref<String> toParText(int32_t strokesOverPar) {
    if (strokesOverPar == 0) return lit("E");
    Ref<StringBuffer> text = make<StringBuffer>();
    if (strokesOverPar > 0) text->appendChar('+');
    text->append(strokesOverPar);  // a number below 0 brings its own '-'

    return text->toString();
}

ShownDistance shownDistance(Fixed distance, bool putter) {
    if (distance < kFoot) return {"Inches ", int32_t(int64_t(distance) * kInchesPerFoot / kFoot)};
    if (putter) return {"Feet ", distance / kFoot};
    return {"Yards ", distance / kYard};
}

Ref<String> shotResultText(int32_t club, Fixed carry, Fixed total) {
    Ref<StringBuffer> text = make<StringBuffer>();
    if (club == kPutter) {
        ShownDistance roll = shownDistance(total, true);
        text->append(lit("Putt "))->append(roll.number);
        text->append(lit(total < kFoot ? " in" : " ft"));
    } else {
        text->append(lit("Carry "))->append(carry / kYard)->append(lit(" yd\nTotal "));
        text->append(total / kYard)->append(lit(" yd"));
    }
    return text->toString();
}

WindVelocity windVelocity(Fixed strength, int32_t direction) {
    Fixed s = mul(strength, kWindSpeedPerStrength);
    return {mul(s, fixedSin(direction)), -mul(s, fixedCos(direction))};
}

int32_t risenPower(int32_t power, int32_t frameMs) {
    int32_t rise = std::clamp(frameMs, 0, kMeterLongestFrame) * kMeterRisePerMs;
    return std::min(power + rise, kFullPower);
}

int32_t powerStep(int32_t power) {
    return std::clamp(power >> 15, 0, kTopPowerStep);
}

int32_t powerForDistance(int32_t club, Fixed distance) {
    if (club < 0 || club >= kClubCount || distance <= 0) return 0;
    int64_t full = clubTable[club].carry;
    // The first step s with carry * s / 200 >= distance.
    int64_t step = (int64_t(distance) * kTopPowerStep + full - 1) / full;
    return int32_t(std::min<int64_t>(step, kTopPowerStep)) << 15;
}

Fixed shotCarry(int32_t club, int32_t power) {
    return Fixed(int64_t(clubTable[club].carry) * (power >> 15) / 200);
}

LaunchTable::LaunchTable() {
    FlatRange fairway(false);
    FlatRange green(true);
    for (int32_t club = 0; club < kClubCount; ++club) {
        FlatRange& range = club == kPutter ? green : fairway;
        Fixed low = 0;
        for (int32_t row = 1; row < kRows; ++row) {
            Fixed target = shotCarry(club, (row * kTableStep) << 15);
            speed_[club][row] = speedFor(range, club, target, low);
            low = speed_[club][row];
        }
    }
}

LaunchSpeeds LaunchTable::at(int32_t club, int32_t power) const {
    if (club < 0 || club >= kClubCount) return {};
    int32_t p = powerStep(power);
    const Fixed* row = speed_[club];
    int32_t i = std::min(p / kTableStep, kRows - 2);
    int32_t f = p - i * kTableStep;
    // Without drag the carry grows in proportion to the square of the speed, and with drag
    // still nearly so: that is what is interpolated.
    int64_t a = int64_t(row[i]) * row[i], b = int64_t(row[i + 1]) * row[i + 1];
    int64_t square = a + (b - a) * f / kTableStep;
    return atAngle(clubTable[club].launchAngle, fixedSqrt(square >> 15));
}

LaunchSpeeds launchSpeeds(int32_t club, int32_t power) {
    return gameTable().at(club, power);
}

void prepareLaunchSpeeds() {
    gameTable();
}

int32_t clubForDistance(Fixed distance, bool onGreen) {
    if (distance < clubTable[kWedge].carry) return onGreen ? kPutter : kWedge;
    for (int32_t k = 0; k <= 8; ++k)
        if (clubTable[k].carry < distance) return k == 0 ? 0 : k - 1;
    return 8;
}

FlatRange::FlatRange(bool green) {
    const SurfaceRow& surface = *findSurface(green ? SurfaceKind::kGreen : SurfaceKind::kFairway);
    ground_ = make<VpolyTerrain>();
    ground_->setup(kCoursePixels, kCoursePixels, 16, 2);
    ground_->finishEdges();
    ground_->setTexture(0, nullptr, surface.texture);
    ground_->setSurface(0, surface.friction, surface.bounce);
    ball_ = make<Vphob>();
    ball_->setTerrain(ground_);
}

FlatRange::~FlatRange() = default;

FlatShot FlatRange::fly(LaunchSpeeds launch, Fixed windAhead, Fixed windRight) {
    return play(launch, windAhead, windRight, false);
}

Fixed FlatRange::carry(LaunchSpeeds launch) {
    return play(launch, 0, 0, true).carryAlong;
}

FlatShot FlatRange::play(LaunchSpeeds launch, Fixed windAhead, Fixed windRight, bool toLanding) {
    ball_->setPosition(0, 0, 0);
    ball_->setVelocity(launch.horizontal, launch.vertical, 0);
    ball_->wind->set(windAhead, 0, windRight);
    ball_->onGround = 0;
    ball_->heightAboveGround = 0;
    FlatShot shot;
    bool landed = false;
    RestCount rest;
    Vector& p = *ball_->position;
    Vector& v = *ball_->velocity;
    for (int32_t i = 0; i < kLongestFlight; ++i) {
        ball_->step(kFrameTime);
        if (!landed && ball_->onGround) {
            landed = true;
            shot.carryAlong = p.x;
            shot.carryAcross = p.z;
            if (toLanding) break;
        }
        if (ball_->onGround && v.x == 0 && v.y == 0 && v.z == 0) break;
        // The game's rest rule, with the distance along the line for the distance to the pin.
        rest = countRest(rest, p.x);
        if (isAtRest(rest)) break;
    }
    shot.along = p.x;
    shot.across = p.z;
    if (!landed) {
        shot.carryAlong = p.x;
        shot.carryAcross = p.z;
    }
    return shot;
}
