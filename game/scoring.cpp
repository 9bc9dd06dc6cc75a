// The end of a hole: the score against par 3, the announcement, and moving on.
#include <bit>

#include "game/golf.h"
#include "game/rules.h"
#include "game/tables.h"
#include "text/text.h"

void Golf::finishHole() {
    state = GameState::kHoleOver;
    HoleShown shown;
    shown.holeIndex = holeIndex;
    shown.strokes = strokes;
    const int32_t player = currentPlayer();
    RoundSummary summary;
    const bool practising = practiceHole >= 0, alone = card.players == 1;
    if (practising) {
        // A practice hole goes on no card and into no record.
        shown.total = strokes;
    } else {
        // Records are a golfer's own: rounds of one player only. Strokes that beat a hole's
        // best ever are marked on the card.
        int32_t hole = card.nextHole;
        if (alone) {
            if (beatsHoleBest(records, hole, strokes)) card.betterThanEver[0] |= 1u << hole;
            records = recordHoleBest(records, hole, strokes);
        }
        card = recordHole(card, strokes);
        shown.total = roundStrokes(card, player);
        shown.gameOver = roundOver(card);
        if (card.players > 1) shown.player = player;
        if (shown.gameOver && alone) {
            summary.total = roundStrokes(card, 0);
            summary.overPar = strokesOverPar(card, 0);
            summary.bestBefore = records.bestRound;
            summary.betterHoles = std::popcount(card.betterThanEver[0]);
            records = recordRound(records, summary.total);
        }
    }
    scorePanel.showHole(shown, shown.gameOver && alone ? &summary : nullptr,
                        shown.gameOver && !alone ? &card : nullptr);
    addCentred(scorePanel.panel);
    repaint();

    if (!practising) {
        holeIndex = roundOver(card) ? 0 : card.nextHole;
        saveSettings();
        saveRecords();
    }
    playSoundEffect(lit("music"));
}
