// Whole games in process: the real data files, keys through the game's queue, and the game's
// own state read back between frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/tables.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
bool inMenu(Golf& g) { return g.state == GameState::kMainMenu && g.mainMenu->hasParent(); }

// Aiming and reading keys: a hole start drops the keys pressed while it is laid out, and the
// legend is shown just before that.
bool aimingReady(Golf& g) {
    return g.state == GameState::kAiming && g.aimLegend->hasParent() && g.queuedKeys() == 0;
}

// Presses `key` in the main menu once it shows; true once the game is ready for a shot.
bool startFromMenu(GameRun& run, int32_t key) {
    if (inMenu(run.game())) run.pressWhenIdle(key);
    return aimingReady(run.game());
}

std::string textOf(const Ref<Vtext>& t) { return t && t->getText() ? t->getText()->text() : ""; }

int64_t distanceToPin(Golf& g) {
    int64_t dx = int64_t(g.ball->getWorldX()) - g.pin->getWorldX();
    int64_t dz = int64_t(g.ball->getWorldZ()) - g.pin->getWorldZ();
    return fixedSqrt((dx * dx + dz * dz) >> 15);
}

std::vector<uint8_t> settingsRecord(int32_t hole, int32_t total, int32_t flags = 0) {
    return {uint8_t(hole), uint8_t(hole >> 8), uint8_t(total), uint8_t(total >> 8),
            uint8_t(flags), 0, 0xAA, 0xBB, 0xCC, 0xDD};
}

// Index of the first sound named `name` at or after `from`; -1 when there is none.
int32_t soundAt(const GameRun& run, const std::string& name, int32_t from = 0) {
    const auto& s = run.sounds();
    for (int32_t i = from; i < int32_t(s.size()); ++i)
        if (s[i] == name) return i;
    return -1;
}
}  // namespace

TEST(GamePlay, NewGameLaysOutTheFirstHole) {
    GameRun run;
    run.play(240, 320, [](GameRun& r) { return !startFromMenu(r, 'N'); });
    Golf& g = run.game();
    ASSERT_EQ(g.state, GameState::kAiming);
    EXPECT_EQ(g.holeIndex, 0);
    EXPECT_EQ(g.strokes, 0);
    EXPECT_STREQ(g.courseName->text(), "holes_1-3");
    // Ball, shadow, golfer and map markers at the tee; the pin at the pin.
    EXPECT_EQ(g.ball->getWorldX(), toFixed(89));
    EXPECT_EQ(g.ball->getWorldZ(), toFixed(447));
    EXPECT_EQ(g.golfer->getWorldX(), toFixed(89));
    EXPECT_EQ(g.mapBall->getX(), toFixed(89));
    EXPECT_EQ(g.mapShadow->getY(), toFixed(447));
    EXPECT_EQ(g.pin->getWorldX(), toFixed(112));
    EXPECT_EQ(g.pin->getWorldZ(), toFixed(172));
    // 134 yards to the pin: the 7-iron, and the HUD says so.
    EXPECT_EQ(g.club, 6);
    EXPECT_EQ(textOf(g.clubLabel), "7i-140");
    EXPECT_EQ(textOf(g.distanceLabel), "Yards ");
    EXPECT_EQ(g.distanceLabel->getFieldChar(0), '1');
    EXPECT_TRUE(g.aimLegend->hasParent());
    EXPECT_TRUE(g.hudPanel->hasParent());
    EXPECT_TRUE(g.view->hasParent());
    // The first aim is 1 to 4 degrees off the pin.
    Ref<Vterrain> probe = make<Vterrain>(8, 8, false);
    probe->setWorldPosition(g.ball->getWorldX(), 0, g.ball->getWorldZ());
    probe->lookAt(g.pin->getWorldX(), g.pin->getWorldZ());
    int32_t off = headingGap(g.aimHeading, probe->getHeading());
    EXPECT_GE(off, 91);
    EXPECT_LE(off, 364);
    // The camera stands 23 units behind the ball, looking along the aim.
    EXPECT_EQ(g.view->getHeading(), g.aimHeading & 0x7FFF);
    int64_t dx = int64_t(g.view->getWorldX()) - g.ball->getWorldX();
    int64_t dz = int64_t(g.view->getWorldZ()) - g.ball->getWorldZ();
    EXPECT_NEAR(fixedSqrt((dx * dx + dz * dz) >> 15), 753664, 1024);
    EXPECT_GT(dz, 0);
}

TEST(GamePlay, AimingTurnsAndTheCameraFollowsPastFiveDegrees) {
    GameRun run;
    int32_t pressed = 0;
    std::vector<std::pair<int32_t, int32_t>> seen;  // aim and camera after each press
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (pressed == 0 && !startFromMenu(r, 'N')) return true;
        if (g.queuedKeys() > 0) return true;
        if (pressed > 0) seen.emplace_back(g.aimHeading, g.view->getHeading());
        if (pressed == 12) return false;
        r.press(pressed < 6 ? 2 : '4');  // right arrow six times, then the '4' key
        ++pressed;
        return true;
    });
    ASSERT_EQ(seen.size(), 12u);
    int32_t start = seen[0].first - 128;
    for (size_t i = 0; i < seen.size(); ++i) {
        int32_t expected = i < 6 ? start + 128 * int32_t(i + 1) : start + 128 * (11 - int32_t(i));
        EXPECT_EQ(seen[i].first, expected) << i;
        // The camera is never more than 512 off the aim, and only moves when it would be.
        EXPECT_LE(headingGap(seen[i].first, seen[i].second), 512) << i;
    }
    // Six turns of 128 cannot all be followed without the camera pivoting at least once.
    EXPECT_NE(seen[0].second, seen[5].second);
}

TEST(GamePlay, ClubMenuPicksByKeyAndZeroKeepsTheClub) {
    GameRun run;
    int32_t phase = 0;
    bool menuWasShown = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0 && !startFromMenu(r, 'N')) return true;
        if (g.queuedKeys() > 0) return true;
        switch (phase) {
            case 0: r.press('1'); ++phase; return true;
            case 1:
                menuWasShown = g.clubMenu->hasParent() && !g.aimLegend->hasParent();
                r.press('#');
                ++phase;
                return true;
            case 2: r.press('1'); ++phase; return true;
            case 3: r.press(4); ++phase; return true;  // moves the highlight only
            case 4: r.press('0'); ++phase; return true;
            default: return false;
        }
    });
    Golf& g = run.game();
    EXPECT_TRUE(menuWasShown);
    EXPECT_EQ(g.club, kWedge);
    EXPECT_EQ(textOf(g.clubLabel), "PW-60");
    EXPECT_EQ(g.golfer->getFrame(), g.golferBaseFrame);
    EXPECT_FALSE(g.clubMenu->hasParent());
    EXPECT_TRUE(g.aimLegend->hasParent());
    EXPECT_TRUE(g.hudPanel->hasParent());
}

namespace {
// Swings with the current club and stops the meter once it shows `stopAt` (0: lets it run full).
struct MeterDriver {
    int32_t stopAt = 0;
    int32_t phase = 0;
    int32_t aimAtSwing = 0;
    int32_t powerAtStop = 0;
    int32_t timeOfStop = 0;
    bool operator()(GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (!startFromMenu(r, 'N')) return true;
            aimAtSwing = g.aimHeading;
            r.press(5);
            phase = 1;
            return true;
        }
        if (phase == 1 && g.state == GameState::kPowerMeter) {
            if (stopAt && g.power >= stopAt && g.queuedKeys() == 0) {
                r.press(5);
                phase = 2;
            }
            timeOfStop = r.now();
            return true;
        }
        if (g.state == GameState::kSwing || g.state == GameState::kPutt ||
            g.state == GameState::kFlight) {
            powerAtStop = g.power;
            return false;
        }
        return true;
    }
};
}  // namespace

TEST(GamePlay, MeterStoppedByKeyKeepsTheAim) {
    GameRun run;
    MeterDriver driver;
    driver.stopAt = 40 * 49152;
    run.play(240, 320, std::ref(driver));
    Golf& g = run.game();
    EXPECT_EQ(driver.powerAtStop, 40 * 49152);
    EXPECT_EQ(g.aimHeading, driver.aimAtSwing);
    EXPECT_FALSE(g.meterPanel->hasParent());
    EXPECT_EQ(g.meterBar->getHeight(), (40 * 49152) >> 16);
}

TEST(GamePlay, MeterRunningFullSendsTheShotOffLine) {
    GameRun run;
    MeterDriver driver;
    run.play(240, 320, std::ref(driver));
    Golf& g = run.game();
    EXPECT_EQ(driver.powerAtStop, 0x640000);
    // The error is the low 11 bits of the clock at the step that stopped the meter, less 0x400.
    int32_t error = (driver.timeOfStop & 0x7FF) - 0x400;
    EXPECT_EQ(g.aimHeading, driver.aimAtSwing + error);
}

TEST(GamePlay, FullSwingSoundsSwingBeforeHitAndPuttOnlyHit) {
    for (bool putt : {false, true}) {
        GameRun run;
        int32_t phase = 0;
        run.play(240, 320, [&](GameRun& r) {
            Golf& g = r.game();
            if (phase == 0) {
                if (g.clubMenu->hasParent()) {
                    r.pressWhenIdle('*');
                    return true;
                }
                if (!startFromMenu(r, 'N')) return true;
                if (putt && g.club != kPutter) {
                    r.press('1');
                    return true;
                }
                r.press(5);
                phase = 1;
                return true;
            }
            if (phase == 1 && g.state == GameState::kPowerMeter && g.power > 20 * 49152) {
                r.pressWhenIdle(5);
                phase = 2;
            }
            // Until the shot is over and the next one is being aimed.
            return !(g.strokes >= 1 && g.state == GameState::kAiming);
        });
        int32_t hit = soundAt(run, "hit");
        ASSERT_GE(hit, 0) << putt;
        int32_t swing = soundAt(run, "swing");
        if (putt) {
            EXPECT_EQ(swing, -1);
        } else {
            EXPECT_GE(swing, 0);
            EXPECT_LT(swing, hit);
        }
        EXPECT_GE(run.game().strokes, 1);
    }
}
