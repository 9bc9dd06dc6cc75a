// The panel between holes and the scorecard: their sprites, and how each is filled from the
// card and the records. The game owns one ScorePanel and asks it to show the hole just finished,
// or the card.
#pragma once

#include <cstdint>

#include "game/scorecard.h"
#include "runtime/object.h"
#include "runtime/string.h"

class Vsprite;
class Vtext;

// What the end of a round adds to the panel: the round against par, the best round before this
// one, and how many holes beat their best ever.
struct RoundSummary {
    int32_t total = 0;
    int32_t overPar = 0;
    int32_t bestBefore = 0;  // 0 when no round had been finished
    int32_t betterHoles = 0;
};

// The hole just finished, as the panel tells it.
struct HoleShown {
    int32_t holeIndex = 0;
    int32_t strokes = 0;
    int32_t total = 0;      // the player's strokes in the round so far
    bool gameOver = false;  // the round's last hole-out
    int32_t player = -1;    // named on the panel in a round of several; -1 for none
};

class ScorePanel {
  public:
    // The key that shows the card from the panel between holes.
    static constexpr int32_t kCardKey = '1';

    // The panel of a hole; at the end of a round the summary of one player or the ranking of
    // several (`ranked`) follows.
    void showHole(const HoleShown& hole, const RoundSummary* summary, const Scorecard* ranked);
    // Whether a tap at (x, y) lies on the panel's line that calls the card up.
    bool cardLineHolds(int32_t x, int32_t y) const;

    Ref<Vsprite> panel;
    Ref<Vtext> title;
    Ref<Vtext> holeResult;
    Ref<Vtext> strokesField;
    Ref<Vtext> totalField;
    Ref<Vsprite> cardLine;
};

// "Player 2".
Ref<String> playerName(int32_t player);
// The practice screen's hole: "Practice hole 7".
Ref<String> practiceLine(int32_t holeIndex);

// The scorecard of the round as a new panel: for each nine a row of holes, of par and one for
// each player, then Out, In and the total against par; the holes that beat their best ever are
// drawn in gold.
Ref<Vsprite> makeCardPanel(const Scorecard& card);
