// Whole rounds in process: the card and records kept over holes, a water penalty and the round's
// end, the card from the score panel and the menu, the question before a new game and the
// browser's Exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/scorecard.h"
#include "png/png_file.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
std::vector<uint8_t> recordsFile(const Scorecard& card, const Records& records) {
    auto bytes = RecordsFile::encode({card, records});
    return {bytes.begin(), bytes.end()};
}

bool savedRecords(const GameRun& run, RecordsFile::Contents& contents) {
    std::vector<uint8_t> bytes = run.fileBytes(RecordsFile::kFileName);
    return RecordsFile::decode(bytes.data(), int32_t(bytes.size()), contents);
}

Scorecard threes(int32_t holes) {
    Scorecard card = newRound(1);
    for (int32_t h = 0; h < holes; ++h) card = recordHole(card, kPar);
    return card;
}

// Every text shown in the tree, in drawing order.
void textsIn(const Ref<Vsprite>& sprite, std::vector<std::string>& texts) {
    for (Ref<Vsprite> c = sprite->getFirstChild(); c; c = c->nextSibling) {
        if (Vtext* t = dynamic_cast<Vtext*>(c.get())) texts.push_back(textOf(Ref<Vtext>(t)));
        textsIn(c, texts);
    }
}

bool shows(Golf& g, const std::string& text) {
    std::vector<std::string> texts;
    textsIn(Ref<Vsprite>(&g), texts);
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

int32_t fieldNumber(const Ref<Vtext>& field) {
    int32_t n = 0;
    for (int32_t i = 0; i < field->getFieldLength(); ++i) {
        int32_t c = field->getFieldChar(i);
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    }
    return n;
}

// The last child of the game: the panel drawn over everything else.
Ref<Vsprite> topmost(Golf& g) {
    Ref<Vsprite> last;
    for (Ref<Vsprite> c = g.getFirstChild(); c; c = c->nextSibling) last = c;
    return last;
}

// With GREENHOP_SHOTS set to a folder, the frame as it is now goes there, to look at.
void keepShot(Golf& g, const std::string& name) {
    const char* folder = std::getenv("GREENHOP_SHOTS");
    if (!folder) return;
    g.repaint();
    writePng(std::string(folder) + "/" + name,
             reinterpret_cast<const uint32_t*>(g.frameBuffer.data()), g.getWidth(), g.getHeight(),
             false);
}
}  // namespace

namespace {
// A card of `players` with the first `holes` holes played, player p taking base + p strokes.
Scorecard severalPlayed(int32_t players, int32_t holes, int32_t turn = 0) {
    Scorecard card = newRound(players);
    for (int32_t h = 0; h < holes; ++h)
        for (int32_t p = 0; p < players; ++p) card = recordHole(card, 3 + p % 2 - p / 2);
    for (int32_t p = 0; p < turn; ++p) card = recordHole(card, 3);
    return card;
}
}  // namespace

// Hole 2 played into the water (a stroke and a penalty) and holed out: the card, the records and
// both files say so, and the next start resumes from them.
TEST(Round, CardAfterAWaterPenaltyIsSavedBesideTheSettings) {
    Records before;
    before.bestHole[1] = 30;  // beaten whatever the hole takes
    before.bestRound = 70;
    GameRun run(settingsRecord(1, 3));
    run.putFile(RecordsFile::kFileName, recordsFile(threes(1), before));
    WaterPutt putt;
    int32_t holeStrokes = 0, totalShown = -1;
    bool sank = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        switch (putt.phase) {
            case WaterPutt::kNotStarted:
                if (!startFromMenu(r, 'R')) return true;
                return putt.step(r);
            case WaterPutt::kSettingUp:
                return putt.step(r);
            default:
                if (g.state == GameState::kWater) sank = true;
                if (g.state == GameState::kHoleOver && holeStrokes == 0) {
                    holeStrokes = g.strokes;
                    totalShown = fieldNumber(g.scorePanel.totalField);
                }
                if (holeStrokes > 0 && g.holeIndex == 2 && aimingReady(g)) return false;
                return r.autoplay();
        }
    });
    Golf& g = run.game();
    ASSERT_TRUE(sank);
    ASSERT_GE(holeStrokes, 3);  // the putt, its penalty and at least one more
    EXPECT_EQ(g.card.strokes[0][0], 3);
    EXPECT_EQ(g.card.strokes[0][1], holeStrokes);
    EXPECT_EQ(roundStrokes(g.card, 0), 3 + holeStrokes);
    EXPECT_EQ(strokesOverPar(g.card, 0), holeStrokes - kPar);
    EXPECT_EQ(totalShown, 3 + holeStrokes);
    EXPECT_EQ(g.card.betterThanEver[0], 1u << 1);

    RecordsFile::Contents saved;
    ASSERT_TRUE(savedRecords(run, saved));
    EXPECT_EQ(saved.card, g.card);
    EXPECT_EQ(saved.records.bestHole[1], holeStrokes);
    EXPECT_EQ(saved.records.bestRound, 70);
    EXPECT_EQ(run.settingsFile(),
              settingsRecord(2, 3 + holeStrokes, 0));  // the reserved bytes kept as read
}

// The last hole keeps its "Game Over" title and adds the round's summary; the card comes up from
// the panel by its key and by a tap on its line; then the title offers a new round.
TEST(Round, LastHoleShowsTheSummaryAndTheCardByKeyAndTap) {
    Records before;
    before.bestRound = 50;
    before.bestHole[17] = 9;
    GameRun run(settingsRecord(17, 51));
    run.putFile(RecordsFile::kFileName, recordsFile(threes(17), before));
    int32_t phase = 0, strokes = 0;
    bool cardByKey = false, cardByTap = false;
    std::string choiceAfter;
    std::vector<std::string> panelTexts;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0) {
            if (inMenu(g)) r.pressWhenIdle('R');
            if (g.state != GameState::kHoleOver) return r.autoplay();
            strokes = g.strokes;
            textsIn(g.scorePanel.panel, panelTexts);
            keepShot(g, "game-over.png");
            r.press(ScorePanel::kCardKey);
            phase = 1;
            return true;
        }
        if (phase == 1) {  // inside the card's own loop
            cardByKey = shows(g, "Scorecard") && topmost(g) != g.scorePanel.panel;
            keepShot(g, "card-summary.png");
            r.press(GameKey::kAction);
            phase = 2;
            return true;
        }
        if (phase == 2) {
            if (g.queuedKeys() > 0 || topmost(g) != g.scorePanel.panel) return true;
            const auto& line = g.scorePanel.cardLine->box;
            r.tap((line.x0 + line.x1) / 2, (line.y0 + line.y1) / 2);
            phase = 3;
            return true;
        }
        if (phase == 3) {
            cardByTap = shows(g, "Scorecard") && topmost(g) != g.scorePanel.panel;
            r.press(GameKey::kAction);
            phase = 4;
            return true;
        }
        if (phase == 4) {
            if (g.queuedKeys() == 0 && topmost(g) == g.scorePanel.panel) r.press(GameKey::kAction);
            if (!inMenu(g)) return true;
            choiceAfter = textOf(staticRef<Vtext>(g.mainMenu->getSelection()));
            return false;
        }
        return false;
    });
    Golf& g = run.game();
    ASSERT_GT(strokes, 0);
    int32_t total = 51 + strokes;
    ASSERT_GE(panelTexts.size(), 4u);
    EXPECT_EQ(panelTexts[0], "Game Over");
    auto has = [&](const std::string& text) {
        for (const std::string& t : panelTexts)
            if (t == text) return true;
        return false;
    };
    char line[32];
    if (total == 54)
        std::snprintf(line, sizeof line, "Par 54: E");
    else
        std::snprintf(line, sizeof line, "Par 54: %+d", total - 54);
    EXPECT_TRUE(has(line)) << total;
    EXPECT_TRUE(has("Best round: 50"));
    EXPECT_EQ(has("Best ever on 1 hole"), strokes < 9);
    EXPECT_TRUE(cardByKey);
    EXPECT_TRUE(cardByTap);
    EXPECT_EQ(choiceAfter, "New game");

    EXPECT_TRUE(roundOver(g.card));
    RecordsFile::Contents saved;
    ASSERT_TRUE(savedRecords(run, saved));
    EXPECT_EQ(saved.card.strokes[0][17], strokes);
    EXPECT_EQ(saved.records.bestRound, 50);
    EXPECT_EQ(saved.records.bestHole[17], std::min(strokes, 9));
    EXPECT_EQ(run.settingsFile(), settingsRecord(0, 0));
}

// "New game" over a round in progress asks first: the action key and Escape keep the round,
// choosing "New game" starts one; the menu's "Scorecard" shows the card kept.
TEST(Round, NewGameDuringARoundAsksFirstAndKeepsItByDefault) {
    GameRun run(settingsRecord(4, 12));
    run.putFile(RecordsFile::kFileName, recordsFile(threes(4), Records{}));
    int32_t phase = 0;
    std::string defaultChoice;
    bool cardShown = false;
    std::vector<int32_t> holesAfterKeeping;
    const int32_t keepers[] = {GameKey::kAction, GameKey::kEscape};
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (g.queuedKeys() > 0) return true;
        bool asking = g.roundPanels.questionPanel->hasParent();
        if (phase < 2) {  // asked, then kept by a keeper
            if (inMenu(g)) {
                r.press('N');
            } else if (asking) {
                if (phase == 0)
                    defaultChoice =
                        textOf(staticRef<Vtext>(g.roundPanels.question->getSelection()));
                r.press(keepers[phase]);
                holesAfterKeeping.push_back(-1);
                ++phase;
            }
            return true;
        }
        if (phase == 2) {
            if (!inMenu(g)) return true;
            holesAfterKeeping.back() = g.card.nextHole;
            r.press('C');
            phase = 3;
            return true;
        }
        if (phase == 3) {
            cardShown = shows(g, "Scorecard") && shows(g, "Total 12 (E)");
            r.press(GameKey::kAction);
            phase = 4;
            return true;
        }
        if (phase == 4) {
            if (inMenu(g)) r.press('N');
            if (asking) r.press(GameKey::kDown), r.press(GameKey::kAction), phase = 5;
            return true;
        }
        return !aimingReady(g);
    });
    Golf& g = run.game();
    EXPECT_EQ(defaultChoice, "Keep this round");
    EXPECT_EQ(holesAfterKeeping.back(), 4);
    EXPECT_TRUE(cardShown);
    EXPECT_EQ(g.holeIndex, 0);
    EXPECT_EQ(g.card, newRound(1));
    EXPECT_FALSE(g.roundPanels.questionPanel->hasParent());
}

// A damaged records file is ignored: the round resumes from the settings file, which stays as
// it was, and the next hole's end writes a whole records file again.
TEST(Round, DamagedRecordsFileIsIgnoredAndReplaced) {
    std::vector<uint8_t> damaged = recordsFile(threes(4), Records{40, {}});
    damaged[30] ^= 1;
    GameRun run(settingsRecord(4, 13));
    run.putFile(RecordsFile::kFileName, damaged);
    std::vector<uint8_t> settingsAtStart;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (settingsAtStart.empty() && inMenu(g)) settingsAtStart = r.settingsFile();
        if (inMenu(g)) r.pressWhenIdle('R');
        if (g.holeIndex == 5 && aimingReady(g)) return false;
        return r.autoplay();
    });
    Golf& g = run.game();
    EXPECT_EQ(settingsAtStart, settingsRecord(4, 13));
    EXPECT_EQ(g.card.carried, 13);
    EXPECT_EQ(g.records.bestRound, 0);  // the damaged file's 40 is not taken
    RecordsFile::Contents saved;
    ASSERT_TRUE(savedRecords(run, saved));
    EXPECT_EQ(saved.card, g.card);
    EXPECT_EQ(roundStrokes(saved.card, 0), 13 + saved.card.strokes[0][4]);
}

// Where the program cannot end itself (a browser page), Exit and Escape in the menu go back to
// the title with the round kept; over a hole the hole is left.
TEST(Round, ExitInABrowserReturnsToTheTitle) {
    GameRun run(settingsRecord(2, 7));
    run.setCanExit(false);
    int32_t phase = 0;
    bool titleAgain = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (g.queuedKeys() > 0) return true;
        switch (phase) {
            case 0:
                if (startFromMenu(r, 'R')) r.press(GameKey::kEscape), phase = 1;
                return true;
            case 1:
                if (inMenu(g)) r.press(GameKey::kEscape), phase = 2;
                return true;
            case 2:
                if (!inMenu(g) || !g.titlePicture) return true;
                titleAgain = !g.view->hasParent();
                r.press('E');
                phase = 3;
                return true;
            case 3:
                if (inMenu(g)) r.press('R'), phase = 4;
                return true;
            default:
                return !aimingReady(g);
        }
    });
    Golf& g = run.game();
    EXPECT_EQ(run.exitStatus(), -1);
    EXPECT_TRUE(titleAgain);
    EXPECT_EQ(g.holeIndex, 2);
    EXPECT_EQ(roundStrokes(g.card, 0), 7);
}

// The panels fit each handheld layout: the last hole's panel with every summary line, the card
// with a two-digit hole and a mark, and the card of four players.
TEST(Round, PanelsFitEveryLayout) {
    struct Size {
        int32_t w, h;
    };
    for (Size size : {Size{176, 208}, Size{240, 320}, Size{320, 240}}) {
        Scorecard card = threes(17);
        card.strokes[0][3] = 12;
        card.strokes[0][4] = 1;
        card.betterThanEver[0] = 1u << 4;
        GameRun run(settingsRecord(17, roundStrokes(card, 0)));
        run.putFile(RecordsFile::kFileName, recordsFile(card, Records{40, {}}));
        Rect panel{}, shown{}, four{};
        int32_t phase = 0;
        std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        run.play(size.w, size.h, [&](GameRun& r) {
            Golf& g = r.game();
            if (phase == 0) {
                if (inMenu(g)) r.pressWhenIdle('R');
                if (g.state != GameState::kHoleOver) return r.autoplay();
                panel = g.scorePanel.panel->box;
                keepShot(g, "panel-" + tag + ".png");
                r.press(ScorePanel::kCardKey);
                phase = 1;
                return true;
            }
            if (phase == 1) {
                shown = topmost(g)->box;
                keepShot(g, "card-" + tag + ".png");
                r.press(GameKey::kAction);
                g.card = severalPlayed(4, 12, 2);
                phase = 2;
                return true;
            }
            if (phase == 2) {
                if (g.queuedKeys() == 0 && topmost(g) == g.scorePanel.panel)
                    r.press(ScorePanel::kCardKey), phase = 3;
                return true;
            }
            four = topmost(g)->box;
            keepShot(g, "four-" + tag + ".png");
            return false;
        });
        for (Rect box : {panel, shown, four}) {
            EXPECT_GE(box.x0, 0) << tag;
            EXPECT_GE(box.y0, 0) << tag;
            EXPECT_LE(box.x1, size.w) << tag;
            EXPECT_LE(box.y1, size.h) << tag;
        }
    }
}

// Three players finish the round on hole 18: each is handed the device in turn with their own
// figure, the last panel ranks them, and no record changes.
TEST(Round, ThreePlayersTakeTurnsAndTheRoundEndsRanked) {
    Scorecard card = severalPlayed(3, 17);  // 3, 4 and 2 strokes a hole
    Records before;
    before.bestRound = 40;
    GameRun run(settingsRecord(17, roundStrokes(card, 0), 2));  // the female figure first
    run.putFile(RecordsFile::kFileName, recordsFile(card, before));
    std::vector<int32_t> handedTo, playedBy, figures;
    std::vector<std::string> panelTexts;
    bool handOverShown = false;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        bool handing = g.roundPanels.handOverPanel && g.roundPanels.handOverPanel->hasParent();
        if (handing && !handOverShown) {
            keepShot(g, "hand-over.png");
            handedTo.push_back(g.card.turn);
        }
        handOverShown = handing;
        if (aimingReady(g) && (playedBy.empty() || playedBy.back() != g.currentPlayer())) {
            playedBy.push_back(g.currentPlayer());
            figures.push_back(g.playerFigure());
        }
        if (g.state == GameState::kHoleOver && roundOver(g.card)) {
            textsIn(g.scorePanel.panel, panelTexts);
            keepShot(g, "ranking.png");
            return false;
        }
        if (inMenu(g)) return r.pressWhenIdle('R'), true;
        return r.autoplay();
    });
    Golf& g = run.game();
    EXPECT_EQ(handedTo, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(playedBy, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(figures, (std::vector<int32_t>{Picture::kFemaleGolfer, Picture::kMaleGolfer,
                                             Picture::kFemaleGolfer}));
    ASSERT_FALSE(panelTexts.empty());
    EXPECT_EQ(panelTexts[0], "Game Over");
    std::array<int32_t, kMaxPlayers> order = ranking(g.card);
    int32_t shown = 0;
    for (const std::string& t : panelTexts) {
        std::string expected =
            std::to_string(shown + 1) + ". P" + std::to_string(order[size_t(shown)] + 1);
        if (t.rfind(expected, 0) == 0) ++shown;
    }
    EXPECT_EQ(shown, 3);
    for (int32_t p = 0; p < 3; ++p) EXPECT_GT(g.card.strokes[size_t(p)][17], 0);
    EXPECT_EQ(g.records, before);
    RecordsFile::Contents saved;
    ASSERT_TRUE(savedRecords(run, saved));
    EXPECT_EQ(saved.card, g.card);
    EXPECT_EQ(saved.records, before);
}

// A round saved in the middle of a hole's turns resumes with the next player on that hole.
TEST(Round, ResumeGoesOnWithThePlayerWhoseTurnItIs) {
    Scorecard card = severalPlayed(2, 3, 1);  // hole 4: player 1 has holed out
    GameRun run(settingsRecord(4, roundStrokes(card, 0)));
    run.putFile(RecordsFile::kFileName, recordsFile(card, Records{}));
    std::string handOver;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (g.roundPanels.handOverPanel && g.roundPanels.handOverPanel->hasParent() &&
            handOver.empty()) {
            std::vector<std::string> texts;
            textsIn(g.roundPanels.handOverPanel, texts);
            for (const std::string& t : texts) handOver += t + "|";
            r.press(GameKey::kAction);
        }
        if (inMenu(g)) r.pressWhenIdle('R');
        return !aimingReady(g);
    });
    Golf& g = run.game();
    EXPECT_EQ(handOver, "Player 2 - your turn|Hole 4|Press a key / tap to go on|");
    EXPECT_EQ(g.holeIndex, 3);
    EXPECT_EQ(g.currentPlayer(), 1);
    EXPECT_TRUE(g.roundPanels.playerLabel->hasParent());
    EXPECT_EQ(textOf(g.roundPanels.playerLabel), "Player 2");
    // The next new round is for as many players as the resumed one, as the menu says.
    EXPECT_EQ(g.playersChosen, 2);
    EXPECT_EQ(textOf(staticRef<Vtext>(g.playersItem)), "Players: 2");
}

// A practice hole, chosen on its screen, is played as often as wanted and touches neither the
// round in progress nor the records; "Resume game" then goes back to the round's hole.
TEST(Round, PracticeLeavesTheRoundAndTheRecordsAlone) {
    Records before;
    before.bestRound = 50;
    before.bestHole.fill(9);
    GameRun run(settingsRecord(4, 12));
    run.putFile(RecordsFile::kFileName, recordsFile(threes(4), before));
    const std::vector<uint8_t> settingsBefore = run.settingsFile();
    const std::vector<uint8_t> recordsBefore = run.fileBytes(RecordsFile::kFileName);
    int32_t phase = 0, practised = 0, tapsMade = 0;
    std::vector<int32_t> holesPractised;
    Scorecard cardDuring;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (g.queuedKeys() > 0) return true;
        if (phase == 0) {
            if (inMenu(g)) r.press('T');
            if (!g.roundPanels.practicePanel->hasParent()) return true;
            // Hole 8 by keys and taps: a tap right of the panel is Right, one left of it Left,
            // one on it plays.
            for (int32_t i = 0; i < 6; ++i) r.press(GameKey::kRight);
            phase = 1;
            return true;
        }
        if (phase == 1) {  // one tap a frame: the game keeps one stylus point
            const Rect& box = g.roundPanels.practicePanel->box;
            const StylusPoint taps[] = {{box.x1 + 1, box.y0},
                                        {box.x1 + 1, box.y0},
                                        {box.x0 - 1, box.y0},
                                        {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}};
            r.tap(taps[tapsMade].x, taps[tapsMade].y);
            if (++tapsMade == 4) phase = 2;
            return true;
        }
        if (phase == 2) {
            if (g.state == GameState::kHoleOver && holesPractised.size() == size_t(practised)) {
                holesPractised.push_back(g.holeIndex);
                cardDuring = g.card;
                ++practised;
            }
            if (practised == 2 && aimingReady(g)) {
                r.press(GameKey::kEscape);
                phase = 3;
                return true;
            }
            if (g.state == GameState::kMainMenu) return true;
            return r.autoplay();
        }
        if (phase == 3) {
            if (inMenu(g)) r.press('R'), phase = 4;
            return true;
        }
        return !aimingReady(g);
    });
    Golf& g = run.game();
    EXPECT_EQ(holesPractised, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(cardDuring, threes(4));
    EXPECT_EQ(g.records, before);
    EXPECT_EQ(run.settingsFile(), settingsBefore);
    EXPECT_EQ(run.fileBytes(RecordsFile::kFileName), recordsBefore);
    EXPECT_EQ(g.practiceHole, -1);
    EXPECT_EQ(g.holeIndex, 4);
}

// The highlight stays where the player put it when the menu is laid out again for a new size.
TEST(Round, MenuHighlightSurvivesAResize) {
    GameRun run;
    int32_t phase = 0;
    std::string after;
    run.play(240, 320, [&](GameRun& r) {
        Golf& g = r.game();
        if (phase == 0 && inMenu(g) && r.pressWhenIdle(GameKey::kDown)) phase = 1;
        if (phase == 1 && g.queuedKeys() == 0) {
            g.setSize(320, 240);
            phase = 2;
        } else if (phase == 2 && inMenu(g) && g.getWidth() == 320) {
            after = textOf(staticRef<Vtext>(g.mainMenu->getSelection()));
            return false;
        }
        return true;
    });
    EXPECT_EQ(after, "Resume game");
}
