// The shot, flight and map operations on a bare game: no data files, a flat course of one
// surface, and just the sprites and texts the operations touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/golf.h"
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
// The power meter's rise in one frame of the main loop.
constexpr int32_t kFrameRise = kMeterRisePerMs * kFrameMs;

class FixedClock : public ClockSource {
  public:
    int32_t now() override { return time; }
    void sleep(int32_t ms) override { time += ms > 0 ? ms : 0; }
    int32_t time = 0;
};

// A display whose window is busy when it is handed its first rectangle: that one is held back
// and handed over, with anything newer, at the next call, as the desktop window's display does.
class BusyWindowDisplay : public Vdisplay {
  public:
    String* platformName() override { return lit("PocketPC"); }
    int32_t readFile(Ref<String>, ByteArray) override { return 0; }
    int32_t writeFile(Ref<String>, ByteArray) override { return 0; }
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t*, int32_t, int32_t, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1) override {
        Rect r{x0, y0, x1, y1};
        if (!r.empty()) held = held.empty() ? r : held.unite(r);
        if (busy && !r.empty()) {
            busy = false;
            return;
        }
        if (!held.empty()) shown.push_back(held);
        held = Rect{};
    }
    void exitProcess(int32_t) override {}

    bool busy = false;
    Rect held;
    std::vector<Rect> shown;
};

// A course of one surface kind everywhere, flat at height 0.
Ref<VpolyTerrain> flatCourse(int32_t kind, Fixed friction, Fixed bounce) {
    Ref<VpolyTerrain> t = make<VpolyTerrain>();
    t->setup(512, 512, 16, 2);
    t->finishEdges();
    t->setTexture(0, nullptr, kind);
    t->setSurface(0, friction, bounce);
    return t;
}

class BareGame : public ::testing::Test {
  protected:
    void SetUp() override {
        setClockSource(&clock);
        setGravity(kCourseGravity);
        g = make<Golf>();
        g->setSize(240, 320);
        useCourse(2, 9830, 2048);
        g->view = make<Vterrain>(240, 320, true);
        g->view->terrain = g->terrain;
        for (Ref<Vsprite>* s :
             {&g->ball, &g->shadow, &g->mapBall, &g->mapShadow, &g->pin, &g->golfer, &g->map})
            *s = make<Vsprite>();
        g->hud.build(false, Golf::kPanelColour);
        g->meter.build();
        g->aimLegend = make<Vmenu>();
        g->mapLegend = make<Vmenu>();
        g->clubMenu = make<Vmenu>();
        g->golferBaseFrame = Picture::kMaleGolfer;
        placeBall(toFixed(100), toFixed(400));
        g->pin->setWorldPosition(toFixed(100), 0, toFixed(200));
    }
    void TearDown() override {
        // Kept, as the program keeps its game: parents and children hold each other.
        static auto* games = new std::vector<Ref<Golf>>;
        games->push_back(g);
        setClockSource(nullptr);
    }

    void useCourse(int32_t kind, Fixed friction, Fixed bounce) {
        g->terrain = flatCourse(kind, friction, bounce);
        g->physics->setTerrain(g->terrain);
        if (g->view) g->view->terrain = g->terrain;
    }
    void placeBall(Fixed x, Fixed z) {
        g->ball->setWorldPosition(x, 0, z);
        g->view->setWorldPosition(x, toFixed(8), z);
    }
    // Puts the ball in flight at (x, y, z) with velocity (vx, vy, vz).
    void fly(Fixed x, Fixed y, Fixed z, Fixed vx, Fixed vy, Fixed vz) {
        g->physics->setPosition(x, y, z);
        g->physics->setVelocity(vx, vy, vz);
        g->lastLie->set(g->ball->getWorldX(), 0, g->ball->getWorldZ());
        g->frameDuration = 16;
    }

    FixedClock clock;
    Ref<Golf> g;
};
}  // namespace

TEST_F(BareGame, AutomaticClubFollowsTheCarryTable) {
    struct Case {
        Fixed distance;
        int32_t kind;
        int32_t club;
    };
    using namespace SurfaceKind;
    const Fixed wedge = clubTable[kWedge].carry;
    const Case cases[] = {
        {clubTable[0].carry + 1, kFairway, 0},  // beyond the 1-iron: still the 1-iron
        {clubTable[0].carry, kFairway, 0},      // exactly its carry
        {clubTable[1].carry + 1, kFairway, 0},  // just past the 2-iron's carry
        {clubTable[1].carry, kFairway, 1},
        {clubTable[6].carry + 1, kFairway, 5},  // just past the 7-iron: the 6-iron
        {clubTable[6].carry, kFairway, 6},
        {clubTable[8].carry + 1, kFairway, 7},
        {clubTable[8].carry, kFairway, 8},  // the 9-iron's carry and everything down to the wedge's
        {wedge, kFairway, 8},               // exactly the wedge's carry picks from the irons
        {wedge, kGreen, 8},                 // even on the green
        {wedge - 1, kFairway, kWedge},      // just below it: the wedge off the green
        {wedge - 1, kGreen, kPutter},       // and the putter on it
        {0, kGreen, kPutter},
        {0, kRough, kWedge},
    };
    for (const Case& c : cases) {
        useCourse(c.kind, 9830, 2048);
        g->pickClubForDistance(c.distance);
        EXPECT_EQ(g->club, c.club) << c.distance << " kind " << c.kind;
        std::string label = g->hud.clubLabel->getText()->text();
        EXPECT_EQ(label, std::string(clubLabels[c.club]->text() + 2)) << c.distance;
        EXPECT_EQ(g->golfer->getFrame(),
                  Picture::kMaleGolfer + (c.club == kPutter ? GolferFrame::kPutterStance : 0))
            << c.distance;
    }
    g->selectClub(kClubCount);  // out of range: nothing changes
    EXPECT_EQ(g->club, kWedge);
}

TEST_F(BareGame, HitBallCountsTheStrokeAndLaunchesAlongTheAimWithTheWind) {
    g->club = 8;
    g->power = kFullPower;
    g->aimHeading = 0x1000;  // north-east: +x and -z alike
    g->windStrength = 0x40000;
    g->windDirection = 0;
    g->restFrames = 7;
    g->hitBall();
    EXPECT_EQ(g->state, GameState::kFlight);
    EXPECT_EQ(g->strokes, 1);
    EXPECT_EQ(g->restFrames, 0);
    EXPECT_EQ(g->lastLie->x, g->ball->getWorldX());
    EXPECT_EQ(g->lastLie->z, g->ball->getWorldZ());
    EXPECT_EQ(g->physics->position->x, g->ball->getWorldX());
    Ref<Vector> v = g->physics->velocity;
    EXPECT_GT(v->x, 0);
    EXPECT_NEAR(v->x, -v->z, 8);
    EXPECT_EQ(v->y, launchSpeeds(8, kFullPower).vertical);
    EXPECT_GT(v->y, 0);
    EXPECT_EQ(g->physics->wind->x, mul(mul(0x40000, kWindSpeedPerStrength), fixedSin(0)));
    EXPECT_EQ(g->physics->wind->z, -mul(mul(0x40000, kWindSpeedPerStrength), fixedCos(0)));
    EXPECT_EQ(g->physics->wind->y, 0);
}

// What a player sees: a full shot hit by the game over flat fairway without wind first touches
// the ground at the club's carry, frame by frame as the game flies it; the same from a new ball
// and from one that lay at rest in contact with the ground (as a ball at rest is every other
// step).
TEST_F(BareGame, FullShotsInTheGameCarryTheirLabels) {
    for (int32_t club : {2, 6, 8, kWedge}) {
        for (bool fromRest : {false, true}) {
            placeBall(toFixed(100), toFixed(500));
            g->physics = make<Vphob>();
            g->physics->setTerrain(g->terrain);
            if (fromRest) {
                g->physics->onGround = 1;
                g->physics->normal->set(0, kOne, 0);
            }
            g->club = club;
            g->power = kFullPower;
            g->aimHeading = 0;  // north, towards -z
            g->windStrength = 0;
            g->frameDuration = 16;
            g->hitBall();
            int32_t frames = 0;
            do {
                g->stepBall();
            } while (!g->physics->onGround && ++frames < 1000);
            Fixed carry = toFixed(500) - g->physics->position->z;
            EXPECT_NEAR(carry, clubTable[club].carry, 2 * kYard) << club << " " << fromRest;
            EXPECT_NEAR(g->physics->position->x, toFixed(100), kYard) << club << " " << fromRest;
        }
    }
}

// The club menu draws once and then waits for its key: when the window could not take that
// picture at once, the frames that follow still hand it over before the key comes.
TEST_F(BareGame, ClubMenuIsShownWhenTheWindowWasBusyAsItOpened) {
    // Items of a size of their own: the bare game has no font.
    for (int32_t i = 0; i < 3; ++i) {
        Ref<Vsprite> item = make<Vsprite>();
        item->setSize(40, 10);
        g->clubMenu->addItemSprite(item);
    }
    Ref<BusyWindowDisplay> window = make<BusyWindowDisplay>();
    g->display = window;
    g->repaint();
    window->busy = true;
    window->shown.clear();
    // The player's key is already waiting: the menu's first frame must have shown it.
    g->keyPressed('0');
    g->runClubMenu();
    g->display = nullptr;
    bool menuShown = false;
    for (const Rect& r : window->shown) menuShown = menuShown || r.covers(g->clubMenu->box);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(g->club, 0);
    EXPECT_FALSE(g->clubMenu->box.empty());
}

TEST_F(BareGame, FirstMeterStepNeverStopsAndLaterKeysStopWithoutError) {
    g->state = GameState::kPowerMeter;
    g->power = 0;
    g->frameDuration = 16;
    g->aimHeading = 1000;
    g->keyPressed(GameKey::kAction);
    g->runPowerMeter();
    EXPECT_EQ(g->state, GameState::kPowerMeter);
    EXPECT_EQ(g->power, kFrameRise);
    EXPECT_EQ(g->meter.bar->getHeight(), 0);
    g->runPowerMeter();
    EXPECT_EQ(g->power, 2 * kFrameRise);
    EXPECT_EQ(g->meter.bar->getHeight(), 1);
    EXPECT_EQ(g->meter.bar->getY(), toFixed(99));
    for (int32_t key : {GameKey::kAction, int32_t('5'), GameKey::kSpace, GameKey::kLineFeed}) {
        g->state = GameState::kPowerMeter;
        g->power = 10 * kFrameRise;
        clock.time = 0x123;
        g->club = key == GameKey::kSpace ? kPutter : 3;
        g->keyPressed(key);
        g->runPowerMeter();
        EXPECT_EQ(g->state, key == GameKey::kSpace ? GameState::kPutt : GameState::kSwing) << key;
        EXPECT_EQ(g->power, 10 * kFrameRise) << key;
        EXPECT_EQ(g->aimHeading, 1000) << key;
    }
}

TEST_F(BareGame, MeterRunningFullAlwaysAddsTheClockError) {
    struct Case {
        int32_t time;
        int32_t key;
        int32_t change;
    };
    const Case cases[] = {
        {0x123, 0, 0x123 - 0x400}, {0x7FF + 0x800, 0, 0x3FF},    {0x400, 0, 0},
        {0x000, 0, -0x400},        {0x123, GameKey::kAction, 0}, {0x123, '5', 0},
    };
    for (const Case& c : cases) {
        g->state = GameState::kPowerMeter;
        g->power = kFullPower;
        g->aimHeading = 5000;
        g->club = 4;
        g->frameDuration = 16;
        clock.time = c.time;
        if (c.key) g->keyPressed(c.key);
        g->runPowerMeter();
        EXPECT_EQ(g->state, GameState::kSwing) << c.time;
        EXPECT_EQ(g->aimHeading, 5000 + c.change) << c.time << " " << c.key;
        EXPECT_EQ(g->power, kFullPower);
    }
}

TEST_F(BareGame, MeterRisesAtMostFiftyMillisecondsAFrameAndKeySixCancels) {
    g->state = GameState::kPowerMeter;
    g->power = kFrameRise;
    g->frameDuration = 400;
    g->runPowerMeter();
    EXPECT_EQ(g->power, kFrameRise + kMeterLongestFrame * kMeterRisePerMs);
    g->power = kFullPower - 10;
    g->runPowerMeter();
    EXPECT_EQ(g->state, GameState::kPowerMeter);
    EXPECT_EQ(g->power, kFullPower);
    // The second soft key and Escape call the swing off alike.
    for (int32_t key : {GameKey::kSoftKey2, GameKey::kEscape}) {
        g->state = GameState::kPowerMeter;
        g->addChild(g->meter.panel);
        g->aimHeading = 77;
        g->keyPressed(key);
        g->runPowerMeter();
        EXPECT_EQ(g->state, GameState::kAiming) << key;
        EXPECT_FALSE(g->meter.panel->hasParent()) << key;
        EXPECT_EQ(g->aimHeading, 77) << key;
        EXPECT_EQ(g->strokes, 0) << key;
    }
}

// A shot that comes to rest says how far it went: carry and total in yards, a putt's roll in
// feet; the next hit takes the line away.
TEST_F(BareGame, ShotAtRestSaysItsCarryAndTotal) {
    struct Case {
        int32_t club;
        int32_t kind;  // the surface of the whole course
        Fixed friction, bounce;
    };
    const Case cases[] = {{8, 2, 9830, 2048}, {kPutter, 4, 9830, 0}};
    for (const Case& c : cases) {
        useCourse(c.kind, c.friction, c.bounce);
        placeBall(toFixed(100), toFixed(500));
        g->physics = make<Vphob>();
        g->physics->setTerrain(g->terrain);
        g->club = c.club;
        g->power = kFullPower / 2;
        g->aimHeading = 0;
        g->windStrength = 0;
        g->frameDuration = 16;
        g->hitBall();
        EXPECT_FALSE(g->hud.resultPanel->hasParent());
        Fixed landing = 0;
        int32_t frames = 0;
        while (g->stepBall() == 1 && ++frames < 2000)
            if (landing == 0 && g->physics->onGround)
                landing = toFixed(500) - g->physics->position->z;
        ASSERT_TRUE(g->hud.resultPanel->hasParent()) << c.club;
        Fixed total = toFixed(500) - g->physics->position->z;
        std::string expected = c.club == kPutter
                                   ? "Putt " + std::to_string(total / kFoot) + " ft"
                                   : "Carry " + std::to_string(landing / kYard) + " yd\nTotal " +
                                         std::to_string(total / kYard) + " yd";
        EXPECT_EQ(std::string(g->hud.resultText->getText()->text()), expected);
        g->hitBall();
        EXPECT_FALSE(g->hud.resultPanel->hasParent());
    }
}

TEST_F(BareGame, CameraPivotsOnlyPastFiveAndAHalfDegrees) {
    for (int32_t start : {0, 0x7F00, 0x4000}) {
        g->view->setHeading(start);
        g->aimHeading = start;
        Fixed pivotX = g->view->getWorldX() + mul(kOne * 23, g->view->sine);
        Fixed pivotZ = g->view->getWorldZ() - mul(kOne * 23, g->view->cosine);
        for (int32_t i = 1; i <= 4; ++i) {
            g->rotateAim(128);
            EXPECT_EQ(g->view->getHeading(), start) << start << " " << i;
        }
        g->rotateAim(128);
        EXPECT_EQ(g->view->getHeading(), (start + 640) & 0x7FFF) << start;
        // The pivot is the ball 23 units ahead: it stays put.
        Fixed x = g->view->getWorldX() + mul(kOne * 23, g->view->sine);
        Fixed z = g->view->getWorldZ() - mul(kOne * 23, g->view->cosine);
        EXPECT_NEAR(x, pivotX, 64);
        EXPECT_NEAR(z, pivotZ, 64);
        // Back the other way: four turns stay, the fifth follows.
        for (int32_t i = 1; i <= 4; ++i) g->rotateAim(-128);
        EXPECT_EQ(g->view->getHeading(), (start + 640) & 0x7FFF);
        g->rotateAim(-128);
        EXPECT_EQ(g->view->getHeading(), start & 0x7FFF);
        EXPECT_EQ(g->aimMarkerDistance, 0);
    }
}

// Ball and pin both in view and clear of the HUD panel in the top left corner, portrait or
// landscape, near or far apart; never closer than 2.0, never below the course on the short side.
TEST_F(BareGame, FitMapShowsBallAndPinClearOfTheHud) {
    struct Case {
        int32_t width, height;
        int32_t bx, bz, px, pz;
    };
    const Case cases[] = {
        {240, 320, 100, 100, 110, 100},  // close together: capped at 2.0
        {240, 320, 10, 500, 500, 10},    // far apart across the course
        {320, 240, 200, 100, 200, 300}, {320, 180, 100, 420, 110, 120},  // landscape phone
        {180, 320, 100, 420, 300, 130}, {640, 360, 60, 60, 450, 450},
        {240, 320, 350, 450, 110, 110},  // the pin in the framed box's top left corner
    };
    g->hud.panel->setSize(70, 60);
    g->hud.root->setPosition(2, 2);
    g->state = GameState::kMap;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " ball " << c.bx);
        g->setSize(c.width, c.height);
        g->Viewport::setSize(c.width, c.height);
        g->ball->setWorldPosition(toFixed(c.bx), 0, toFixed(c.bz));
        g->pin->setWorldPosition(toFixed(c.px), 0, toFixed(c.pz));
        g->fitMap();
        Fixed s = g->map->getScale();
        EXPECT_LE(s, 2 * kOne);
        EXPECT_GE(s, g->smallestMapScale());
        for (auto [x, z] : {std::pair{c.bx, c.bz}, std::pair{c.px, c.pz}}) {
            int64_t sx = (g->map->getX() + int64_t(toFixed(x)) * s / 32768) >> 15;
            int64_t sy = (g->map->getY() + int64_t(toFixed(z)) * s / 32768) >> 15;
            EXPECT_TRUE(sx >= 0 && sx < c.width && sy >= 0 && sy < c.height) << sx << "," << sy;
            EXPECT_FALSE(sx < 72 && sy < 62) << "under the HUD at " << sx << "," << sy;
        }
    }
    g->setSize(240, 320);
    g->Viewport::setSize(240, 320);
    g->ball->setWorldPosition(toFixed(100), 0, toFixed(100));
    g->pin->setWorldPosition(toFixed(110), 0, toFixed(100));
    g->fitMap();
    EXPECT_EQ(g->map->getScale(), 2 * kOne);
}

TEST_F(BareGame, ClampMapCoversTheScreenOrCentresASmallMap) {
    struct Case {
        Fixed scale;
        int32_t x;
        int32_t expected;
    };
    const Case cases[] = {
        {0x10000, 50, 0},                            // wider than the screen: no gap on the left
        {0x10000, -2000, -784},                      // nor on the right
        {0x10000, -100, -100},                       // inside: left alone
        {0x2000, 30, 56},                            // a 128-pixel map is centred
        {0x2000, 200, 56},      {0x2000, -10, 112},  // moved left beyond its margin: flush right
    };
    for (const Case& c : cases) {
        g->map->setScale(c.scale);
        g->map->setPosition(c.x, 0);
        g->clampMap();
        EXPECT_EQ(g->map->getX(), toFixed(c.expected)) << c.scale << " " << c.x;
        EXPECT_EQ(g->mapOffsetX, toFixed(c.expected));
    }
}

// Zooming keeps the ball where it is on the screen; a ball scrolled out of view is brought back
// to the centre; zooming out stops where the course spans the view's shorter side.
TEST_F(BareGame, ZoomKeepsTheBallInView) {
    g->mapBall->setPositionFixed(toFixed(300), toFixed(100));
    auto ballOnScreen = [&](int64_t& x, int64_t& y) {
        x = (g->map->getX() + int64_t(g->mapBall->getX()) * g->map->getScale() / 32768) >> 15;
        y = (g->map->getY() + int64_t(g->mapBall->getY()) * g->map->getScale() / 32768) >> 15;
    };
    g->map->setScale(0x10000);
    g->map->setPosition(-500, -100);
    g->clampMap();
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ballOnScreen(x0, y0);
    ASSERT_TRUE(x0 >= 0 && x0 < 240 && y0 >= 0 && y0 < 320) << x0 << "," << y0;
    g->zoomMap(0xC000);
    EXPECT_EQ(g->map->getScale(), 0x18000);
    ballOnScreen(x1, y1);
    EXPECT_NEAR(x1, x0, 1);
    EXPECT_NEAR(y1, y0, 1);
    g->zoomMap(0x5555);
    ballOnScreen(x1, y1);
    EXPECT_NEAR(x1, x0, 1);
    EXPECT_NEAR(y1, y0, 1);
    // Scrolled away from the ball, a zoom brings it back.
    g->map->setPosition(-1500, 0);
    g->clampMap();
    ballOnScreen(x1, y1);
    ASSERT_TRUE(x1 < 0 || x1 >= 240);
    g->zoomMap(0xC000);
    ballOnScreen(x1, y1);
    EXPECT_TRUE(x1 >= 0 && x1 < 240 && y1 >= 0 && y1 < 320) << x1 << "," << y1;
    for (int32_t i = 0; i < 20; ++i) g->zoomMap(0x5555);
    EXPECT_EQ(g->map->getScale(), g->smallestMapScale());
}

TEST_F(BareGame, SlowBallAtThePinIsHoledAndAFastOneRollsOn) {
    g->state = GameState::kFlight;
    g->pin->setWorldPosition(toFixed(256), 0, toFixed(256));
    fly(toFixed(256) + 3000, 0, toFixed(256), toFixed(30), 0, 0);  // 30 units/s: too fast
    EXPECT_EQ(g->stepBall(), 1);
    EXPECT_EQ(g->state, GameState::kFlight);
    fly(toFixed(256) + 3000, 0, toFixed(256), toFixed(1), 0, 0);
    g->view->addChild(g->ball);
    EXPECT_EQ(g->stepBall(), 0);
    EXPECT_EQ(g->state, GameState::kHoleOver);
    EXPECT_EQ(g->physics->velocity->approxLength(), 0);
    EXPECT_FALSE(g->ball->hasParent());
}

TEST_F(BareGame, BallThatKeepsItsDistanceToThePinIsAtRestAfterThirtySteps) {
    g->state = GameState::kMapFlight;
    fly(toFixed(100), 0, toFixed(300), 0, 0, 0);
    int32_t steps = 0;
    while (g->stepBall() == 1 && steps < 100) ++steps;
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(g->state, GameState::kMapFlight);
}

TEST_F(BareGame, BallStoppingOnWaterIsPenalisedAtOnce) {
    useCourse(3, 32768, 0);
    g->state = GameState::kMapFlight;
    placeBall(toFixed(100), toFixed(400));
    fly(toFixed(120), 100, toFixed(380), toFixed(5), 0, 0);
    int32_t steps = 0;
    while (g->state == GameState::kMapFlight && steps < 100) {
        g->stepBall();
        ++steps;
    }
    EXPECT_LT(steps, 10);
    EXPECT_EQ(g->state, GameState::kWater);
    EXPECT_EQ(g->strokes, 1);
    ASSERT_TRUE(g->messageText);
    EXPECT_STREQ(g->messageText->getText()->text(), kWaterPenalty);
    EXPECT_TRUE(g->messageText->hasParent());
    EXPECT_EQ(g->mapShadow->getX(), toFixed(-1000));
    EXPECT_EQ(g->ball->getWorldX(), toFixed(100));
    EXPECT_EQ(g->ball->getWorldZ(), toFixed(400));
    EXPECT_EQ(g->golfer->getWorldX(), toFixed(100));
}

TEST_F(BareGame, BallLeavingTheCourseOnEitherSideIsReplayedWithTheMessage) {
    struct Case {
        Fixed x, z, vx, vz;
    };
    const Case cases[] = {
        {100, 100, toFixed(-60), 0},
        {toFixed(512) - 100, toFixed(100), toFixed(60), 0},
        {toFixed(200), 100, 0, toFixed(-60)},
        {toFixed(200), toFixed(512) - 100, 0, toFixed(60)},
    };
    for (const Case& c : cases) {
        g->state = GameState::kMapFlight;
        g->strokes = 1;
        fly(c.x, toFixed(3), c.z, c.vx, 0, c.vz);
        EXPECT_EQ(g->stepBall(), 1);
        EXPECT_EQ(g->state, GameState::kMap);
        EXPECT_EQ(g->strokes, 2);
        ASSERT_TRUE(g->messageText);
        EXPECT_STREQ(g->messageText->getText()->text(), kOutOfBoundsPenalty);
        EXPECT_TRUE(g->messageText->hasParent());
        EXPECT_EQ(g->ball->getWorldX(), toFixed(100));
        EXPECT_EQ(g->ball->getWorldZ(), toFixed(400));
    }
}

TEST_F(BareGame, FrameTimesOutsideOneToEightyStepTheBallByEighty) {
    for (int32_t frame : {0, -5, 81, 1000, 80}) {
        g->state = GameState::kMapFlight;
        fly(toFixed(100), toFixed(50), toFixed(300), toFixed(10), toFixed(10), 0);
        g->frameDuration = frame;
        g->stepBall();
        Ref<Vphob> reference = make<Vphob>();
        reference->setTerrain(g->terrain);
        reference->setPosition(toFixed(100), toFixed(50), toFixed(300));
        reference->setVelocity(toFixed(10), toFixed(10), 0);
        reference->step(80 << 5);
        EXPECT_EQ(g->physics->position->x, reference->position->x) << frame;
        EXPECT_EQ(g->physics->position->y, reference->position->y) << frame;
        // The ball, its shadow on the ground and the map markers follow the physics.
        EXPECT_EQ(g->ball->getWorldY(), reference->position->y);
        EXPECT_EQ(g->shadow->getWorldY(), 0);
        EXPECT_EQ(g->mapShadow->getY(), toFixed(300) + (reference->position->y >> 1));
    }
}
