// The player's side of a shot: aiming, the club menu and the automatic club, the rising power
// meter, the frames of the swing and the moment of impact that hands the ball to the physics.
#include <algorithm>

#include "game/golf.h"
#include "game/pictures.h"
#include "game/rules.h"
#include "game/tables.h"
#include "runtime/stream.h"
#include "terrain/course_surface.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "text/menu.h"
#include "text/text.h"

namespace {
constexpr Fixed kCameraStep = 2 * kOne;        // up or down per key
constexpr int32_t kCameraPivot = 512;          // about 5.6 degrees
constexpr Fixed kMarkerRunLength = 5 * kYard;  // the aim marker starts again after this
constexpr int32_t kMarkerSpeed = 621;          // raw units per millisecond

bool isSwingKey(int32_t k) {
    return k == GameKey::kAction || k == '5' || k == GameKey::kSpace || k == GameKey::kLineFeed;
}
}  // namespace

void Golf::runAiming() {
    updateWind();
    for (;;) {
        int32_t k = nextKey();
        if (!aimingKey(k)) return;
        if (k == 0) break;
    }
    moveAimMarker();
}

// One key of the aiming loop, turned by the stylus and the legend and then acted on. Answers
// false when the key left the aiming state (swing, menu, map); sets k to 0 when the loop ends.
bool Golf::aimingKey(int32_t& k) {
    StylusPoint tap = stylus();
    if (k == GameKey::kAction && tap.x > 0 &&
        (overlayHidden || tap.x < aimLegend->box.x0 || tap.y > aimLegend->box.y1)) {
        // The tap is used up here, so a later action key is not taken for it again.
        takeStylus();
        if (golfer->hitTest(tap.x, tap.y))
            k = '5';
        else if (tap.x < ball->box.x0)
            k = '4';
        else
            k = '6';
    }
    if (!overlayHidden) {
        if (!aimLegend->hasParent()) {
            aimLegend->selectByKey('5');
            showPanel(aimLegend);
        }
        k = menuKey(aimLegend, k);
        if (isSwingKey(k)) hidePanel(aimLegend);
        if (k == GameKey::kSoftKey2 || k == '0') {
            overlayHidden = 1;
            hidePanel(aimLegend);
            k = GameKey::kNone;
        }
    }
    switch (k) {
        case GameKey::kNone:
            return true;
        case GameKey::kLeft:
        case '4':
            rotateAim(-kAimStep);
            return true;
        case GameKey::kRight:
        case '6':
            rotateAim(kAimStep);
            return true;
        case GameKey::kUp:
        case '2':
            view->setWorldPosition(view->getWorldX(), view->getWorldY() + kCameraStep,
                                   view->getWorldZ());
            return true;
        case GameKey::kDown:
        case '8':
            view->setWorldPosition(view->getWorldX(),
                                   std::max(minCameraHeight, view->getWorldY() - kCameraStep),
                                   view->getWorldZ());
            return true;
        case GameKey::kAction:
        case GameKey::kLineFeed:
        case GameKey::kSpace:
        case '5':
            startSwing();
            return false;
        case GameKey::kSoftKey2:
        case '0':
            overlayHidden = 0;
            showPanel(aimLegend);
            return true;
        case GameKey::kEscape:
        case '9':
            hidePanel(aimLegend);
            state = GameState::kMainMenu;
            return false;
        case '1':
            hidePanel(aimLegend);
            runClubMenu();
            if (!overlayHidden) {
                aimLegend->selectByKey('5');
                showPanel(aimLegend);
            }
            return true;
        case '7':
            hidePanel(aimLegend);
            showMap(GameState::kMap);
            return false;
        default:
            return true;
    }
}

// A small ball runs along the aim line from the ball and starts again every 10.24 units.
void Golf::moveAimMarker() {
    if (aimMarkerDistance >= kMarkerRunLength) aimMarkerDistance = 0;
    int32_t dt = getFrameDuration();
    if (dt < 0 || dt > 100) dt = 100;
    aimMarkerDistance += dt * kMarkerSpeed;
    Fixed d = aimMarkerDistance;
    Fixed x = ball->getWorldX() + mul(fixedSin(aimHeading), d);
    Fixed z = ball->getWorldZ() - mul(fixedCos(aimHeading), d);
    shadow->setImage(images, Picture::kBall);
    shadow->setOpacity(kOne * 3 / 4);
    shadow->setMinScale(1);
    shadow->setWorldPosition(x, terrain->heightAt(x, z) + kBallHeight, z);
}

void Golf::startSwing() {
    aimMarkerDistance = 0;
    shadow->setImage(images, Picture::kShadow);
    shadow->setOpacity(kOne / 2);
    shadow->setWorldPosition(ball->getWorldX(), ball->getWorldY(), ball->getWorldZ());
    shadow->setMinScale(kBallMinScale);

    meter.place(getWidth(), getHeight());
    meter.showMark(powerForDistance(club, pinDistance));
    addChild(meter.panel);

    physics->setVelocity(0, 0, 0);
    power = 0;
    waitFrame(0);
    // The state is set before the first meter step, so a cancel key in that step holds.
    state = GameState::kPowerMeter;
    runPowerMeter();
}

void Golf::rotateAim(int32_t delta) {
    aimHeading = int32_t(uint32_t(aimHeading) + uint32_t(delta));
    aimMarkerDistance = 0;
    int32_t d = int32_t(uint32_t(aimHeading) - uint32_t(view->getHeading())) & 0x7FFF;
    if (d > 0x4000) d = 0x8000 - d;
    if (d > kCameraPivot) {
        // The camera pivots about the ball, which lies 23 units ahead of it.
        view->moveForward(kCameraDistance);
        view->setHeading(aimHeading);
        view->moveForward(-kCameraDistance);
        // The arrow turns with the camera, also while keys keep the aiming loop busy.
        updateWindArrow();
        wipeAcross();
    }
}

void Golf::pickClubForDistance(Fixed d) {
    bool onGreen =
        terrain && terrain->textureAt(ball->getWorldX(), ball->getWorldZ()) == SurfaceKind::kGreen;
    selectClub(clubForDistance(d, onGreen));
}

void Golf::selectClub(int32_t index) {
    if (index < 0 || index >= kClubCount) return;
    club = index;
    hud.showClub(clubLabels[index]->substring(2));
    showStance();
}

void Golf::showStance() {
    if (!golfer) return;
    golfer->setFrame(playerFigure() +
                     (club == kPutter ? GolferFrame::kPutterStance : GolferFrame::kStance));
}

void Golf::runClubMenu() {
    clubMenu->selectIndex(club);
    showPanel(clubMenu);
    while (isRunning()) {
        if (applyPendingResize()) showPanel(clubMenu);
        repaint();
        waitFrame(kFrameMs);
        int32_t k = menuKey(clubMenu, nextKey());
        if (k == GameKey::kNone) continue;
        if (k != '0') selectClub(clubMenu->getSelectedIndex());
        break;
    }
    hidePanel(clubMenu);
}

void Golf::runPowerMeter() {
    int32_t k = nextKey() & 0xFF;
    if (k == GameKey::kSoftKey2 || k == GameKey::kEscape) {
        removeChild(meter.panel);
        state = GameState::kAiming;
        return;
    }
    int32_t next = risenPower(power, getFrameDuration());
    bool stopKey = isSwingKey(k);
    if (power != 0 && (power >= kFullPower || stopKey)) {
        // The meter stays up through the swing with the power it stopped at; the hit takes it.
        // A meter left to run full sends the ball off line by up to about 11 degrees.
        if (!stopKey) {
            aimHeading =
                int32_t(uint32_t(aimHeading) + uint32_t((currentTimeMillis() & 0x7FF) - 0x400));
        }
        state = club == kPutter ? GameState::kPutt : GameState::kSwing;
        return;
    }
    power = next;
    meter.showPower(next);
}

void Golf::showSwingFrame(int32_t frame) {
    if (!isRunning()) return;
    if (state != GameState::kFlight && state != GameState::kSwing && state != GameState::kPutt)
        return;
    golfer->releaseImage();
    golfer->setFrame(frame);
    if (physics->velocity->approxLength() == 0) {
        repaint();
        waitFrame(96);
        return;
    }
    // The ball is already flying: keep it moving while the frame shows.
    int32_t budget = 96;
    for (int32_t i = 0; i < 6; ++i) {
        if (state == GameState::kFlight) stepBall();
        repaint();
        waitFrame(kFrameMs);
        budget -= getFrameDuration();
        if (budget < 0) {
            waitFrame(0);
            break;
        }
    }
}

void Golf::hitBall() {
    state = GameState::kFlight;
    playSoundEffect(lit("hit"));

    WindVelocity wind = windVelocity(windStrength, windDirection);
    physics->wind->set(wind.x, 0, wind.z);

    strokes += 1;
    restFrames = 0;
    ballLanded = false;
    if (meter.panel) meter.panel->removeFromParent();
    hud.showResult(nullptr);

    LaunchSpeeds launch = launchSpeeds(club, power);
    Fixed h = launch.horizontal, w = launch.vertical;

    physics->setPosition(ball->getWorldX(), ball->getWorldY(), ball->getWorldZ());
    // The struck ball is in the air: the contact of its last rest must not hold it on the ground
    // through the first step of the flight, which for a fast launch is worth several yards.
    physics->onGround = 0;
    lastLie->set(physics->getPosition());
    physics->setVelocity(mul(h, fixedSin(aimHeading)), w, -mul(h, fixedCos(aimHeading)));
}
