// The round's panels as a player sees them: where they stand on screen and what a tap reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/layout.h"
#include "game/scorecard.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
std::vector<uint8_t> recordsFile(const Scorecard& card) {
    auto bytes = RecordsFile::encode({card, Records{}});
    return {bytes.begin(), bytes.end()};
}

bool shows(const Ref<Vsprite>& sprite, const std::string& text) {
    for (Ref<Vsprite> c = sprite->getFirstChild(); c; c = c->nextSibling) {
        if (Vtext* t = dynamic_cast<Vtext*>(c.get()))
            if (textOf(Ref<Vtext>(t)) == text) return true;
        if (shows(c, text)) return true;
    }
    return false;
}

// Menu rows a finger tall, as the shell sets them for a touch screen, while in scope.
struct TouchRows {
    explicit TouchRows(bool touch) { setMenuRowHeight(touch ? touchRowHeight(2) : 0); }
    ~TouchRows() { setMenuRowHeight(0); }
};
}  // namespace

// The hand-over to the next player lies on the screen with its lines, below the HUD, the key
// list and the player's name, on the handhelds and on phones upright and on their side.
TEST(Panels, HandOverFitsBelowTheHud) {
    struct Case {
        int32_t w, h;
        bool touch;
    };
    for (Case c : {Case{176, 208, false}, Case{240, 320, false}, Case{320, 240, false},
                   Case{180, 320, true}, Case{320, 180, true}}) {
        std::string tag = std::to_string(c.w) + "x" + std::to_string(c.h);
        TouchRows rows(c.touch);
        Scorecard card = newRound(2);
        card = recordHole(recordHole(card, 3), 4);
        card = recordHole(card, 3);  // hole 2: player 2's turn
        GameRun run(settingsRecord(settingsHole(card), settingsTotal(card)));
        run.putFile(RecordsFile::kFileName, recordsFile(card));
        Rect panel{};
        std::vector<Rect> lines;
        int32_t above = 0;
        run.play(c.w, c.h, [&](GameRun& r) {
            Golf& g = r.game();
            const Ref<Vsprite>& hand = g.roundPanels.handOverPanel;
            if (hand && hand->hasParent()) {
                panel = hand->box;
                for (Ref<Vsprite> l = hand->getFirstChild(); l; l = l->nextSibling)
                    lines.push_back(l->box);
                for (const Ref<Vsprite>& s : {Ref<Vsprite>(g.aimLegend), g.hud.panel,
                                              Ref<Vsprite>(g.roundPanels.playerLabel)})
                    if (s->hasParent()) above = std::max(above, s->box.y1);
                return false;
            }
            if (inMenu(g)) r.pressWhenIdle('R');
            return !aimingReady(g);
        });
        ASSERT_FALSE(lines.empty()) << tag;
        EXPECT_GE(panel.x0, 0) << tag;
        EXPECT_LE(panel.x1, c.w) << tag;
        EXPECT_GE(panel.y0, above) << tag;
        EXPECT_LE(panel.y1, c.h) << tag;
        for (const Rect& line : lines) {
            EXPECT_GT(line.x0, panel.x0) << tag;
            EXPECT_LT(line.x1, panel.x1) << tag;
            EXPECT_GE(line.y0, panel.y0) << tag;
            EXPECT_LE(line.y1, panel.y1) << tag;
        }
    }
}

// On a touch screen the score panel's card line is a menu row tall for the thumb: a tap just
// above its words shows the card; without touch the same tap goes on.
TEST(Panels, CardLineTakesAFingerTallTapOnTouch) {
    for (bool touch : {true, false}) {
        TouchRows rows(touch);
        Scorecard card = newRound(1);
        for (int32_t h = 0; h < 17; ++h) card = recordHole(card, 3);
        GameRun run(settingsRecord(settingsHole(card), settingsTotal(card)));
        run.putFile(RecordsFile::kFileName, recordsFile(card));
        int32_t phase = 0;
        bool cardShown = false;
        run.play(180, 320, [&](GameRun& r) {
            Golf& g = r.game();
            if (phase == 0) {
                if (inMenu(g)) r.pressWhenIdle('R');
                if (g.state != GameState::kHoleOver) return r.autoplay();
                const Rect& line = g.scorePanel.cardLine->box;
                r.tap((line.x0 + line.x1) / 2, line.y0 - 3);
                phase = 1;
                return true;
            }
            if (g.queuedKeys() > 0) return true;
            cardShown = shows(Ref<Vsprite>(&g), "Scorecard");
            return false;
        });
        EXPECT_EQ(cardShown, touch);
    }
}
