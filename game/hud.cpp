// The HUD and its lines, the command panel beside it, the drifting wind and applying a new view
// size.
#include "game/hud.h"

#include <algorithm>

#include "game/golf.h"
#include "game/rules.h"
#include "runtime/stream.h"
#include "terrain/terrain_view.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/polygon.h"
#include "vector/swf.h"

namespace {
constexpr int32_t kArrowSize = 24;
constexpr int32_t kResultGap = 2;  // between the panel and the result line

Ref<Vtext> asText(const Ref<Vsprite>& sprite) {
    return staticRef<Vtext>(sprite);
}

// The width a text would take in the default font, with a field of n characters.
int32_t widthOf(const char* text, int32_t n) {
    Ref<Vtext> probe = make<Vtext>(lit(text));
    if (n > 0) probe->setFieldWidth(n);
    return probe->getWidth();
}
}  // namespace

Hud::Hud() = default;
Hud::~Hud() = default;

void Hud::build(bool smallScreen, uint32_t panelColour) {
    smallScreen_ = smallScreen;
    root = make<Vsprite>();
    root->setPosition(2, 2);
    panel = make<Vsprite>();
    panel->setFillColor(panelColour);
    root->appendChild(panel);
    holeLabel = asText(panel->addFieldBelow(lit("Hole "), 2));
    shotLabel = asText(panel->addFieldBelow(lit("Shot "), 2));
    distanceLabel = asText(panel->addFieldBelow(lit("Yards "), 3));
    clubLabel = asText(panel->addTextBelow(lit("PT-100")));
    windLabel = asText(panel->addFieldBelow(lit("Wind "), 2));
    parLabel = make<Vtext>(lit("E"));
    panel->appendChild(parLabel);
    // Wide enough for the longest each line can read: inches, and a hole with a two-digit score.
    int32_t margin = layoutMargin();
    int32_t widest = std::max(widthOf("Inches ", 3),
                              holeLabel->getWidth() + widthOf(" ", 0) + widthOf("+00", 0));
    panel->setSize(std::max(panel->getWidth(), widest + 2 * margin), panel->getHeight());

    windArrow = make<Vpolyn>();
    windArrow->spare = 0x4000;
    arrowReader = make<Vswf>();
    windArrow->setSize(kArrowSize, kArrowSize);
    panel->appendChild(windArrow);

    resultPanel = make<Vsprite>();
    resultPanel->setFillColor(panelColour);
    resultText = make<Vtext>(lit(""));
    resultPanel->appendChild(resultText);
    layout();
}

void Hud::layout() {
    int32_t margin = layoutMargin();
    parLabel->setPosition(panel->getWidth() - margin - parLabel->getWidth(),
                          holeLabel->getY() >> 15);
    Fixed arrowX = windLabel->getX() + toFixed(windLabel->getWidth() - 10);
    Fixed arrowY = windLabel->getY() - toFixed(smallScreen_ ? 8 : 6);
    windArrow->setPositionFixed(arrowX, arrowY);
    resultText->setPosition(margin, 0);
    resultPanel->setSize(resultText->getWidth() + 2 * margin, resultText->getHeight());
    resultPanel->setPosition(0, panel->getHeight() + kResultGap);
}

int32_t Hud::bottom() const {
    int32_t y = (root->getY() >> 15) + panel->getHeight();
    if (resultPanel->hasParent()) y += kResultGap + resultPanel->getHeight();
    return y;
}

void Hud::showHole(int32_t hole, int32_t strokesOverPar) {
    holeLabel->setNumber(hole);
    parLabel->setText(toParText(strokesOverPar));
    layout();
}

void Hud::showShot(int32_t shot) {
    shotLabel->setNumber(shot);
}

void Hud::showDistance(Fixed distance, bool putter) {
    ShownDistance shown = shownDistance(distance, putter);
    distanceLabel->setText(lit(shown.label));
    distanceLabel->setNumber(shown.number);
}

void Hud::showClub(Ref<String> name) {
    clubLabel->setText(name);
}

void Hud::showWind(int32_t strength) {
    windLabel->setNumber(strength);
}

void Hud::turnArrow(int32_t angle) {
    if (!windArrow || !arrowReader) return;  // before the game's setup
    angle &= 0x7C00;
    if (angle == windArrow->spare) return;
    windArrow->spare = angle;
    arrowReader->load(windArrow, lit("arrow"), kArrowSize, kArrowSize, 48, 2, angle);
}

void Hud::showResult(Ref<String> text) {
    if (!resultPanel) return;  // before the game's setup
    if (!text) {
        resultPanel->removeFromParent();
        return;
    }
    resultText->setText(text);
    layout();
    if (!resultPanel->hasParent()) root->appendChild(resultPanel);
}

void Golf::showPanel(Ref<Vsprite> panel) {
    if (!panel) return;
    // The key lists keep to the top right corner, the club menu to the view's height: in more
    // columns when their rows (a finger tall on a touch screen) do not fit.
    if (panel == aimLegend || panel == mapLegend)
        staticRef<Vmenu>(panel)->fitHeight(getHeight() / 2);
    else if (panel == clubMenu)
        clubMenu->fitHeight(getHeight() - 4);
    panel->setPosition(getWidth() - panel->getWidth() - 2, 2);
    // A panel or HUD still on screen is taken off first, so neither is ever linked twice.
    panel->removeFromParent();
    appendChild(panel);
    hud.root->removeFromParent();
    appendChild(hud.root);
    // In a round of several the player is named below the HUD.
    Ref<Vtext> playerLabel = roundPanels.playerLabel;
    if (playerLabel) playerLabel->removeFromParent();
    if (playerLabel && card.players > 1 && practiceHole < 0) {
        playerLabel->setText(playerName(card.turn));
        playerLabel->setPosition(2, hud.bottom() + 2);
        appendChild(playerLabel);
    }
}

void Golf::hidePanel(Ref<Vsprite> panel) {
    if (panel) panel->removeFromParent();
    if (hud.root) hud.root->removeFromParent();
    if (roundPanels.playerLabel) roundPanels.playerLabel->removeFromParent();
}

namespace {
// Moves `value` one step towards `target`; a new random target once it is within reach.
void drift(int32_t& value, int32_t& target, int32_t step, int32_t mask) {
    int32_t d = (target - value) >> 7;
    if (d == 0)
        target = currentTimeMillis() & mask;
    else
        value += d > 0 ? step : -step;
}
}  // namespace

void Golf::updateWind() {
    drift(windStrength, windStrengthTarget, 128, 0x3FFFF);
    drift(windDirection, windDirectionTarget, 2, 0x7FFF);
    hud.showWind((windStrength + 0x4000) >> 15);
    updateWindArrow();
}

void Golf::updateWindArrow() {
    // On the map up is north; in the terrain view up is the camera's heading, so a wind towards
    // heading w shows turned by w less the camera heading (adding it, the arrow was off by twice
    // the camera's turn and contradicted the ball's drift).
    int32_t a = windDirection;
    if (state != GameState::kMap && view) a -= view->getHeading();
    hud.turnArrow(a);
}

bool Golf::applyPendingResize() {
    uint32_t packed = pendingSize.load();
    int32_t w = int32_t(packed >> 16), h = int32_t(packed & 0xFFFF);
    if (w == 0 || (w == getWidth() && h == getHeight())) return false;
    hidePanel(aimLegend);
    hidePanel(mapLegend);
    hidePanel(mainMenu);
    hidePanel(clubMenu);
    if (titlePicture) titlePicture->setPosition(w >> 1, 64);
    Viewport::setSize(w, h);
    if (view) {
        view->setSize(w, h);
        layoutTerrainView();
    }
    if (map) {
        map->setScale(Fixed(std::max(w, h)) << 6);
        clampMap();
    }
    // A running power meter follows the new size (left where it was, it could end up off the
    // view while the meter kept rising).
    if (meter.panel && meter.panel->hasParent()) meter.place(w, h);
    return true;
}
