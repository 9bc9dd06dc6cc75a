// The shot rules: carries scaled by the power, launch speeds that fly the club table's carries in
// the game's own air, the automatic club, the meter and the wind, the rest rule, the cup and the
// score's title.
#include "game/rules.h"

#include <gtest/gtest.h>

#include "game/tables.h"

namespace {
constexpr int32_t kIrons = 9;

int32_t powerOf(int32_t percent) {
    return percent << 16;
}

LaunchSpeeds at(int32_t club, Fixed speed) {
    int32_t theta = clubTable[club].launchAngle;
    return {mul(fixedCos(theta), speed), mul(fixedSin(theta), speed)};
}

// How far a shot goes by the table's meaning: the carry, or for the putter the roll on the green.
Fixed distanceOf(int32_t club, int32_t power) {
    static FlatRange fairway(false);
    static FlatRange green(true);
    LaunchSpeeds launch = launchSpeeds(club, power);
    return club == kPutter ? green.fly(launch).along : fairway.carry(launch);
}

// The longest carry a club has in the game's air (at the fastest launch).
Fixed longestCarry(int32_t club) {
    FlatRange fairway(false);
    return fairway.carry(at(club, kFastestLaunch));
}
}  // namespace

TEST(ShotCarry, ScalesTheTableCarryByThePowerWithTruncation) {
    EXPECT_EQ(shotCarry(0, kFullPower), 15434610);
    EXPECT_EQ(shotCarry(0, 0x320000), 7717305);
    EXPECT_EQ(shotCarry(0, 0x460000), 10804227);
    EXPECT_EQ(shotCarry(kPutter, kFullPower), 2236900);
    EXPECT_EQ(shotCarry(8, 0x320000), 3690885);
    // 16.16 percent below half a percent step counts as the step below.
    EXPECT_EQ(shotCarry(0, 0x7FFF), 0);
    EXPECT_EQ(shotCarry(0, 0x8000), 15434610 / 200);
}

// Every club at full, three-quarter and half power, and at meter values between the speed
// table's rows: on flat ground without wind it carries the table's distance within 2 yards (the
// putter rolls it within 2 feet), or, where that is beyond the club in this air, its longest.
TEST(LaunchSpeeds, FlyTheTableCarryOnFlatGround) {
    const int32_t percents[] = {100, 97, 75, 73, 50, 26};
    for (int32_t club = 0; club < kClubCount; ++club) {
        Fixed longest = club == kPutter ? INT32_MAX : longestCarry(club);
        for (int32_t percent : percents) {
            int32_t power = powerOf(percent);
            Fixed wanted = std::min(shotCarry(club, power), longest);
            Fixed unit = club == kPutter ? kFoot : kYard;
            EXPECT_NEAR(distanceOf(club, power), wanted, 2 * unit)
                << "club " << club << " at " << percent << " %";
        }
    }
}

TEST(LaunchSpeeds, ThePutterRollsAndTheOthersRise) {
    for (int32_t club = 0; club < kClubCount; ++club) {
        LaunchSpeeds full = launchSpeeds(club, kFullPower);
        EXPECT_GT(full.horizontal, 0) << club;
        if (club == kPutter)
            EXPECT_EQ(full.vertical, 0);
        else
            EXPECT_GT(full.vertical, 0) << club;
        EXPECT_EQ(launchSpeeds(club, 0).horizontal, 0) << club;
        EXPECT_EQ(launchSpeeds(club, 0).vertical, 0) << club;
        // More power, a faster ball.
        EXPECT_LT(launchSpeeds(club, powerOf(50)).horizontal, full.horizontal) << club;
    }
}

// Each iron carries farther than the next shorter one, at every power from a quarter up, and
// at full power its label within 2 yards: the 1- and 2-irons too, whose launch angles are the
// lowest at which the air lets them reach their labels.
TEST(LaunchSpeeds, IronsCarryTheirLabelsInTheirOrder) {
    for (int32_t percent = 25; percent <= 100; percent += 5) {
        for (int32_t club = 0; club + 1 < kIrons; ++club) {
            EXPECT_GT(distanceOf(club, powerOf(percent)), distanceOf(club + 1, powerOf(percent)))
                << "club " << club << " at " << percent << " %";
        }
    }
    for (int32_t club = 0; club < kIrons; ++club) {
        EXPECT_GE(longestCarry(club), clubTable[club].carry) << club;
        EXPECT_NEAR(distanceOf(club, kFullPower), clubTable[club].carry, 2 * kYard) << club;
    }
}

// The meter's mark: the power at which a club is meant to go a distance, which the game's own
// flight then goes within 2 yards (a putt within 2 feet); beyond the club's carry, full power.
TEST(PowerForDistance, MarksThePowerThatGoesTheDistance) {
    struct Case {
        int32_t club;
        Fixed distance;
    };
    const Case cases[] = {
        {0, 200 * kYard}, {1, 150 * kYard},     {6, 134 * kYard},      {6, 70 * kYard},
        {8, 68 * kYard},  {kWedge, 25 * kYard}, {kPutter, 30 * kFoot}, {kPutter, 7 * kFoot},
    };
    for (const Case& c : cases) {
        int32_t power = powerForDistance(c.club, c.distance);
        EXPECT_GT(power, 0) << c.club;
        EXPECT_LT(power, kFullPower) << c.club;
        EXPECT_GE(shotCarry(c.club, power), c.distance) << c.club;
        EXPECT_LT(shotCarry(c.club, power - (1 << 15)), c.distance) << c.club;
        Fixed unit = c.club == kPutter ? kFoot : kYard;
        EXPECT_NEAR(distanceOf(c.club, power), c.distance, 2 * unit) << c.club << " " << c.distance;
    }
    EXPECT_EQ(powerForDistance(6, 70 * kYard), kFullPower / 2);
    EXPECT_EQ(powerForDistance(6, clubTable[6].carry), kFullPower);
    EXPECT_EQ(powerForDistance(6, clubTable[6].carry + 1), kFullPower);
    EXPECT_EQ(powerForDistance(kPutter, 0), 0);
}

TEST(ShownDistance, InchesUnderAFootFeetWithThePutterElseYards) {
    struct Case {
        Fixed distance;
        bool putter;
        const char* label;
        int32_t number;
    };
    const Case cases[] = {
        {0, true, "Inches ", 0},
        {kFoot - 1, true, "Inches ", 11},
        {kFoot - 1, false, "Inches ", 11},
        {kFoot * 8 / kInchesPerFoot + 1, true, "Inches ", 8},
        {kFoot, true, "Feet ", 1},
        {kFoot, false, "Yards ", 0},
        {150 * kFoot, true, "Feet ", 150},  // beyond the putter's 100 feet, still feet
        {134 * kYard + kYard - 1, false, "Yards ", 134},
    };
    for (const Case& c : cases) {
        ShownDistance shown = shownDistance(c.distance, c.putter);
        EXPECT_STREQ(shown.label, c.label) << c.distance;
        EXPECT_EQ(shown.number, c.number) << c.distance;
    }
}

TEST(ShotResultText, SaysCarryAndTotalOrThePutt) {
    EXPECT_STREQ(shotResultText(6, 142 * kYard, 171 * kYard + 5)->text(),
                 "Carry 142 yd\nTotal 171 yd");
    EXPECT_STREQ(shotResultText(kWedge, kYard - 1, kYard)->text(), "Carry 0 yd\nTotal 1 yd");
    EXPECT_STREQ(shotResultText(kPutter, 0, 14 * kFoot)->text(), "Putt 14 ft");
    EXPECT_STREQ(shotResultText(kPutter, 0, kFoot * 8 / kInchesPerFoot + 1)->text(), "Putt 8 in");
}

TEST(ToParText, LevelOverAndUnder) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "E"}, {3, "+3"}, {-1, "-1"}, {12, "+12"}, {-10, "-10"}};
    for (const auto& [over, text] : cases) EXPECT_STREQ(toParText(over)->text(), text) << over;
}

TEST(ClubForDistance, PicksTheShortestIronThatCarriesIt) {
    struct Case {
        Fixed distance;
        bool onGreen;
        int32_t club;
    };
    const Case cases[] = {
        {clubTable[0].carry + 1, false, 0},  // beyond every carry: the 1-iron
        {clubTable[6].carry, false, 6},      // exactly a carry: that club
        {clubTable[6].carry + 1, false, 5},  // just past it: the next longer
        {clubTable[kWedge].carry, true, 8},  // the wedge's carry picks from the irons
        {clubTable[kWedge].carry - 1, true, kPutter},
        {clubTable[kWedge].carry - 1, false, kWedge},
        {0, false, kWedge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clubForDistance(c.distance, c.onGreen), c.club) << c.distance;
}

// A step that moves the ball kNoProgress or more starts the count again from its distance; the
// ball rests at the kRestSteps-th step in a row that does not.
TEST(RestRule, CountsStepsWithoutProgress) {
    struct Case {
        RestCount before;
        Fixed distance;
        RestCount after;
        bool atRest;
    };
    const Fixed d = 40 * kOne;
    const Case cases[] = {
        {{d, 0}, d, {d, 1}, false},                              // no change at all
        {{d, 5}, d + kNoProgress - 1, {d, 6}, false},            // just short of progress
        {{d, 5}, d - kNoProgress + 1, {d, 6}, false},            // closer, just as little
        {{d, 5}, d + kNoProgress, {d + kNoProgress, 0}, false},  // progress: a new count
        {{d, 5}, d - kNoProgress, {d - kNoProgress, 0}, false},  // either way
        {{d, kRestSteps - 2}, d, {d, kRestSteps - 1}, false},
        {{d, kRestSteps - 1}, d, {d, kRestSteps}, true},  // the last still step
        {{d, kRestSteps - 1}, d + kNoProgress, {d + kNoProgress, 0}, false},
        {{INT32_MAX, 3}, INT32_MIN, {INT32_MIN, 0}, false},  // no overflow
    };
    for (const Case& c : cases) {
        RestCount after = countRest(c.before, c.distance);
        EXPECT_EQ(after.lastDistance, c.after.lastDistance) << c.distance;
        EXPECT_EQ(after.stillSteps, c.after.stillSteps) << c.distance;
        EXPECT_EQ(isAtRest(after), c.atRest) << c.distance;
    }
}

TEST(Holing, NeedsTheCupAndASlowBall) {
    struct Case {
        Fixed distance, speed;
        bool drops;
    };
    const Case cases[] = {
        {0, 0, true},
        {kCupRadius - 1, kCupSpeed - 1, true},
        {kCupRadius, 0, false},  // on the rim
        {0, kCupSpeed, false},   // too fast: it jumps the cup
        {kCupRadius - 1, kCupSpeed, false},
        {10 * kOne, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropsInCup(c.distance, c.speed), c.drops) << c.distance << " " << c.speed;
}

TEST(HoleTitle, NamesTheScoreAgainstParAndTheLastHole) {
    struct Case {
        int32_t strokes, holeIndex;
        const char* title;
    };
    const Case cases[] = {
        {kPar - 2, 0, "Eagle!"},
        {kPar - 1, 4, "Birdie!"},
        {kPar, kHoleCount - 2, "Par"},
        {kPar + 1, 0, "Score"},
        {0, 0, "Score"},
        {kPar + 9, 1, "Score"},
        {kPar - 2, kHoleCount - 1, "Game Over"},
        {kPar + 4, kHoleCount - 1, "Game Over"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(holeTitle(c.strokes, c.holeIndex), c.title) << c.strokes << " " << c.holeIndex;
}

// The meter rises in proportion to the frame's length, up to kMeterLongestFrame, and stops at
// full power.
TEST(MeterRise, FollowsTheFrameAndStopsAtFullPower) {
    struct Case {
        int32_t power, frameMs, after;
    };
    const Case cases[] = {
        {0, kFrameMs, kFrameMs * kMeterRisePerMs},
        {0, 0, 0},
        {0, -5, 0},  // a clock that went back adds nothing
        {powerOf(10), 1, powerOf(10) + kMeterRisePerMs},
        {0, kMeterLongestFrame + 1, kMeterLongestFrame * kMeterRisePerMs},
        {0, 100000, kMeterLongestFrame * kMeterRisePerMs},
        {kFullPower - 1, kFrameMs, kFullPower},
        {kFullPower, kFrameMs, kFullPower},
    };
    for (const Case& c : cases)
        EXPECT_EQ(risenPower(c.power, c.frameMs), c.after) << c.power << " " << c.frameMs;
}

// The wind blows towards its heading: north (0) is -z, east (a quarter turn) is +x.
TEST(WindVelocity, PointsAlongTheHeadingAtTheStrengthsSpeed) {
    struct Case {
        Fixed strength;
        int32_t direction;
        Fixed x, z;
    };
    const Fixed s = kWindSpeedPerStrength;
    const Case cases[] = {
        {kOne, 0, 0, -s},      {kOne, 0x2000, s, 0}, {kOne, 0x4000, 0, s},
        {kOne, 0x6000, -s, 0}, {0, 0x1234, 0, 0},    {2 * kOne, 0x2000, 2 * s, 0},
    };
    // The table sine is within a few parts in 100000 of the true one.
    const Fixed tolerance = s / 1024;
    for (const Case& c : cases) {
        WindVelocity w = windVelocity(c.strength, c.direction);
        EXPECT_NEAR(w.x, c.x, tolerance) << c.strength << " " << c.direction;
        EXPECT_NEAR(w.z, c.z, tolerance) << c.strength << " " << c.direction;
    }
}

TEST(OnCourse, HoldsTheMapAndNothingBeyondIt) {
    const Fixed edge = toFixed(kCoursePixels);
    struct Case {
        Fixed x, z;
        bool on;
    };
    const Case cases[] = {
        {0, 0, true},          {edge - 1, edge - 1, true}, {edge, 0, false},
        {0, edge, false},      {-1, 100, false},           {100, -1, false},
        {INT32_MIN, 0, false}, {INT32_MAX, 0, false},      {edge / 2, edge / 3, true},
    };
    for (const Case& c : cases) EXPECT_EQ(onCourse(c.x, c.z), c.on) << c.x << "," << c.z;
}
