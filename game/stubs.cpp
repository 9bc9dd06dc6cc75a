// Game operations not written yet: each does nothing.
#include "game/autoplay.h"
#include "game/golf.h"

void Golf::rotateAim(int32_t) {}
void Golf::hitBall() {}
int32_t Golf::stepBall() { return 0; }
void Golf::selectClub(int32_t) {}
void Golf::pickClubForDistance(Fixed) {}
void Golf::flushKeys() {
    while (nextKey() != 0) {
    }
}
void Golf::runPowerMeter() {}
void Golf::showSwingFrame(int32_t) {}
void Golf::startHole() {}
void Golf::prepareShot() {}
void Golf::runMapView() {}
void Golf::runAiming() {}
bool Golf::actionKeyPressed() { return uint8_t(nextKey()) >= 5; }
void Golf::runClubMenu() {}
int32_t Golf::menuKey(Ref<Vmenu>, int32_t key) { return key; }
void Golf::runMainMenu() {}
void Golf::setupGame() {}
void Golf::fillMainMenu(Ref<Vmenu>) {}
void Golf::hidePanel(Ref<Vsprite>) {}
void Golf::showPanel(Ref<Vsprite>) {}
void Golf::showMessage(Ref<String>) {}
void Golf::hideMap() {}
void Golf::clampMap() {}
void Golf::showMap(int32_t newState) { state = newState; }
void Golf::fitMap() {}
void Golf::zoomMap(Fixed) {}
void Golf::closeMap() {}
int32_t Golf::getSetting(int32_t) { return 0; }
void Golf::saveSettings() {}
void Golf::putSetting(int32_t, int32_t) {}
void Golf::finishHole() {}
void Golf::createTerrainView() {}
void Golf::layoutTerrainView() {}
void Golf::playSoundEffect(Ref<String>) {}
void Golf::setSound(int32_t) {}
Ref<Vsprite> Golf::addMapSprite(Ref<Vsprite>, int32_t, int32_t, int32_t, int32_t, Fixed) {
    return nullptr;
}
Ref<Vsprite> Golf::addCourseSprite(int32_t, int32_t, int32_t, Fixed, Fixed) { return nullptr; }
Ref<Vsprite> Golf::addPropNearBall(int32_t, Fixed, Fixed, Fixed, Fixed) { return nullptr; }
Ref<Vsprite> Golf::addTerrainSprite(Ref<Vsprite> sprite, int32_t, Fixed, Fixed, Fixed, Fixed) {
    return sprite;
}
void Golf::loadCourse(Ref<String>) {}
void Golf::updateWind() {}
void Golf::redrawTerrainView() {}

bool Golf::applyPendingResize() {
    uint32_t packed = pendingSize.load();
    int32_t width = int32_t(packed >> 16), height = int32_t(packed & 0xFFFF);
    if (width == getWidth() && height == getHeight()) return false;
    Viewport::setSize(width, height);
    return true;
}

Ref<String> Golf::stateSummary() {
    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("state="))->append(state);
    return line->toString();
}

Autoplayer::Autoplayer(int32_t holes) : holes_(holes) {}
bool Autoplayer::onFrame(Golf&, AutoplayInput&) { return ++waitFrames_ < 600; }
