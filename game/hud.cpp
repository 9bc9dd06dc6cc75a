// The HUD panel, the command panel beside it, the drifting wind and applying a new view size.
#include <algorithm>

#include "game/golf.h"
#include "runtime/stream.h"
#include "terrain/terrain_view.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/polygon.h"
#include "vector/swf.h"

void Golf::showPanel(Ref<Vsprite> panel) {
    if (!panel) return;
    panel->setPosition(getWidth() - panel->getWidth() - 2, 2);
    // A panel or HUD still on screen is taken off first, so neither is ever linked twice.
    panel->removeFromParent();
    appendChild(panel);
    hudPanel->removeFromParent();
    appendChild(hudPanel);
    // In a round of several the player is named below the HUD.
    Ref<Vtext> playerLabel = roundPanels.playerLabel;
    if (playerLabel) playerLabel->removeFromParent();
    if (playerLabel && card.players > 1 && practiceHole < 0) {
        playerLabel->setText(playerName(card.turn));
        playerLabel->setPosition(2, (hudPanel->getY() >> 15) + hudPanel->getHeight() + 2);
        appendChild(playerLabel);
    }
}

void Golf::hidePanel(Ref<Vsprite> panel) {
    if (panel) panel->removeFromParent();
    if (hudPanel) hudPanel->removeFromParent();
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
    windLabel->setNumber((windStrength + 0x4000) >> 15);
    updateWindArrow();
}

void Golf::updateWindArrow() {
    if (!windArrow || !arrowReader) return;  // before the game's setup
    // On the map up is north; in the terrain view up is the camera's heading, so a wind towards
    // heading w shows turned by w less the camera heading (adding it, the arrow was off by twice
    // the camera's turn and contradicted the ball's drift).
    int32_t a = windDirection;
    if (state != GameState::kMap && view) a -= view->getHeading();
    a &= 0x7C00;
    if (a != windArrow->spare) {
        windArrow->spare = a;
        arrowReader->load(windArrow, lit("arrow"), 24, 24, 48, 2, a);
    }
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
    if (meterPanel && meterPanel->hasParent())
        meterPanel->setPosition((w >> 2) + (w >> 1) - 12, h - 108);
    return true;
}
