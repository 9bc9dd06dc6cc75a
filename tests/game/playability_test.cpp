// Every hole of the real course can be played: with no wind, the computer player (which
// chooses club, power and aim by trying shots with the game's own physics) holes out in at
// most five strokes, penalties included.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/game_harness.h"

TEST(Course, EveryHoleIsHoleableInFiveStrokesWithoutWind) {
    GameRun run;
    std::vector<int32_t> strokes;
    GameState lastState = GameState::kTitle;
    run.play(240, 320, [&](GameRun& r) {
        Golf& game = r.game();
        // No wind: the strength only changes while aiming or on the map, never between this
        // sleep and the hit.
        game.windStrength = 0;
        game.windStrengthTarget = 0;
        if (game.state == GameState::kHoleOver && lastState != GameState::kHoleOver)
            strokes.push_back(game.strokes);
        lastState = game.state;
        return strokes.size() < 18 && r.autoplay();
    });
    ASSERT_EQ(strokes.size(), 18u);
    for (size_t hole = 0; hole < strokes.size(); ++hole)
        EXPECT_LE(strokes[hole], 5) << "hole " << hole + 1;
}
