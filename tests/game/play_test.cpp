// Whole games in process: the real data files, keys through the game's queue, and the game's
// own state read back between frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/help_paging.h"
#include "game/rules.h"
#include "game/tables.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
// The power meter's rise in one frame of the main loop.
constexpr int32_t kFrameRise = kMeterRisePerMs * kFrameMs;

// Index of the first sound named `name` at or after `from`; -1 when there is none.
int32_t soundAt(const GameRun& run, const std::string& name, int32_t from = 0) {
    // The index returned counts from the start of the whole list, so it can be passed back as
    // `from` and two results can be compared for order. `from` must not be negative, so a caller
    // has to check for -1 before searching on from an earlier result.
    const auto& s = run.sounds();
    for (int32_t i = from; i < int32_t(s.size()); ++i)
        if (s[i] == name) return i;
    return -1;
}
}  // namespace

TEST(GamePlay, NewGameLaysOutTheFirstHole) {
    GameRun run;
    // The callback runs between frames and returns true to keep playing, so the negated helper
    // ends the run as soon as it reports the game started. The checks below then read the game as
    // that frame left it.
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
    EXPECT_EQ(textOf(g.hud.clubLabel), "7i-140");
    EXPECT_EQ(textOf(g.hud.distanceLabel), "Yards ");
    // The digits are kept in a field apart from the label's own text, which is why textOf gives
    // just "Yards ". Field character 0 is the leading digit, the 1 of 134.
    EXPECT_EQ(g.hud.distanceLabel->getFieldChar(0), '1');
    EXPECT_EQ(g.hud.shotLabel->getFieldChar(0), '1');
    EXPECT_EQ(textOf(g.hud.parLabel), "E");
    EXPECT_TRUE(g.aimLegend->hasParent());
    EXPECT_TRUE(g.hud.root->hasParent());
    EXPECT_TRUE(g.view->hasParent());
    // The first aim is 1 to 4 degrees off the pin.
    Ref<Vterrain> probe = make<Vterrain>(8, 8, false);
    // The probe is a throwaway view put at the ball and turned to the pin, so the exact heading
    // comes from the terrain's own lookAt and not from a second formula in the test.
    probe->setWorldPosition(g.ball->getWorldX(), 0, g.ball->getWorldZ());
    probe->lookAt(g.pin->getWorldX(), g.pin->getWorldZ());
    int32_t off = headingGap(g.aimHeading, probe->getHeading());
    // A full circle is 0x8000, or 32768, so a degree is about 91.02 heading units: 1 degree gives
    // 91 and 4 degrees give 364.
    EXPECT_GE(off, 91);
    EXPECT_LE(off, 364);
    // The camera stands 23 units behind the ball, looking along the aim.
    EXPECT_EQ(g.view->getHeading(), g.aimHeading & 0x7FFF);
    // 64 bits are needed for the squares: 23 units are 753664 in Fixed, with 15 fraction bits, and
    // that squared is about 5.7e11. Shifting the sum right by 15 gives the squared distance as a
    // Fixed again, 529 units, and fixedSqrt brings it back to 23. The tolerance of 1024 is 1/32 of
    // a unit.
    int64_t dx = int64_t(g.view->getWorldX()) - g.ball->getWorldX();
    int64_t dz = int64_t(g.view->getWorldZ()) - g.ball->getWorldZ();
    EXPECT_NEAR(fixedSqrt((dx * dx + dz * dz) >> 15), Golf::kCameraDistance, 1024);
    // The distance alone would also pass with the camera in front of the ball. The pin lies at z
    // 172 and the ball at 447, so behind the ball means a larger z.
    EXPECT_GT(dz, 0);
}

TEST(GamePlay, AimingTurnsAndTheCameraFollowsPastFiveDegrees) {
    GameRun run;
    int32_t pressed = 0;
    std::vector<std::pair<int32_t, int32_t>> seen;  // aim and camera after each press
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        // The menu helper is consulted just until the first key goes in; after that the callback
        // must leave the keys to the sequence below.
        if (pressed == 0 && !startFromMenu(r, 'N')) return true;
        // An empty queue means the last key has been taken, so the headings read next include its
        // effect.
        if (g.queuedKeys() > 0) return true;
        // This records the result of the press made on an earlier pass, so it comes before the
        // test for 12. The other way round, the twelfth result would be lost and `seen` would hold
        // 11 entries.
        if (pressed > 0) seen.emplace_back(g.aimHeading, g.view->getHeading());
        if (pressed == 12) return false;
        r.press(pressed < 6 ? GameKey::kRight : '4');  // right arrow six times, then the '4' key
        ++pressed;
        return true;
    });
    ASSERT_EQ(seen.size(), 12u);
    // The first press turned right by 128, so taking that off gives the aim before any key.
    int32_t start = seen[0].first - 128;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Entries 0 to 5 climb from start + 128 to start + 768. Entry 6 is the first left turn,
        // start + 128 * 5 = start + 640, and entry 11 is back at start.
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
        // Waiting for the queue to drain means that a phase sees the finished effect of the key
        // pressed in the phase before it.
        if (g.queuedKeys() > 0) return true;
        switch (phase) {
            case 0:
                r.press('1');
                ++phase;
                return true;
            case 1:
                // The club menu takes the place of the key list, so both halves are checked: one
                // shown and the other gone. This has to be read before '#' goes in, because that
                // key picks a club and closes the menu.
                menuWasShown = g.clubMenu->hasParent() && !g.aimLegend->hasParent();
                r.press('#');
                ++phase;
                return true;
            case 2:
                r.press('1');
                ++phase;
                return true;
            case 3:
                r.press(GameKey::kDown);
                ++phase;
                return true;  // moves the highlight only
            case 4:
                // The highlight has been moved off its starting item by now. If '0' took the
                // highlighted club instead of keeping the current one, the club checked at the end
                // would no longer be the wedge picked with '#'.
                r.press('0');
                ++phase;
                return true;
            default:
                return false;
        }
    });
    Golf& g = run.game();
    EXPECT_TRUE(menuWasShown);
    EXPECT_EQ(g.club, kWedge);
    EXPECT_EQ(textOf(g.hud.clubLabel), "PW-60");
    EXPECT_EQ(g.golfer->getFrame(), g.golferBaseFrame);
    EXPECT_FALSE(g.clubMenu->hasParent());
    EXPECT_TRUE(g.aimLegend->hasParent());
    EXPECT_TRUE(g.hud.root->hasParent());
}

namespace {
// Swings with the current club and stops the meter once it shows `stopAt` (0: lets it run full).
struct MeterDriver {
    // Power carries 16 fraction bits, so a value shifted right by 16 is in whole percent. Zero
    // means no second key is ever pressed, and the meter runs until it stops by itself.
    int32_t stopAt = 0;
    int32_t phase = 0;
    int32_t aimAtSwing = 0;
    int32_t powerAtStop = 0;
    // The clock at the last frame seen with the meter running while phase is 1; the off-line test
    // derives the aim error from it.
    int32_t timeOfStop = 0;
    bool operator()(GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (!startFromMenu(r, 'N')) return true;
            // The aim is noted before the swing key goes in, because a meter that runs full
            // changes aimHeading.
            aimAtSwing = g.aimHeading;
            r.press(GameKey::kAction);
            phase = 1;
            return true;
        }
        if (phase == 1 && g.state == GameState::kPowerMeter) {
            // The queue must be empty as well, so that the stopping key is handled next and does
            // not wait behind another one while the power goes on rising.
            if (stopAt && g.power >= stopAt && g.queuedKeys() == 0) {
                r.press(GameKey::kAction);
                phase = 2;
            }
            // Overwritten on each of these frames, so what remains is the time of the last one
            // before the meter stopped.
            timeOfStop = r.now();
            return true;
        }
        // Which state follows the meter depends on the club and on how far the game gets within a
        // frame, so any of the three ends the run. The power is still the value the meter stopped
        // at.
        if (g.state == GameState::kSwing || g.state == GameState::kPutt ||
            g.state == GameState::kFlight) {
            powerAtStop = g.power;
            return false;
        }
        return true;
    }
};
}  // namespace

// The meter stays up through the swing with the power it stopped at.
TEST(GamePlay, MeterStoppedByKeyKeepsTheAimAndShowsItsPower) {
    GameRun run;
    MeterDriver driver;
    // A whole number of frame rises, so the meter lands on the value exactly and the checks below
    // can ask for equality instead of a range.
    driver.stopAt = 40 * kFrameRise;
    // std::ref lets the run work on this very driver. If it were copied, the power, time and aim
    // would be noted in the copy and the checks would read zeros.
    run.play(240, 320, std::ref(driver));
    Golf& g = run.game();
    EXPECT_EQ(driver.powerAtStop, 40 * kFrameRise);
    EXPECT_EQ(g.aimHeading, driver.aimAtSwing);
    EXPECT_TRUE(g.meter.panel->hasParent());
    // The bar is one pixel high for each whole percent of power.
    EXPECT_EQ(g.meter.bar->getHeight(), (40 * kFrameRise) >> 16);
    // The mark stands at the power that carries the 7-iron the 134 yards to the pin.
    int32_t markPercent = powerForDistance(g.club, g.pinDistance) >> 16;
    EXPECT_EQ(markPercent, 96);
    // Positions count downwards from the top of the meter, so a higher power gives a smaller y: at
    // 96 percent the mark is at kHeight - 97. The shift by 15 turns the Fixed position into whole
    // pixels.
    EXPECT_EQ(g.meter.mark->getY() >> 15, PowerMeter::kHeight - markPercent - 1);
    EXPECT_EQ(textOf(g.meter.percent), std::to_string((40 * kFrameRise) >> 16) + "%");
}

TEST(GamePlay, MeterRunningFullSendsTheShotOffLine) {
    GameRun run;
    MeterDriver driver;
    // stopAt keeps its default of 0, so the driver starts the meter and never stops it.
    run.play(240, 320, std::ref(driver));
    Golf& g = run.game();
    EXPECT_EQ(driver.powerAtStop, kFullPower);
    // The error is the low 11 bits of the clock at the step that stopped the meter, less 0x400.
    int32_t error = (driver.timeOfStop & 0x7FF) - 0x400;
    // The error lies between -1024 and 1023, about 11 degrees to either side. With the clock at
    // 5000, the low 11 bits are 904 and the error is 904 - 1024 = -120.
    EXPECT_EQ(g.aimHeading, driver.aimAtSwing + error);
}

TEST(GamePlay, FullSwingSoundsSwingBeforeHitAndPuttOnlyHit) {
    for (bool putt : {false, true}) {
        GameRun run;
        int32_t phase = 0;
        run.play(240, 320, [&](GameRun& r) {
            Golf& g = r.game();
            if (phase == 0) {
                // The club menu opened with '1' further down is answered first, with '*' for the
                // putter. On a later frame the club is kPutter, the branch that opens the menu is
                // skipped and the swing starts.
                if (g.clubMenu->hasParent()) {
                    r.pressWhenIdle('*');
                    return true;
                }
                if (!startFromMenu(r, 'N')) return true;
                if (putt && g.club != kPutter) {
                    r.press('1');
                    return true;
                }
                r.press(GameKey::kAction);
                phase = 1;
                return true;
            }
            // Stopping a good way up the meter gives the ball a real shot, and keeps the swing
            // from running on to full power and going off line.
            if (phase == 1 && g.state == GameState::kPowerMeter && g.power > 20 * kFrameRise) {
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
            // The swing must be checked for presence by itself: a missing one is -1, which would
            // also be less than the index of the hit.
            EXPECT_GE(swing, 0);
            EXPECT_LT(swing, hit);
        }
        EXPECT_GE(run.game().strokes, 1);
    }
}

TEST(GamePlay, WaterCostsAStrokeAndReplaysFromTheLastLie) {
    // Hole index 1 with a total of 0, so "Resume game" starts on the second hole.
    GameRun run(settingsRecord(1, 0));
    WaterPutt putt;
    bool sank = false, shadowHidden = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        // The putt's own phase drives the test: its step runs until it has set up and played the
        // shot, and from then on the callback just watches for the water.
        switch (putt.phase) {
            case WaterPutt::kNotStarted:
                if (!startFromMenu(r, 'R')) return true;
                return putt.step(r);
            case WaterPutt::kSettingUp:
                return putt.step(r);
            default:
                if (g.state == GameState::kWater) {
                    sank = true;
                    // The shadow's map marker is hidden by parking it at x -1000, far off the map.
                    // It must be read while the ball is in the water, since the marker may be back
                    // by the time of the next aim.
                    shadowHidden = g.mapShadow->getX() == toFixed(-1000);
                }
                // The run ends at the first aim after the water. It also ends if the putt finishes
                // the hole instead, and then the assertion on `sank` reports it rather than the
                // run going on.
                return !(sank && g.state == GameState::kAiming) && g.state != GameState::kHoleOver;
        }
    });
    Golf& g = run.game();
    ASSERT_TRUE(sank);
    EXPECT_TRUE(shadowHidden);
    EXPECT_GE(soundAt(run, "water"), 0);
    // One stroke for the putt and one as the penalty.
    EXPECT_EQ(g.strokes, 2);
    EXPECT_EQ(g.ball->getWorldX(), putt.lieX);
    EXPECT_EQ(g.ball->getWorldZ(), putt.lieZ);
    EXPECT_EQ(g.golfer->getWorldX(), putt.lieX);
    EXPECT_TRUE(g.view->hasParent());
    EXPECT_FALSE(g.map->hasParent());
}

TEST(GamePlay, OutOfBoundsShowsTheMessageAndReplaysFromTheTee) {
    GameRun run;
    int32_t phase = 0;
    bool messageShown = false, mapShown = false;
    int32_t strokesThen = 0;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        switch (phase) {
            case 0:
                if (startFromMenu(r, 'N')) phase = 1;
                return true;
            // 0x4000 is half a circle, which is south. A press turns by 128, so from any starting
            // aim one of the steps comes within 64 of it. A smaller limit than half a step could
            // be passed over on every round and the turning would never end.
            case 1:
                // Turn round to face the near southern edge of the course.
                if (g.queuedKeys() > 0) return true;
                // The arrow, not '6': that key would leave "6 Right" highlighted in the legend.
                if (headingGap(g.aimHeading, 0x4000) > 64)
                    r.press(GameKey::kRight);
                else
                    r.press(GameKey::kAction), phase = 2;
                return true;
            case 2:
                // Enough power to carry the ball over the near edge, but stopped before the meter
                // runs full, which would turn the aim away from south.
                if (g.state == GameState::kPowerMeter && g.power >= 90 * kFrameRise)
                    r.pressWhenIdle(5), phase = 3;
                return true;
            case 3:
                // The map can also be up without a message, as when the player calls it up with
                // '7', so the message text must exist before it is read.
                if (g.state == GameState::kMap && g.messageText) {
                    messageShown =
                        g.messageText->hasParent() && textOf(g.messageText) == kOutOfBoundsPenalty;
                    mapShown = g.map->hasParent() && !g.view->hasParent();
                    // Read while the message is still up, to show that the penalty is counted
                    // before the player goes on: the shot and the penalty make 2.
                    strokesThen = g.strokes;
                    r.pressWhenIdle(5);
                    phase = 4;
                }
                return g.state != GameState::kHoleOver;
            default:
                return g.state != GameState::kAiming;
        }
    });
    Golf& g = run.game();
    EXPECT_TRUE(messageShown);
    EXPECT_TRUE(mapShown);
    EXPECT_EQ(strokesThen, 2);
    EXPECT_EQ(g.state, GameState::kAiming);
    // The message is released when play goes on, not just taken off the screen, so a null
    // messageText means none is pending.
    EXPECT_FALSE(g.messageText);
    EXPECT_FALSE(g.map->hasParent());
    EXPECT_TRUE(g.view->hasParent());
    EXPECT_EQ(g.ball->getWorldX(), toFixed(89));
    EXPECT_EQ(g.ball->getWorldZ(), toFixed(447));
}

TEST(GamePlay, HoleOutScoresAgainstParAndStartsTheNextHole) {
    GameRun run;
    std::string title, line;
    int32_t strokes = 0, strokesShown = -1, totalShown = -1;
    bool panelShown = false;
    int32_t incup = -1, music = -1;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        // An empty title marks that nothing has been noted yet, so the panel is read once, on the
        // first frame of kHoleOver, before it is taken away for the next hole.
        if (g.state == GameState::kHoleOver && title.empty()) {
            title = textOf(g.scorePanel.title);
            line = textOf(g.scorePanel.holeResult);
            strokes = g.strokes;
            // Just one digit is read, which is why the test asserts fewer than 10 strokes before
            // comparing.
            strokesShown = g.scorePanel.strokesField->getFieldChar(0) - '0';
            totalShown = g.scorePanel.totalField->getFieldChar(0) - '0';
            panelShown = g.scorePanel.panel->hasParent();
            incup = soundAt(r, "incup");
            // Searching from the index of "incup" skips music played earlier in the game. Without
            // an "incup" the search is left out, as -1 is no valid starting index.
            music = incup >= 0 ? soundAt(r, "music", incup) : -1;
        }
        if (!title.empty() && g.holeIndex == 1 && aimingReady(g)) return false;
        return r.autoplay();
    });
    Golf& g = run.game();
    ASSERT_FALSE(title.empty());
    ASSERT_LT(strokes, 10);
    const char* titles[] = {"", "Eagle!", "Birdie!", "Par"};
    // The first hole is a par 3, so the strokes index the titles directly: 1 is an eagle, 2 a
    // birdie and 3 par. Anything above that is headed "Score". Entry 0 is a filler.
    EXPECT_EQ(title, strokes <= 3 ? titles[strokes] : "Score");
    // Under par the sign is a minus, otherwise a plus: 2 strokes give "Hole 1: -1", 5 give "+2",
    // and par itself gives "+0".
    std::string expected = strokes < 3 ? "Hole 1: -" + std::to_string(3 - strokes)
                                       : "Hole 1: +" + std::to_string(strokes - 3);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(strokesShown, strokes);
    // On the first hole of a new game the round's total is the same as the hole's strokes.
    EXPECT_EQ(totalShown, strokes);
    EXPECT_TRUE(panelShown);
    EXPECT_GE(incup, 0);
    EXPECT_GT(music, incup);
    EXPECT_EQ(g.holeIndex, 1);
    EXPECT_EQ(roundStrokes(g.card, 0), strokes);
    EXPECT_FALSE(g.scorePanel.panel->hasParent());
    EXPECT_EQ(g.ball->getWorldX(), toFixed(255));
    EXPECT_EQ(g.ball->getWorldZ(), toFixed(148));
}

TEST(GamePlay, HoleFourLoadsTheNextCourseFileAndHoleThreeKeepsIt) {
    GameRun run(settingsRecord(1, 0));
    Ref<Vsprite> maps[4];
    Ref<VpolyTerrain> terrains[4];
    std::string names[4];
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (inMenu(g)) {
            r.pressWhenIdle('R');
            return true;
        }
        // Each hole is noted once, at its first aim. The bound on holeIndex has to come before the
        // array is indexed, because the arrays end at 3.
        if (aimingReady(g) && g.strokes == 0 && g.holeIndex <= 3 && !maps[g.holeIndex]) {
            maps[g.holeIndex] = g.map;
            terrains[g.holeIndex] = g.terrain;
            names[g.holeIndex] = g.courseName->text();
            // Index 3 is hole four, the first hole of the second course file, so the run needs to
            // go no further.
            if (g.holeIndex == 3) return false;
        }
        return r.autoplay();
    });
    ASSERT_TRUE(maps[1] && maps[2] && maps[3]);
    EXPECT_EQ(names[1], "holes_1-3");
    EXPECT_EQ(names[2], "holes_1-3");
    EXPECT_EQ(names[3], "holes_4-6");
    // These compare the objects, not their contents: the same map object on holes two and three
    // shows that the file was not loaded again between them.
    EXPECT_EQ(maps[1], maps[2]);
    EXPECT_NE(maps[2], maps[3]);
    // The one terrain object is refilled from the new file.
    EXPECT_EQ(terrains[1], terrains[3]);
    EXPECT_EQ(run.game().ball->getWorldX(), toFixed(94));
}

TEST(GamePlay, ResumeStartsTheSavedHoleWithTheSavedTotal) {
    GameRun run(settingsRecord(5, 20));
    run.play(240, 320, [](GameRun& r) { return !startFromMenu(r, 'R'); });
    Golf& g = run.game();
    EXPECT_EQ(g.holeIndex, 5);
    EXPECT_EQ(roundStrokes(g.card, 0), 20);
    // The stored index counts from 0 and the HUD from 1, so index 5 shows as hole 6.
    EXPECT_EQ(g.hud.holeLabel->getFieldChar(0), '6');
    EXPECT_EQ(g.ball->getWorldX(), toFixed(376));
    EXPECT_STREQ(g.courseName->text(), "holes_4-6");
}

TEST(GamePlay, ResumeDuringAHoleGoesBackToTheSameShot) {
    GameRun run;
    int32_t phase = 0;
    Fixed x = 0, z = 0;
    int32_t strokes = -1;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (!startFromMenu(r, 'N')) return true;
            r.press('9');
            phase = 1;
            return true;
        }
        if (phase == 1) {
            // The view still on the screen tells this menu from the title's: it was called up over
            // a hole in play. The ball and strokes are noted before 'R', so that they describe the
            // shot being left.
            if (inMenu(g) && g.view->hasParent()) {
                x = g.ball->getWorldX(), z = g.ball->getWorldZ(), strokes = g.strokes;
                r.pressWhenIdle('R');
                phase = 2;
            }
            return true;
        }
        return !aimingReady(g);
    });
    Golf& g = run.game();
    EXPECT_EQ(g.holeIndex, 0);
    EXPECT_EQ(g.strokes, strokes);
    EXPECT_EQ(g.ball->getWorldX(), x);
    EXPECT_EQ(g.ball->getWorldZ(), z);
    EXPECT_FALSE(g.mainMenu->hasParent());
}

// The menu opened from a hole highlights "Resume game", so Enter goes back to the same shot
// instead of starting a new game; the title's menu highlights "New game".
TEST(GamePlay, MenuCalledUpDuringAHoleOffersResumeToEnter) {
    // 7 is also the code that ends the program when pressed in the menu; during a hole it calls
    // the menu up, as '9' does. The cast gives both list items the same type, which the loop's
    // initializer list needs.
    for (int32_t menuKey : {int32_t('9'), 7}) {
        GameRun run;
        int32_t phase = 0;
        std::string titleChoice, holeChoice;
        Fixed x = 0;
        run.play(240, 320, [&](GameRun& r) {
            Golf& g = r.game();
            if (phase == 0) {
                if (inMenu(g) && titleChoice.empty())
                    titleChoice = textOf(staticRef<Vtext>(g.mainMenu->getSelection()));
                if (!startFromMenu(r, 'N')) return true;
                // A shot first, so that a new game would show in the strokes.
                x = g.ball->getWorldX();
                // Written straight into the game to save playing a shot. The ball has not moved,
                // so the strokes are what would tell a resumed hole from a new game.
                g.strokes = 1;
                r.press(menuKey);
                phase = 1;
                return true;
            }
            if (phase == 1) {
                // The result of pressWhenIdle tells whether the key went in on this frame. The
                // selection is read straight after, while the key still waits in the queue, so it
                // is the item that the key will act on.
                if (inMenu(g) && r.pressWhenIdle(5)) {
                    holeChoice = textOf(staticRef<Vtext>(g.mainMenu->getSelection()));
                    phase = 2;
                }
                return true;
            }
            return !aimingReady(g);
        });
        Golf& g = run.game();
        EXPECT_EQ(titleChoice, "New game") << menuKey;
        EXPECT_EQ(holeChoice, "Resume game") << menuKey;
        EXPECT_EQ(g.holeIndex, 0) << menuKey;
        EXPECT_EQ(g.strokes, 1) << menuKey;
        EXPECT_EQ(g.ball->getWorldX(), x) << menuKey;
    }
}

TEST(GamePlay, SettingsFileAfterHoleFiveHoldsHoleTotalFlagsAndReservedBytes) {
    // The record holds hole index 4, a total of 14 and flags 2, the female figure with sound on.
    GameRun run(settingsRecord(4, 14, 2));
    int32_t strokes = 0;
    bool resumed = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (!resumed) {
            // `resumed` is set on the frame when the key really goes in, so 'R' is sent once and
            // autoplay does not start while the menu is still up.
            if (inMenu(g) && r.pressWhenIdle('R')) resumed = true;
            return true;
        }
        if (g.state == GameState::kHoleOver) {
            strokes = g.strokes;
            // The run stops on the first frame of kHoleOver, so the record must have been saved by
            // then and not when the next hole starts.
            return false;
        }
        return r.autoplay();
    });
    ASSERT_GT(strokes, 0);
    int32_t total = 14 + strokes;
    // Hole and total are two bytes each, low byte first. With 4 strokes the total is 18, stored as
    // 18, 0. The hole has moved on from 4 to 5, while the flags and the last four bytes come back
    // unchanged.
    std::vector<uint8_t> expected = {
        5, 0, uint8_t(total), uint8_t(total >> 8), 2, 0, 0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_EQ(run.settingsFile(), expected);
    EXPECT_EQ(run.game().golferBaseFrame, Picture::kFemaleGolfer);
}

TEST(GamePlay, SoundAndFigureSwitchesAreSavedAndMutingSilencesTheGame) {
    GameRun run;
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> labels;
    size_t soundsWhenMuted = 0;
    int32_t phase = 0;
    // 'S' switches bit 0 of the flags, the muting, and 'F' bit 1, the female figure. The five keys
    // therefore give flags 1, 3, 1, 0 and 1, ending muted for the shot that follows.
    const int32_t keys[] = {'S', 'F', 'F', 'S', 'S'};
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase < 5) {
            if (!inMenu(g) || g.queuedKeys() > 0) return true;
            // What is read here belongs to the key before, so the first pass has nothing to note.
            // The result of the fifth key is picked up in phase 5.
            if (phase > 0) {
                files.push_back(r.settingsFile());
                labels.push_back(textOf(staticRef<Vtext>(g.soundItem)) + "/" +
                                 textOf(staticRef<Vtext>(g.figureItem)));
            }
            r.press(keys[phase++]);
            return true;
        }
        if (phase == 5) {
            if (!inMenu(g) || g.queuedKeys() > 0) return true;
            files.push_back(r.settingsFile());
            labels.push_back(textOf(staticRef<Vtext>(g.soundItem)) + "/" +
                             textOf(staticRef<Vtext>(g.figureItem)));
            // Counted after the last switch has been handled, so sounds from the short time with
            // the sound on are not held against the muted shot.
            soundsWhenMuted = r.sounds().size();
            r.press('N');
            phase = 6;
            return true;
        }
        if (phase == 6 && aimingReady(g)) r.press(GameKey::kAction), phase = 7;
        if (phase == 7 && g.state == GameState::kPowerMeter && g.power > 10 * kFrameRise)
            r.pressWhenIdle(5), phase = 8;
        return !(phase == 8 && g.strokes == 1 && g.state == GameState::kAiming);
    });
    ASSERT_EQ(files.size(), 5u);
    const uint8_t flags[] = {1, 3, 1, 0, 1};
    const char* expected[] = {"Sound off/Male player", "Sound off/Female player",
                              "Sound off/Male player", "Sound on/Male player",
                              "Sound off/Male player"};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(files[i].size(), 10u) << i;
        // Byte 4 of the record holds the flags. Reading the file after each key shows that a
        // switch is saved at once and not when the menu is left.
        EXPECT_EQ(files[i][4], flags[i]) << i;
        EXPECT_EQ(files[i][5], 0) << i;
        EXPECT_EQ(labels[i], expected[i]) << i;
    }
    // A whole shot while muted plays nothing.
    EXPECT_EQ(run.sounds().size(), soundsWhenMuted);
    EXPECT_EQ(run.game().strokes, 1);
}

namespace {
// The help's bar label ("Page N of M"), when the help is shown.
std::string helpLabel(Golf& g) {
    // Two levels are enough, since the label is a child of a panel that hangs directly on the
    // game. describe can give null for sprites without text, so that is tested first; rfind with
    // position 0 is a "starts with" test.
    for (Ref<Vsprite> s = g.getFirstChild(); s; s = s->nextSibling) {
        for (Ref<Vsprite> c = s->getFirstChild(); c; c = c->nextSibling) {
            Ref<String> text = c->describe();
            if (text && std::string(text->text()).rfind("Page ", 0) == 0) return text->text();
        }
    }
    return "";
}

// An input for the help: a key, or a tap at (x, y) when x is not 0.
struct HelpInput {
    int32_t key, x, y;
};

// Opens the help from the menu and gives it `inputs` one at a time: the page label before each
// and after the last, and whether the help closed and the menu came back.
struct HelpRun {
    std::vector<std::string> labels;
    bool closed = false;
};
HelpRun pageThroughHelp(int32_t width, int32_t height, const std::vector<HelpInput>& inputs) {
    GameRun run;
    HelpRun help;
    size_t phase = 0;
    run.play(width, height, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (inMenu(g) && r.pressWhenIdle('H')) phase = 1;
            return true;
        }
        if (g.queuedKeys() > 0) return true;
        std::string label = helpLabel(g);
        // phase is one more than the number of inputs given so far, so the next one is
        // inputs[phase - 1] and the label noted here is the page before it.
        if (phase <= inputs.size()) {
            if (label.empty()) return help.labels.size() < phase;  // closed early
            help.labels.push_back(label);
            const HelpInput& in = inputs[phase - 1];
            // The stylus position has to be set before the key goes in, because the game reads it
            // when it handles that key.
            if (in.x) g.setStylus(in.x, in.y);
            r.press(in.key);
            ++phase;
            return true;
        }
        // The size test adds the label after the last input a single time, though this part may
        // run for several frames while the menu comes back.
        if (help.labels.size() == inputs.size()) help.labels.push_back(label);
        help.closed = label.empty() && inMenu(g);
        // The frame limit ends the run if the help never closes, so the test fails on `closed`
        // instead of hanging.
        return !help.closed && r.frames() < 100000;
    });
    return help;
}

std::string page(int32_t n, int32_t of) {
    return "Page " + std::to_string(n) + " of " + std::to_string(of);
}
}  // namespace

// Keys and taps turn whole pages and stop at both ends; a tap on "Close" leaves.
TEST(GamePlay, HelpTurnsPagesByKeysAndTapsAndCloses) {
    std::vector<HelpInput> inputs = {{GameKey::kUp, 0, 0}};
    // Twelve presses are more than there are pages, which is asserted below, so both directions
    // run into their end and stay there.
    inputs.insert(inputs.end(), 12, {GameKey::kDown, 0, 0});
    inputs.insert(inputs.end(), 12, {'2', 0, 0});
    inputs.push_back({GameKey::kAction, 200, 100});  // right half: forward
    inputs.push_back({GameKey::kAction, 200, 100});
    inputs.push_back({GameKey::kAction, 20, 100});   // left half: back
    // This point is in the right half as well, where a tap higher up turns forward, so it shows
    // that the close item comes before the halves.
    inputs.push_back({GameKey::kAction, 230, 315});  // the close item
    HelpRun help = pageThroughHelp(240, 320, inputs);
    ASSERT_EQ(help.labels.size(), inputs.size() + 1);
    const std::string& first = help.labels[0];
    // The number after the last space is the page count: "Page 1 of 7" gives 7. It is read from
    // the label because it depends on the text and the font.
    int32_t pages = std::stoi(first.substr(first.rfind(' ') + 1));
    // More than two pages are needed for the two forward taps to arrive at page 3, and fewer than
    // twelve for the twelve presses to reach the last page.
    ASSERT_GT(pages, 2);
    ASSERT_LT(pages, 12);
    EXPECT_EQ(first, page(1, pages));
    EXPECT_EQ(help.labels[1], page(1, pages)) << "up on the first page does nothing";
    for (int32_t i = 1; i <= 12; ++i)
        EXPECT_EQ(help.labels[1 + i], page(std::min(1 + i, pages), pages)) << i;
    for (int32_t i = 1; i <= 12; ++i)
        EXPECT_EQ(help.labels[13 + i], page(std::max(pages - i, 1), pages)) << i;
    // Label 0 is the page before any input, so label n follows input n. The up key is input 1, the
    // downs are 2 to 13 and the '2' keys 14 to 25; the taps start at 26 from page 1.
    EXPECT_EQ(help.labels[26], page(2, pages));
    EXPECT_EQ(help.labels[27], page(3, pages));
    EXPECT_EQ(help.labels[28], page(2, pages));
    EXPECT_EQ(help.labels[29], "");
    EXPECT_TRUE(help.closed) << "the tap on the left half went back, the one on Close left";
}

// Any other key leaves; in a window nine pixels high a page is one line, and the last page is
// reached and left without a fault.
TEST(GamePlay, HelpInAWindowShorterThanTwoLines) {
    std::vector<HelpInput> inputs(400, {GameKey::kDown, 0, 0});
    inputs.push_back({GameKey::kAction, 0, 0});
    HelpRun help = pageThroughHelp(240, 9, inputs);
    ASSERT_EQ(help.labels.size(), inputs.size() + 1);
    EXPECT_EQ(help.labels.back(), "");
    // This is the label just before the closing key, that is, after all 400 presses of down.
    const std::string& last = help.labels[inputs.size() - 1];
    int32_t pages = std::stoi(last.substr(last.rfind(' ') + 1));
    EXPECT_GT(pages, 50) << "a line a page";
    EXPECT_EQ(last, page(pages, pages));
    EXPECT_TRUE(help.closed);
}

TEST(HelpPaging, PagesStayInRangeForAnyWindowAndFont) {
    struct Case {
        int32_t screen, bar, cell, lines;
        int32_t perPage, pages;
    } cases[] = {{320, 13, 13, 100, 23, 5},  // the usual: whole lines above the bar
                 {9, 13, 13, 100, 1, 100},   // not even one line fits: one a page
                 {0, 0, 0, 0, 1, 1},         // nothing at all: one empty page
                 {65534, 44, 32767, 3, 1, 3},
                 {320, 44, 10, 27, 27, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen << " high, cells " << c.cell);
        // For the first case, 320 - 13 leaves 307 pixels, which hold 23 whole cells of 13. The
        // result is at least 1 even when nothing fits or the cell height is 0, so that the page
        // count can divide by it.
        EXPECT_EQ(helpLinesPerPage(c.screen, c.bar, c.cell), c.perPage);
        // The division rounds up: 100 lines at 23 a page take 5 pages, while 27 lines at 27 a page
        // fill exactly one with no empty page after it. No lines at all still make one page.
        EXPECT_EQ(helpPageCount(c.lines, c.perPage), c.pages);
        int32_t p = 0;
        // A thousand turns are far more than the largest case's 100 pages, so this also shows that
        // turning on at the last page stays there.
        for (int32_t i = 0; i < 1000; ++i) p = helpTurnPage(p, 1, c.pages);
        EXPECT_EQ(p, c.pages - 1);
        for (int32_t i = 0; i < 1000; ++i) p = helpTurnPage(p, -1, c.pages);
        EXPECT_EQ(p, 0);
    }
}

TEST(GamePlay, AboutBoxClosesOnActionKeysOnly) {
    GameRun run;
    int32_t phase = 0;
    bool shownAfterArrow = false, tinted = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (g.queuedKeys() > 0) return true;
        switch (phase) {
            case 0:
                if (inMenu(g)) r.press('A'), phase = 1;
                return true;
            case 1:
                if (g.aboutPanel->hasParent()) r.press(GameKey::kUp), phase = 2;
                return true;
            case 2:
                // The arrow has been handled by now, since the queue was empty on the way in, so a
                // box that closes on any key would already be gone.
                shownAfterArrow = g.aboutPanel->hasParent() && !g.mainMenu->hasParent();
                tinted = g.aboutPanel->fillColor == 0x80008080;
                r.press(GameKey::kAction);
                phase = 3;
                return true;
            default:
                return !(inMenu(g) && !g.aboutPanel->hasParent());
        }
    });
    EXPECT_TRUE(shownAfterArrow);
    EXPECT_TRUE(tinted);
    EXPECT_FALSE(run.game().aboutPanel->hasParent());
}

TEST(GamePlay, EscapeInTheMenuEndsTheProgramWithStatusZero) {
    GameRun run;
    run.play(240, 320, [](GameRun& r) {
        if (inMenu(r.game())) r.pressWhenIdle(7);
        // The callback never asks to stop, so the run can end just by the program leaving. A
        // status of 0 then shows a normal exit; the status stays -1 while the program has not
        // ended.
        return true;
    });
    EXPECT_EQ(run.exitStatus(), 0);
}

TEST(GamePlay, ResizeDuringTheMeterTheClubMenuAndTheFlightIsAppliedBetweenFrames) {
    GameRun run;
    int32_t phase = 0;
    bool menuBack = false;
    bool meterFollowed = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        switch (phase) {
            case 0:
                if (startFromMenu(r, 'N')) r.press('1'), phase = 1;
                return true;
            case 1:
                // setSize does not take effect at once: the next phase waits for getWidth to
                // report the new size before it looks at the menu.
                if (g.clubMenu->hasParent()) g.setSize(320, 240), phase = 2;
                return true;
            case 2:
                // The club menu comes back at the new size.
                if (g.getWidth() == 320 && g.clubMenu->hasParent()) {
                    // The menu keeps a gap of 2 pixels to the right edge of the new width.
                    menuBack = g.clubMenu->getX() == toFixed(320 - g.clubMenu->getWidth() - 2);
                    r.pressWhenIdle(5);
                    phase = 3;
                }
                return true;
            case 3:
                if (aimingReady(g)) r.press(GameKey::kAction), phase = 4;
                return true;
            case 4:
                if (g.state == GameState::kPowerMeter && g.power > 30 * kFrameRise) {
                    g.setSize(176, 208);
                    phase = 5;
                }
                return true;
            case 5:
                // The running meter moves with the view: bottom right of the smaller view.
                if (g.getWidth() == 176 && g.state == GameState::kPowerMeter)
                    meterFollowed = g.meter.panel->getX() == toFixed(44 + 88 - 12) &&
                                    g.meter.panel->getY() == toFixed(208 - 108);
                // The meter was above 30 frame rises when the window changed. Waiting for 60 shows
                // that it keeps running through the change, and leaves frames in which its new
                // place can be seen.
                if (g.state == GameState::kPowerMeter && g.power > 60 * kFrameRise)
                    r.pressWhenIdle(5), phase = 6;
                return true;
            case 6:
                // The flight can be shown in the terrain view or on the map, so the resize is made
                // in whichever comes.
                if (g.state == GameState::kFlight || g.state == GameState::kMapFlight)
                    g.setSize(240, 320), phase = 7;
                return true;
            default:
                return !(g.strokes == 1 && aimingReady(g));
        }
    });
    Golf& g = run.game();
    EXPECT_TRUE(menuBack);
    EXPECT_TRUE(meterFollowed);
    EXPECT_EQ(g.getWidth(), 240);
    EXPECT_EQ(g.getHeight(), 320);
    EXPECT_EQ(g.view->getWidth(), 240);
    // 100 is the horizon of a 240 by 320 view, so nothing of the smaller sizes is left behind.
    EXPECT_EQ(g.view->horizon, 100);
    EXPECT_EQ(g.strokes, 1);
    EXPECT_EQ(g.aimLegend->getX(), toFixed(240 - g.aimLegend->getWidth() - 2));
}

TEST(GamePlay, RandomKeysTapsAndResizesNeverBreakTheGame) {
    GameRun run;
    uint32_t seed = 20261223;
    const int32_t keys[] = {GameKey::kLeft,
                            GameKey::kRight,
                            GameKey::kUp,
                            GameKey::kDown,
                            GameKey::kAction,
                            GameKey::kSoftKey2,
                            '0',
                            '1',
                            '2',
                            '3',
                            '4',
                            '5',
                            '6',
                            '7',
                            '8',
                            '9',
                            '#',
                            '*',
                            GameKey::kSpace,
                            GameKey::kLineFeed,
                            'x'};
    const int32_t sizes[][2] = {{240, 320}, {176, 208}, {320, 240}, {240, 160}, {480, 640}};
    int32_t states = 0;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        // The frame limit is what normally ends this run, as the callback otherwise returns true.
        if (r.frames() > 40000) return false;
        // A fixed seed and a linear congruential step give the same run every time, so a failure
        // can be repeated. The arithmetic is unsigned, where overflow simply wraps.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped
        // before choices are made with remainders.
        uint32_t v = seed >> 8;
        states |= 1 << int32_t(g.state);
        if (g.state == GameState::kMainMenu) {
            // Everything but leaving the program.
            if (g.mainMenu->hasParent()) r.pressWhenIdle(v & 1 ? 'N' : 'R');
            return true;
        }
        // The rarest event is tested first. In the other order a value divisible by 700 would
        // always be taken by the test for 4, and no resize would ever happen.
        if (v % 700 == 0) {
            const int32_t* size = sizes[(v >> 10) % 5];
            g.setSize(size[0], size[1]);
        } else if (v % 97 == 0) {
            // x runs from 1 to 240, never 0, and y from 0 to 319. The window may be smaller at the
            // time, so some taps fall outside it.
            g.setStylus(int32_t(v % 240) + 1, int32_t((v >> 12) % 320));
            r.press(GameKey::kAction);
        } else if (v % 4 == 0) {
            r.press(keys[(v >> 4) % (sizeof keys / sizeof keys[0])]);
        }
        return true;
    });
    Golf& g = run.game();
    // -1 means the program was still running when the frame limit was reached.
    EXPECT_EQ(run.exitStatus(), -1);
    EXPECT_GE(int32_t(g.state), 0);
    EXPECT_LE(int32_t(g.state), int32_t(GameState::kPutt));
    // The run went through aiming, the meter, a swing and a flight at least.
    for (GameState s : {GameState::kAiming, GameState::kPowerMeter, GameState::kFlight})
        EXPECT_TRUE(states & (1 << int32_t(s))) << int32_t(s);
    // The current hole's strokes may be back at 0 after a hole-out, so those already on the card
    // are added.
    EXPECT_GT(g.strokes + roundStrokes(g.card, 0), 0);
}

TEST(GamePlay, BackFromTheMapTheLegendOffersTheSwingAgain) {
    GameRun run;
    int32_t phase = 0;
    int32_t highlighted = 0;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        switch (phase) {
            case 0:
                if (startFromMenu(r, 'N')) phase = 1;
                return true;
            case 1:
                if (aimingReady(g)) r.press('7'), phase = 2;
                return true;
            case 2:
                // '9' leaves the map here, whereas during the aim it calls up the main menu, so it
                // must not go in before the state is kMap.
                if (g.state == GameState::kMap) r.pressWhenIdle('9'), phase = 3;
                return true;
            default:
                if (g.state != GameState::kAiming || !g.aimLegend->hasParent()) return true;
                // The tag is the item's key. Pressing '7' can leave its own item highlighted, so
                // finding '5' shows that the highlight was put back on the swing.
                highlighted = g.aimLegend->getSelection()->getTag();
                return false;
        }
    });
    EXPECT_EQ(highlighted, '5');
}

// Switching the sound or the figure before "Resume game" saves the record: it keeps the saved
// hole and total (and the reserved bytes), so the game can still be resumed where it was left.
TEST(GamePlay, SettingsSwitchBeforeResumeKeepsTheSavedGame) {
    // Hole index 4 and total 12, low byte first, then flags 0, a zero byte and four reserved bytes
    // with values that would show if they were cleared.
    GameRun run({4, 0, 12, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF});
    int32_t phase = 0;
    std::vector<uint8_t> saved;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (inMenu(g) && r.pressWhenIdle('S')) phase = 1;
            return true;
        }
        if (phase == 1) {
            // Both conditions are needed: the mute flag shows that the switch was made, and the
            // empty queue that its key is finished with, so the file is read after the save.
            if (g.muted && g.queuedKeys() == 0) {
                saved = r.settingsFile();
                phase = 2;
            }
            return true;
        }
        if (inMenu(g) && g.queuedKeys() == 0) r.pressWhenIdle('R');
        return !aimingReady(g);
    });
    // Byte 4 alone differs from the record at the start, 1 for muted. A save from the game's own
    // fresh state would have put 0 in the hole and total.
    EXPECT_EQ(saved, (std::vector<uint8_t>{4, 0, 12, 0, 1, 0, 0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(run.game().holeIndex, 4);
    EXPECT_EQ(roundStrokes(run.game().card, 0), 12);
}

// The HUD arrow shows the wind as the player sees it: up is the camera's heading in the terrain
// view and north on the map; it follows the camera as it pivots.
TEST(GamePlay, WindArrowShowsTheWindFromTheCamera) {
    GameRun run;
    struct Case {
        int32_t wind, camera;
        GameState state;
        int32_t arrow;
    } cases[] = {
        {0x2000, 0, GameState::kAiming, 0x2000},       // east wind, facing north: to the right
        {0x2000, 0x2000, GameState::kAiming, 0},       // facing east: straight ahead
        {0, 0x2000, GameState::kAiming, 0x6000},       // north wind, facing east: to the left
        {0x4000, 0x6000, GameState::kAiming, 0x6000},  // south wind, facing west: to the left
        {0x2000, 0x2000, GameState::kMap, 0x2000},     // the map: north up
    };
    std::vector<int32_t> shown;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (!startFromMenu(r, 'N')) return true;
        // The game's fields are set by hand and the arrow updated directly, so all cases run
        // within one callback and no frame can change the wind or camera in between.
        for (const Case& c : cases) {
            g.windDirection = c.wind;
            g.view->setHeading(c.camera);
            g.state = c.state;
            g.updateWindArrow();
            // The arrow's heading is kept in the sprite's spare field. In the terrain view it is
            // the wind less the camera's heading, wrapped to 0x8000: 0 - 0x2000 becomes 0x6000. On
            // the map the camera is left out.
            shown.push_back(g.hud.windArrow->spare);
        }
        // The last case leaves the state at kMap, so the aiming state is put back before the game
        // gets control again.
        g.state = GameState::kAiming;
        return false;
    });
    // An equal count makes the indexing of both lists below valid, and fails the test if the cases
    // never ran.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].arrow) << i;
}
