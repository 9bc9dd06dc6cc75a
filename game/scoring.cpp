// The end of a hole: the score against par 3, the announcement, and moving on.
#include <bit>

#include "game/golf.h"
#include "game/rules.h"
#include "game/tables.h"
#include "text/text.h"

void Golf::finishHole() {
    state = GameState::kHoleOver;
    // Records count a player's own holes and rounds; strokes that beat a hole's best ever are
    // marked on the card.
    int32_t hole = card.nextHole;
    if (beatsHoleBest(records, hole, strokes)) card.betterThanEver[0] |= 1u << hole;
    records = recordHoleBest(records, hole, strokes);
    card = recordHole(card, strokes);
    RoundSummary summary;
    if (roundOver(card)) {
        summary.total = roundStrokes(card, 0);
        summary.overPar = strokesOverPar(card, 0);
        summary.bestBefore = records.bestRound;
        summary.betterHoles = std::popcount(card.betterThanEver[0]);
        records = recordRound(records, summary.total);
    }
    scorePanel.showHole(holeIndex, strokes, roundStrokes(card, 0),
                        roundOver(card) ? &summary : nullptr);
    addCentred(scorePanel.panel);
    repaint();

    holeIndex = settingsHole(card);
    saveSettings();
    saveRecords();
    playSoundEffect(lit("music"));
}
