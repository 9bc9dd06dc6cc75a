// The ball in flight: one physics step per frame, the ball, shadow and map markers where the
// physics puts it, and the four ends of a shot: holed, at rest, in the water, out of bounds.

#include "game/golf.h"
#include "game/rules.h"
#include "game/tables.h"
#include "terrain/course_surface.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/vector.h"

namespace {
constexpr int32_t kLongestFrame = 80;  // ms fed to the physics at most
}  // namespace

int32_t Golf::stepBall() {
    int32_t dt = getFrameDuration();
    if (dt < 1 || dt > kLongestFrame) dt = kLongestFrame;
    physics->step(dt << 5);

    Ref<Vector> position = physics->getPosition();
    Fixed x = position->x, y = position->y, z = position->z;
    if (!onCourse(x, z)) return ballOutOfBounds();

    noteLanding(x, z);
    Fixed g = terrain->heightAt(x, z);
    ball->setWorldPosition(x, y, z);
    shadow->setWorldPosition(x, g, z);
    mapBall->setPositionFixed(x, z);
    // On the map the two markers part by half the ball's height above the ground.
    mapShadow->setPositionFixed(x, z + ((y - g) >> 1));

    toPin->set(pin->getWorldX() - x, pin->getWorldY() - y, pin->getWorldZ() - z);
    Fixed u = toPin->approxLength();
    if (dropsInCup(u, physics->velocity->approxLength())) {
        playSoundEffect(lit("incup"));
        physics->setVelocity(0, 0, 0);
        ball->removeFromParent();
        shadow->removeFromParent();
        mapBall->removeFromParent();
        mapShadow->removeFromParent();
        finishHole();
        return 0;
    }

    RestCount rest = countRest({lastPinDistance, restFrames}, u);
    lastPinDistance = rest.lastDistance;
    restFrames = rest.stillSteps;
    bool atRest = isAtRest(rest);

    Ref<Vector> v = physics->velocity;
    bool stopped = physics->onGround && v->x == 0 && v->y == 0 && v->z == 0;
    if (stopped || atRest) {
        if (terrain->textureAt(x, z) == SurfaceKind::kWater) return ballInWater();
        if (!atRest) return 1;
        showShotResult(x, z);
        return 0;
    }
    return 1;
}

void Golf::noteLanding(Fixed x, Fixed z) {
    if (ballLanded || !physics->onGround) return;
    ballLanded = true;
    carryDistance = groundDistance(lastLie->x, lastLie->z, x, z);
}

void Golf::showShotResult(Fixed x, Fixed z) {
    Fixed total = groundDistance(lastLie->x, lastLie->z, x, z);
    hud.showResult(shotResultText(club, ballLanded ? carryDistance : total, total));
}

// A ball lying still on water: a penalty stroke, and the next shot from the last lie while the
// ball's map marker sinks.
int32_t Golf::ballInWater() {
    playSoundEffect(lit("water"));
    strokes += 1;
    if (state == GameState::kFlight) {
        prepareShot();
        showMap(GameState::kMap);
    }
    showMessage(lit(kWaterPenalty));
    ball->setWorldPosition(lastLie->x, lastLie->y, lastLie->z);
    prepareShot();
    mapShadow->setPosition(-1000, -1000);
    state = GameState::kWater;
    return 1;
}

// A ball off the course: a penalty stroke, the map with the message, and the next shot from the
// last lie.
int32_t Golf::ballOutOfBounds() {
    strokes += 1;
    // Shown as state 5 first, so the map comes up without its legend; state 4 follows below.
    if (state == GameState::kFlight) showMap(GameState::kWater);
    showMessage(lit(kOutOfBoundsPenalty));
    ball->setWorldPosition(lastLie->x, lastLie->y, lastLie->z);
    prepareShot();
    state = GameState::kMap;
    return 1;
}
