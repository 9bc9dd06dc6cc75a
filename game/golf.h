// The game: a Viewport that owns every engine object of the game and runs its state machine.
//
// One Golf exists, created by the shell. Its run() is the whole body of the game thread: one
// step of the current state per frame, then repaint and the frame wait. The window thread
// touches it only through setSize (which records a pending size), the key queue, the stylus
// point and the rectangles the display is handed.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/hud.h"
#include "game/meter.h"
#include "game/pictures.h"
#include "game/round_panels.h"
#include "game/score_panel.h"
#include "game/scorecard.h"
#include "game/tables.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/string.h"
#include "scene/viewport.h"

class Vilib;
class Vmenu;
class Vphob;
class VpolyTerrain;
class Vswf;
class Vterrain;
class Vtext;
class Vector;

// The game states, one step of the current one per frame; the numbers are those the state line
// shows.
enum class GameState : int32_t {
    kFlight = 0,  // the ball flying in the terrain view
    kHoleStart = 2,
    kMap = 4,    // the interactive overhead map
    kWater = 5,  // the ball's map marker sinking
    kAiming = 6,
    kTitle = 7,
    kMapFlight = 8,  // the ball flying on the map
    kMainMenu = 9,
    kHoleOver = 10,
    kPowerMeter = 11,
    kSwing = 12,
    kPutt = 13,
};

class Golf : public Viewport {
  public:
    // The camera stands this far behind the ball.
    static constexpr Fixed kCameraDistance = 23 * kOne;
    // The world height of the ball and shadow pictures, and their smallest scale.
    static constexpr Fixed kBallHeight = kFoot / 3;
    static constexpr Fixed kBallMinScale = kOne * 5 / 8;
    // The sky of the title and of the terrain view, from its top to the horizon.
    static constexpr uint32_t kSkyTop = 0xFF005995;
    static constexpr uint32_t kSkyBottom = 0xFF3399FF;
    // The see-through teal of every panel and menu, and the white of their texts.
    static constexpr uint32_t kPanelColour = 0x80008080;
    static constexpr uint32_t kTextColour = 0xFFFFFFFF;
    // The font of the smallest screens.
    static constexpr const char* kSmallFontFile = "f10.bin";

    Golf();
    ~Golf() override;

    // Window thread or start-up: records the size; only the very first one applies at once.
    Vsprite* setSize(int32_t width, int32_t height) override;
    // Attaches the display and opens on the title screen.
    void setDisplay(Ref<Vdisplay> display) override;
    // The game thread's main loop.
    void run() override;
    // Also offers the display an empty rectangle at every frame end, so that a rectangle it had
    // to hold back (its window was busy) is shown even when nothing new is drawn after it, as
    // with a modal menu waiting for its key.
    int32_t waitFrame(int32_t milliseconds) override;
    // Renders a terrain view that needs it whole first (on every render thread), so that the
    // wipe's bands only copy it.
    void wipeAcross() override;

    virtual void rotateAim(int32_t delta);
    virtual void hitBall();
    // One frame of flight; 1 while the ball is still moving, 0 when it rests or is holed.
    virtual int32_t stepBall();
    virtual void selectClub(int32_t index);
    virtual void pickClubForDistance(Fixed distance);
    virtual void flushKeys();
    virtual void runPowerMeter();
    virtual void showSwingFrame(int32_t frame);
    virtual void startHole();
    virtual void prepareShot();
    virtual void runMapView();
    virtual void runAiming();
    virtual bool actionKeyPressed();
    virtual void runClubMenu();
    virtual int32_t menuKey(Ref<Vmenu> menu, int32_t key);
    virtual void runMainMenu();
    virtual void setupGame();
    virtual void fillMainMenu(Ref<Vmenu> menu);
    virtual void hidePanel(Ref<Vsprite> panel);
    virtual void showPanel(Ref<Vsprite> panel);
    virtual void showMessage(Ref<String> text);
    virtual void hideMap();
    virtual void clampMap();
    virtual void showMap(GameState newState);
    virtual void fitMap();
    virtual void zoomMap(Fixed factor);
    virtual void closeMap();
    virtual int32_t getSetting(int32_t offset);
    virtual void saveSettings();
    virtual void putSetting(int32_t offset, int32_t value);
    virtual void finishHole();
    virtual void createTerrainView();
    virtual void layoutTerrainView();
    virtual void playSoundEffect(Ref<String> name);
    virtual void setSound(int32_t currentlyMuted);
    virtual Ref<Vsprite> addMapSprite(Ref<Vsprite> container, int32_t image, int32_t x, int32_t y,
                                      int32_t tag, Fixed minScale);
    virtual Ref<Vsprite> addCourseSprite(int32_t image, int32_t x, int32_t y, Fixed height,
                                         Fixed minScale);
    virtual Ref<Vsprite> addPropNearBall(int32_t image, Fixed a, Fixed b, Fixed height,
                                         Fixed minScale);
    virtual Ref<Vsprite> addTerrainSprite(Ref<Vsprite> sprite, int32_t image, Fixed x, Fixed z,
                                          Fixed height, Fixed minScale);
    virtual void loadCourse(Ref<String> name);
    virtual void updateWind();

    // Applies a size recorded by setSize; true when it did.
    bool applyPendingResize();
    // Turns the HUD's wind arrow to the wind as seen from the camera (or on the map).
    void updateWindArrow();
    // One line of "key=value" pairs for the headless shell's state command.
    Ref<String> stateSummary();

    // The steps of the main loop's states; stepState answers false when the frame end is skipped.
    bool stepState();
    bool ballVisible();
    void stepFlightInView();
    void stepSinking();
    void showTitle();
    void stepFlightOnMap();
    bool stepHoleOver();
    void swing();
    void putt();
    // Renders the terrain view afresh for the current camera.
    void redrawTerrainView();
    // Main-menu helpers: the first "Loading..." screen, leaving the menu for play, and the
    // figure switch, help screen and about box.
    void showLoading();
    void startPlaying();
    void switchFigure();
    void showHelp();
    void showAbout();
    // The scorecard over whatever is shown, until a key or a tap.
    void showCard();
    // Asked before "New game" throws away a round in progress; true to start the new game.
    bool confirmNewGame();
    // Leaves the menu for the title, the round kept for "Resume game" (where Exit cannot end
    // the program, as in the browser).
    void returnToTitle();
    // A round is under way: begun on the card, or a hole being played.
    bool roundUnderWay();
    // The player on the tee: the card's turn in a round, player 1 when practising.
    int32_t currentPlayer();
    // That player's golfer figure: player 1's is the chosen one, the next player's the other,
    // and so on in turn.
    int32_t playerFigure();
    // In a round of several: who plays now, shown until a key or a tap.
    void showHandOver();
    // Shows the frame with `panel` (already added) until a key of 5 or more, a tap, a resize
    // or the end of the run; then takes the panel away.
    void waitForKey(const Ref<Vsprite>& panel);
    // Adds the panel centred: on the title in the room below its picture, where it fits.
    void showBelowTitle(const Ref<Vsprite>& panel);
    // The players' item of the main menu: 1 to 4 in turn, for the next new round.
    void switchPlayers();
    // The practice screen: a hole chosen with the arrows; true to play it (in practiceHole).
    bool choosePracticeHole();
    // The records file beside the settings file: read at setup, written after every hole.
    void loadRecords();
    void saveRecords();

    // Helpers of the hole setup, the shot, the flight and the map view.
    // One key of the aiming loop; false when it left aiming. A key the loop ends on becomes 0.
    bool aimingKey(int32_t& key);
    void moveAimMarker();
    // Turns the aim marker back into the shadow and starts the power meter.
    void startSwing();
    // The golfer's stance for the club in hand.
    void showStance();
    // Notes the first touch of the ground; at rest, says how far the shot went.
    void noteLanding(Fixed x, Fixed z);
    void showShotResult(Fixed x, Fixed z);
    int32_t ballInWater();
    int32_t ballOutOfBounds();
    // One key of the map view; false when it left the map.
    bool mapKey(int32_t key);
    Fixed smallestMapScale();

    ByteArray settings;
    int32_t aimHeading = 0;
    Fixed aimMarkerDistance = 0;
    Ref<Vsprite> ball;
    int32_t lastPinDistance = 0;
    int32_t restFrames = 0;
    Ref<Vsprite> shadow;
    Ref<Vsprite> mapBall;
    Ref<Vsprite> mapShadow;
    Ref<Vphob> physics;
    Ref<Vector> lastLie;
    // The shot in play: the ground distance from the ball to the pin when it was prepared, and
    // from the last lie to where the ball first touched the ground once it has.
    Fixed pinDistance = 0;
    bool ballLanded = false;
    Fixed carryDistance = 0;
    Fixed cameraHeight = 0;
    int32_t club = 0;
    Ref<VpolyTerrain> terrain;
    Ref<Vsprite> aboutPanel;
    Ref<Vsprite> pin;
    int32_t power = 0;
    PowerMeter meter;
    Ref<Vsprite> figureItem;
    Ref<Vsprite> golfer;
    int32_t golferBaseFrame = Picture::kMaleGolfer;  // or Picture::kFemaleGolfer
    int32_t holeIndex = 0;
    Ref<Vilib> images;
    uint8_t overlayHidden = 0;
    Ref<Vmenu> aimLegend;
    Ref<Vmenu> clubMenu;
    Ref<Vmenu> mainMenu;
    Ref<Vmenu> mapLegend;
    Ref<Vtext> messageText;
    Ref<Vsprite> map;
    Hud hud;
    int32_t mapOffsetX = 0;
    int32_t mapOffsetY = 0;
    std::atomic<Fixed> minMapScale{0};
    // The round so far and the records of every round: the one place these facts are kept.
    Scorecard card;
    Records records;
    ScorePanel scorePanel;
    int32_t playersChosen = 1;  // for the next new round
    Ref<Vsprite> playersItem;
    int32_t practiceHole = -1;  // the hole being practised, -1 in a round
    RoundPanels roundPanels;
    Ref<Vsprite> soundItem;
    uint8_t muted = 0;
    int32_t strokes = 0;
    Ref<Vswf> vectorReader;
    GameState state = GameState::kFlight;
    Ref<Vterrain> view;
    Ref<String> courseName;
    Ref<Vsprite> titlePicture;
    Fixed minCameraHeight = 0;
    Ref<Vector> toPin;
    Ref<Vtext> loadingText;
    // Written by the window thread, read at the top of each loop turn: width in the high half,
    // height in the low half, so one atomic word always holds a matching pair.
    std::atomic<uint32_t> pendingSize{0};
    std::atomic<bool> sizeApplied{false};  // the first size has been applied
    int32_t windDirection = 0;
    int32_t windDirectionTarget = 0;
    Fixed windStrength = 0;
    Fixed windStrengthTarget = 0;
};
