// Game operations not written yet: each does nothing.
#include "game/autoplay.h"
#include "game/golf.h"

// Empty bodies let callers link and return at once, with no change to the aim, ball or club.
// Several of these methods are also defined in shot.cpp and state_line.cpp, so a program can link
// only one definition of each.
void Golf::rotateAim(int32_t) {}
void Golf::hitBall() {}
int32_t Golf::stepBall() { return 0; }
void Golf::selectClub(int32_t) {}
void Golf::pickClubForDistance(Fixed) {}
void Golf::runPowerMeter() {}
void Golf::showSwingFrame(int32_t) {}
void Golf::startHole() {}
void Golf::prepareShot() {}
void Golf::runMapView() {}
void Golf::runAiming() {}
void Golf::runClubMenu() {}
void Golf::showMessage(Ref<String>) {}
void Golf::hideMap() {}
void Golf::clampMap() {}
// Still stores the new state, so a caller that asks for the map does leave its own state.
void Golf::showMap(int32_t newState) { state = newState; }
void Golf::fitMap() {}
void Golf::zoomMap(Fixed) {}
void Golf::closeMap() {}
void Golf::createTerrainView() {}
void Golf::layoutTerrainView() {}
// The answer is null, so a result must be tested before use.
Ref<Vsprite> Golf::addMapSprite(Ref<Vsprite>, int32_t, int32_t, int32_t, int32_t, Fixed) {
    return nullptr;
}
Ref<Vsprite> Golf::addCourseSprite(int32_t, int32_t, int32_t, Fixed, Fixed) { return nullptr; }
Ref<Vsprite> Golf::addPropNearBall(int32_t, Fixed, Fixed, Fixed, Fixed) { return nullptr; }
// Hands back the caller's own sprite without adding it to a scene.
Ref<Vsprite> Golf::addTerrainSprite(Ref<Vsprite> sprite, int32_t, Fixed, Fixed, Fixed, Fixed) {
    return sprite;
}
void Golf::loadCourse(Ref<String>) {}
void Golf::redrawTerrainView() {}

Ref<String> Golf::stateSummary() {
    Ref<StringBuffer> line = make<StringBuffer>();
    line->append(lit("state="))->append(state);
    return line->toString();
}

Autoplayer::Autoplayer(int32_t holes) : holes_(holes) {}
// Counts before comparing: from a count of 0, calls 1 to 599 answer true and the 600th false.
bool Autoplayer::onFrame(Golf&, AutoplayInput&) { return ++waitFrames_ < 600; }
