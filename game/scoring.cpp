// The end of a hole: the score against par 3, the announcement, and moving on.
#include "game/golf.h"
#include "game/tables.h"
#include "text/text.h"

namespace {
const char* titleFor(int32_t strokes, int32_t holeIndex) {
    if (holeIndex == kHoleCount - 1) return "Game Over";
    switch (strokes) {
        case 1: return "Eagle!";
        case 2: return "Birdie!";
        case 3: return "Par";
        default: return "Score";
    }
}
}  // namespace

void Golf::finishHole() {
    state = GameState::kHoleOver;
    scoreTitle->setText(lit(titleFor(strokes, holeIndex)));
    scoreTitle->setPosition((scorePanel->getWidth() - scoreTitle->getWidth()) >> 1, 0);

    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("Hole "))->append(holeIndex + 1);
    if (strokes < 3) line->append(lit(": -"))->append(3 - strokes);
    else line->append(lit(": +"))->append(strokes - 3);
    holeResultText->setText(line->toString());

    strokesField->setNumber(strokes);
    totalStrokes += strokes;
    totalField->setNumber(totalStrokes);
    addCentred(scorePanel);
    repaint();

    holeIndex += 1;
    if (holeIndex == kHoleCount) {
        holeIndex = 0;
        totalStrokes = 0;
    }
    saveSettings();
    playSoundEffect(lit("music"));
}
