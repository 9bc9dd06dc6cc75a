// The shot rules: carries scaled by the power, launch speeds that fly the club table's carries in
// the game's own air, and the automatic club.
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
    EXPECT_EQ(shotCarry(0, 0x640000), 15434610);
    EXPECT_EQ(shotCarry(0, 0x320000), 7717305);
    EXPECT_EQ(shotCarry(0, 0x460000), 10804227);
    EXPECT_EQ(shotCarry(kPutter, 0x640000), 2236900);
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

// From the 3-iron on, each iron carries farther than the next shorter one, at every power from
// a quarter up. The 1- and 2-irons launch too low to reach past the 3-iron in this air: their
// longest carries are checked to be below their labels, so that a change of the air that lets
// them reach shows up here.
TEST(LaunchSpeeds, IronsCarryInTheirOrder) {
    for (int32_t percent = 25; percent <= 100; percent += 5) {
        for (int32_t club = 2; club + 1 < kIrons; ++club) {
            EXPECT_GT(distanceOf(club, powerOf(percent)), distanceOf(club + 1, powerOf(percent)))
                << "club " << club << " at " << percent << " %";
        }
    }
    for (int32_t club : {0, 1}) EXPECT_LT(longestCarry(club), clubTable[club].carry) << club;
    EXPECT_GE(longestCarry(2), clubTable[2].carry);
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
