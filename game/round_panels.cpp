#include "game/round_panels.h"

#include <algorithm>

#include "game/golf.h"
#include "game/score_panel.h"
#include "game/tables.h"
#include "text/font.h"
#include "text/menu.h"
#include "text/text.h"

void RoundPanels::build(uint32_t panelColour) {
    panelColour_ = panelColour;
    question = make<Vmenu>();
    question->addItem(lit("Keep this round"));
    question->addItem(lit("New game"));
    question->setFillColor(0);
    questionPanel = make<Vsprite>();
    questionPanel->setFillColor(panelColour);
    questionPanel->addTextBelowCentred(lit("A new game ends"));
    questionPanel->addTextBelowCentred(lit("this round."));
    questionPanel->addBelow(question);

    practicePanel = make<Vsprite>();
    practicePanel->setFillColor(panelColour);
    practiceText = staticRef<Vtext>(practicePanel->addTextBelow(practiceLine(kHoleCount - 1)));
    practicePanel->addTextBelow(lit("Arrows, 4, 6 or a tap"));
    practicePanel->addTextBelow(lit("left, right: hole"));
    practicePanel->addTextBelow(lit("5 or tap here: play"));
    practicePanel->addTextBelow(lit("9: back"));

    playerLabel = make<Vtext>(lit("Player 4"));
    playerLabel->setFillColor(panelColour);
}

void RoundPanels::buildHandOver(int32_t player, int32_t holeIndex, int32_t width, int32_t height) {
    // Children hold their parent: the last hand-over is taken apart to be freed.
    if (handOverPanel) handOverPanel->removeAllChildren();
    handOverPanel = make<Vsprite>();
    handOverPanel->setFillColor(panelColour_);
    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(playerName(player).get())->append(lit(" - your turn"));
    handOverPanel->addTextBelowCentred(line->toString());
    Ref<StringBuffer> hole = make<StringBuffer>();
    hole->append(lit("Hole "))->append(holeIndex + 1);
    handOverPanel->addTextBelowCentred(hole->toString());
    // The hint on two lines where one is wider than the screen (a phone upright).
    Ref<String> hint = lit("Press a key / tap to go on");
    if (make<Vtext>(hint)->getWidth() <= width) {
        handOverPanel->addTextBelowCentred(hint);
    } else {
        handOverPanel->addTextBelowCentred(lit("Press a key /"));
        handOverPanel->addTextBelowCentred(lit("tap to go on"));
    }
    // As wide as the screen and a band of it tall, the lines in its middle, so that it cannot
    // be missed on a phone.
    int32_t lines = handOverPanel->getHeight();
    handOverPanel->setSize(std::max(handOverPanel->getWidth(), width), std::max(lines + 4, height));
    int32_t top = (handOverPanel->getHeight() - lines) >> 1;
    for (Ref<Vsprite> c = handOverPanel->getFirstChild(); c; c = c->nextSibling)
        c->setPosition((handOverPanel->getWidth() - c->getWidth()) >> 1, (c->getY() >> 15) + top);
}

Ref<Vfont> RoundPanels::smallFont() {
    if (!smallFont_) {
        smallFont_ = make<Vfont>();
        smallFont_->load(lit(Golf::kSmallFontFile));
    }
    return smallFont_;
}
