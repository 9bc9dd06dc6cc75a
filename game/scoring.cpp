// The end of a hole: the score against par 3, the announcement, and moving on.
#include "game/golf.h"
#include "game/rules.h"
#include "game/tables.h"
#include "text/text.h"

// Shows the result first and moves on afterwards: the title and "Hole n" line need the index of
// the hole just played, so it is raised only after the repaint.
void Golf::finishHole() {
    state = GameState::kHoleOver;
    scoreTitle->setText(lit(holeTitle(strokes, holeIndex)));
    scoreTitle->setPosition((scorePanel->getWidth() - scoreTitle->getWidth()) >> 1, 0);

    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("Hole "))->append(holeIndex + 1);
    // Two strokes print "-1", five print "+2", and par itself takes the else branch as "+0".
    if (strokes < kPar)
        line->append(lit(": -"))->append(kPar - strokes);
    else
        line->append(lit(": +"))->append(strokes - kPar);
    holeResultText->setText(line->toString());

    strokesField->setNumber(strokes);
    totalStrokes += strokes;
    totalField->setNumber(totalStrokes);
    addCentred(scorePanel);
    repaint();

    // Must come before saveSettings, so that the record names the next hole. After index 17 the
    // hole and total both return to 0, and a later resume begins a fresh round.
    holeIndex += 1;
    if (holeIndex == kHoleCount) {
        holeIndex = 0;
        totalStrokes = 0;
    }
    saveSettings();
    playSoundEffect(lit("music"));
}
