/*
 * Runs the game as a state machine: each loop turn applies a pending resize, performs one step of
 * the current state, then usually repaints and waits for the next frame. A step picks its
 * successor by writing the state field, which the next turn reads. Flight steps rely on the result
 * of stepBall to tell a moving ball from one that has come to rest, and on the state to tell a
 * rest from a finished hole. Sizes can arrive from another thread, so they pass through atomics
 * instead of touching the scene.
 */
#include "game/golf.h"

#include <algorithm>

#include "game/pictures.h"
#include "game/rules.h"
#include "game/settings.h"
#include "images/ilib.h"
#include "runtime/stream.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/vector.h"
#include "text/menu.h"
#include "text/text.h"
#include "vector/polygon.h"
#include "vector/swf.h"

Golf::Golf() : settings(SettingsRecord::kBytes) {
    physics = make<Vphob>();
    lastLie = make<Vector>();
    toPin = make<Vector>();
    vectorReader = make<Vswf>();
}

// Members are released in the reverse order of their declaration, then the Viewport part.
Golf::~Golf() = default;

Vsprite* Golf::setSize(int32_t width, int32_t height) {
    // Each side must fit 16 bits, as both share one word: 240 by 320 becomes 0x00F00140. A refused
    // size leaves sizeApplied alone, so the first valid one still applies at once.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return this;
    uint32_t packed = uint32_t(width) << 16 | uint32_t(height);
    if (packed == pendingSize.load()) return this;
    // Stored before the size, so a thread that sees the new size never finds the older scale with
    // it.
    minMapScale.store(Fixed(std::max(width, height)) << 6);
    pendingSize.store(packed);
    // Only the very first size, given at start-up before the view has one, applies at once.
    // The view's own width is the game thread's; this may run on the window thread.
    if (!sizeApplied.exchange(true)) Viewport::setSize(width, height);
    return this;
}

void Golf::setDisplay(Ref<Vdisplay> newDisplay) {
    Viewport::setDisplay(newDisplay);
    state = GameState::kTitle;
}

void Golf::run() {
    // Setup runs once; entering run again with the pictures loaded goes straight to the loop.
    if (!images) {
        images = make<Vilib>(display, lit("golf"), 0);
        // Decoded pictures are the memory the game gives back when the heap runs short.
        Vilib::installLowMemoryHandler(images.get());
        setupGame();
    }
    while (isRunning()) {
        applyPendingResize();
        if (stepState()) {
            repaint();
            waitFrame(kFrameMs);
        }
    }
}

int32_t Golf::waitFrame(int32_t milliseconds) {
    if (display && isRunning() && frameBuffer.length() != 0)
        display->present(frameBuffer.data(), getWidth(), getHeight(), 0, 0, 0, 0);
    return Viewport::waitFrame(milliseconds);
}

bool Golf::stepState() {
    switch (state) {
        case GameState::kFlight:
            stepFlightInView();
            break;
        case GameState::kHoleStart:
            startHole();
            if (card.players > 1 && practiceHole < 0) showHandOver();
            break;
        case GameState::kMap:
            runMapView();
            break;
        case GameState::kWater:
            stepSinking();
            break;
        case GameState::kAiming:
            runAiming();
            break;
        case GameState::kTitle:
            showTitle();
            break;
        case GameState::kMapFlight:
            stepFlightOnMap();
            break;
        case GameState::kMainMenu:
            runMainMenu();
            break;
        case GameState::kHoleOver:
            return stepHoleOver();
        case GameState::kPowerMeter:
            runPowerMeter();
            break;
        case GameState::kSwing:
            swing();
            break;
        case GameState::kPutt:
            putt();
            break;
    }
    return true;
}

// The shadow alone is enough to count as visible. The ball's top edge may be up to 19 pixels above
// the screen, but a single hidden pixel rules the ball out.
bool Golf::ballVisible() {
    if (ball->hiddenPixels == 0 && ball->box.x1 > 0 && ball->box.x0 < getWidth() &&
        ball->box.y0 > -20)
        return true;
    return shadow->hiddenPixels == 0 && isOnScreen(shadow);
}

void Golf::stepFlightInView() {
    bool visible = ballVisible();
    int32_t key = nextKey();
    // The frame that changes to the map takes no physics step.
    if (key == GameKey::kAction || key == '7' || key == GameKey::kSpace || !visible) {
        showMap(GameState::kMapFlight);
        return;
    }
    // Water and out of bounds answer 1, having already prepared the next shot and set their own
    // state. A holed ball answers 0 like a resting one, so the state check keeps prepareShot from
    // replacing kHoleOver with kAiming.
    if (stepBall() == 0 && state != GameState::kHoleOver) {
        prepareShot();
        wipeAcross();
    }
}

void Golf::stepSinking() {
    Fixed opacity = mapBall->getOpacity() - 512;
    // Zero is still drawn: 512 fades to 0, and only the following frame, at -512, restores the
    // marker and ends the sinking.
    if (opacity < 0) {
        mapBall->setOpacity(kOne);
        waitFrame(1000);
        state = GameState::kAiming;
        closeMap();
        return;
    }
    mapBall->setOpacity(opacity);
    mapBall->setPositionFixed(mapBall->getX(), mapBall->getY() + 2048);
}

void Golf::showTitle() {
    setFillColor(kSkyTop);
    setGradientColor(kSkyBottom);
    titlePicture = make<Vsprite>();
    titlePicture->setImage(images, Picture::kTitle);
    titlePicture->setPosition(getWidth() / 2, 64);
    addChild(titlePicture);
    state = GameState::kMainMenu;
}

void Golf::stepFlightOnMap() {
    if (stepBall() == 1) {
        if (!isOnScreen(mapBall) && !isOnScreen(mapShadow)) fitMap();
    } else if (state != GameState::kHoleOver) {
        prepareShot();
        // prepareShot has moved the camera, so the view is rendered again before the map over it
        // closes.
        redrawTerrainView();
        state = GameState::kAiming;
        closeMap();
    }
}

bool Golf::stepHoleOver() {
    int32_t key = nextKey();
    StylusPoint tap = takeStylus();
    // An action key with a tap on the card line opens the card; without a tap, or with one
    // elsewhere, it goes on to the next hole.
    if (key == ScorePanel::kCardKey || (key == GameKey::kAction && !(tap == StylusPoint{}) &&
                                        scorePanel.cardLineHolds(tap.x, tap.y))) {
        // The card alone, so that the panel does not show through it.
        removeChild(scorePanel.panel);
        showCard();
        addCentred(scorePanel.panel);
        return true;
    }
    // Only the low byte counts, so a code of -1 compares as 255 and goes on too.
    if (uint8_t(key) < GameKey::kAction) return true;
    removeChild(scorePanel.panel);
    if (practiceHole >= 0) {
        // The practice hole again, as often as wanted; the menu leaves it.
        holeIndex = practiceHole;
        removeChild(map);
        state = GameState::kHoleStart;
    } else if (roundOver(card)) {
        // After a finished round there is nothing to resume: the title offers a new one.
        mainMenu->selectByKey('N');
        state = GameState::kTitle;
        removeChild(map);
        // startHole takes the old view out itself, but the title does not.
        removeChild(view);
    } else {
        removeChild(map);
        state = GameState::kHoleStart;
    }
    flushKeys();
    // Skipping the frame end lets the next state draw before the emptied screen is shown.
    return false;
}

void Golf::swing() {
    int32_t b = playerFigure();
    for (int32_t f = GolferFrame::kBackswing; f < GolferFrame::kDownswing; ++f)
        showSwingFrame(b + f);
    playSoundEffect(lit("swing"));
    for (int32_t f = GolferFrame::kDownswing; f < GolferFrame::kFollowThrough; ++f)
        showSwingFrame(b + f);
    // If the run ended during the backswing or downswing, the ball is not hit.
    if (!isRunning()) return;
    hitBall();
    for (int32_t f = GolferFrame::kFollowThrough; f <= GolferFrame::kLastSwing; ++f)
        showSwingFrame(b + f);
}

void Golf::putt() {
    int32_t b = playerFigure();
    showSwingFrame(b + GolferFrame::kPuttStroke);
    hitBall();
    for (int32_t f = GolferFrame::kPuttFollowThrough; f <= GolferFrame::kLastPutt; ++f)
        showSwingFrame(b + f);
}

void Golf::flushKeys() {
    while (nextKey() != GameKey::kNone) {
    }
}

// The action key or any key above it (the digits, typed characters) goes on; the arrows do not.
bool Golf::actionKeyPressed() {
    // The key is used up either way, so an arrow read here is lost to later callers.
    return uint8_t(nextKey()) >= GameKey::kAction;
}

int32_t Golf::menuKey(Ref<Vmenu> menu, int32_t key) {
    StylusPoint tap = takeStylus();
    int32_t answer = menu->handleKey(key, tap.x, tap.y);
    // Only a tap forces a repaint here.
    if (!(tap == StylusPoint{})) repaint();
    return answer;
}
