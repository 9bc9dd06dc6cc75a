/*
 * Checks the ball's motion and its contact with the ground, using exact fixed-point values where
 * the arithmetic is known and tolerances elsewhere. ballOn places a new ball over a terrain. The
 * tests then set its speed and either call step, which runs the whole motion, or call
 * collideGround and computeAcceleration by hand to see one stage alone. Positions and speeds carry
 * 15 fraction bits, and step takes time on the same scale, so 512 is 1/64 of a second.
 */
#include "terrain/phob.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "terrain/poly_terrain.h"
#include "tests/terrain/terrain_fixtures.h"

namespace {
constexpr int32_t kFairway = 0x002000;  // friction 0.3, bounce 1/16, ground at 4.0
constexpr int32_t kWater = 0x000020;    // friction 1.0, bounce 0, ground at 4.0
// A surface height of 1 is 4096 raw units, so 0x20 gives 131072, which is 4 * 32768.
constexpr Fixed kGround = 0x20 << 12;

Ref<Vphob> ballOn(const Ref<VpolyTerrain>& terrain, Fixed x, Fixed y, Fixed z) {
    Ref<Vphob> ball = make<Vphob>();
    ball->setTerrain(terrain);
    ball->setPosition(x, y, z);
    return ball;
}

// Built on the first call and then shared by the tests that use it, so a test that recoloured it
// would change the ground under the others.
const Ref<VpolyTerrain>& fairway() {
    static Ref<VpolyTerrain> terrain = makeFlatTerrain(kFairway);
    return terrain;
}

const Ref<VpolyTerrain>& water() {
    static Ref<VpolyTerrain> terrain = makeFlatTerrain(kWater);
    return terrain;
}
}  // namespace

TEST(Phob, StepZeroChangesNothing) {
    Ref<Vphob> ball = ballOn(fairway(), toFixed(100), kGround + kOne, toFixed(100));
    ball->setVelocity(12345, -6789, 42);
    ball->step(0);
    EXPECT_EQ(ball->position->x, toFixed(100));
    EXPECT_EQ(ball->position->y, kGround + kOne);
    EXPECT_EQ(ball->velocity->y, -6789);
    EXPECT_EQ(ball->acceleration->y, 0);
}

TEST(Phob, StepsInSubStepsOf512) {
    auto flight = [](std::initializer_list<int32_t> steps) {
        Ref<Vphob> ball = ballOn(fairway(), toFixed(100), toFixed(30), toFixed(100));
        // With drag off, gravity alone changes the speed, and the hand calculation below can match
        // to the last bit.
        ball->dragFactor = 0;
        ball->setVelocity(toFixed(3), toFixed(8), 0);
        for (int32_t t : steps) ball->step(t);
        return std::make_pair(ball->position->y, ball->velocity->y);
    };
    // Free fall: each sub-step adds gravity * dt to the speed, then speed * dt to the height.
    Fixed v = toFixed(8), y = toFixed(30);
    for (int32_t dt : {512, 488}) {
        v += mul(gravity(), dt);
        y += mul(v, dt);
    }
    EXPECT_EQ(flight({1000}), std::make_pair(y, v));
    EXPECT_EQ(flight({1000}), flight({512, 488}));
    // 1000 is run as 512 and then 488, so two steps of 500 pass through other intermediate values.
    // The results lie only raw units apart, which is why these checks compare exactly instead of
    // using a tolerance.
    EXPECT_NE(flight({1000}), flight({500, 500}));
    EXPECT_EQ(flight({1536}), flight({512, 512, 512}));
}

TEST(Phob, BounceSendsTheBallBackScaledBySurface) {
    struct Case {
        const char* what;
        int32_t colour;
        Fixed fallSpeed;
        Fixed expectedRise;  // vertical speed after the contact
    } cases[] = {
        {"fairway returns 1/16", kFairway, toFixed(20), toFixed(20) / 16},
        {"fairway, slow drop", kFairway, toFixed(2), toFixed(2) / 16},
        {"water stops dead", kWater, toFixed(20), 0},
    };
    for (const Case& c : cases) {
        Ref<VpolyTerrain> terrain = makeFlatTerrain(c.colour);
        // The gap of 10 raw units must be smaller than the fall in one short step, or there is no
        // contact. At speed 2 a step of 32 covers 2 * 32 = 64 raw units.
        Ref<Vphob> ball = ballOn(terrain, toFixed(200), kGround + 10, toFixed(200));
        ball->setVelocity(0, -c.fallSpeed, 0);
        ball->step(32);
        EXPECT_EQ(ball->onGround, 1) << c.what;
        EXPECT_EQ(ball->position->y, kGround) << c.what;
        // The tolerance leaves room for the speed gravity adds before the contact: about 22.49 /
        // 1024 units, or 720 raw, of which 1/16 (45) comes back. For the fall at speed 2 the
        // allowance is 65536 / 500 + 2 = 133.
        EXPECT_NEAR(ball->velocity->y, c.expectedRise, c.fallSpeed / 500 + 2) << c.what;
        EXPECT_EQ(ball->velocity->x, 0) << c.what;
    }
}

TEST(Phob, WaterStopsAnyBallDead) {
    Ref<Vphob> ball = ballOn(water(), toFixed(200), kGround + 100, toFixed(200));
    ball->setVelocity(toFixed(30), -toFixed(5), -toFixed(12));
    ball->step(512);
    EXPECT_EQ(ball->onGround, 1);
    EXPECT_EQ(ball->velocity->x, 0);
    EXPECT_EQ(ball->velocity->y, 0);
    EXPECT_EQ(ball->velocity->z, 0);
    EXPECT_EQ(ball->friction, kOne);
    EXPECT_EQ(ball->bounce, 0);
}

// The normal impulse is (1 + bounce) times the speed into the ground, including the 22.49 / 1024
// that gravity adds during the step. Sliding at 20 and falling at 5 therefore loses 0.3 * 1.0625 *
// 5.022 = 1.60 and leaves 18.40, while sliding at 40 is over the limit and keeps 40 * 0.7 = 28.
TEST(Phob, FrictionAtContactDependsOnSlidingSpeed) {
    // A ball landing while sliding along +x; gravity's 1.5 times (about 33.7) separates a fast
    // slide (loses the friction share of its speed) from a slow one (loses friction times the
    // normal impulse).
    struct Case {
        Fixed slide, fall;
        double expectedSlide;  // units
    } cases[] = {
        {toFixed(20), toFixed(5), 20 - 0.3 * (1 + 1 / 16.0) * (5 + 22.49 / 1024)},
        {toFixed(10), toFixed(1), 10 - 0.3 * (1 + 1 / 16.0) * (1 + 22.49 / 1024)},
        {toFixed(40), toFixed(5), 40 * 0.7},
        {toFixed(60), toFixed(1), 60 * 0.7},
    };
    for (const Case& c : cases) {
        Ref<Vphob> ball = ballOn(fairway(), toFixed(200), kGround + 10, toFixed(200));
        ball->dragFactor = 0;
        ball->setVelocity(c.slide, -c.fall, 0);
        ball->step(32);
        ASSERT_EQ(ball->onGround, 1);
        EXPECT_NEAR(ball->velocity->x / 32768.0, c.expectedSlide, 0.01) << c.slide;
        EXPECT_EQ(ball->velocity->z, 0);
    }
}

// A resting ball is not pinned to the ground: it keeps making tiny hops. Both states must turn up
// within 40 steps, with the height staying less than 512 raw units above the ground.
TEST(Phob, BallAtRestAlternatesBetweenAirAndContact) {
    Ref<Vphob> ball = ballOn(fairway(), toFixed(300), kGround, toFixed(300));
    bool sawAir = false, sawContact = false;
    for (int32_t i = 0; i < 40; ++i) {
        ball->step(512);
        (ball->onGround ? sawContact : sawAir) = true;
        EXPECT_GE(ball->position->y, kGround);
        EXPECT_LT(ball->position->y, kGround + kOne / 64);
        EXPECT_EQ(ball->position->x, toFixed(300));
    }
    EXPECT_TRUE(sawAir);
    EXPECT_TRUE(sawContact);
}

TEST(Phob, NormalForceCancelsGravityOnFlatGround) {
    // One raw unit under the surface is enough for a contact. collideGround leaves the normal that
    // computeAcceleration then uses, so it has to run first.
    Ref<Vphob> ball = ballOn(fairway(), toFixed(300), kGround - 1, toFixed(300));
    ASSERT_EQ(ball->collideGround(), 1);
    EXPECT_EQ(ball->normal->x, 0);
    EXPECT_EQ(ball->normal->y, kOne);
    EXPECT_EQ(ball->normal->z, 0);
    ball->onGround = 1;
    ball->computeAcceleration();
    EXPECT_EQ(ball->acceleration->x, 0);
    EXPECT_EQ(ball->acceleration->y, 0);
    EXPECT_EQ(ball->acceleration->z, 0);
    // In the air the same ball falls with gravity.
    ball->onGround = 0;
    ball->computeAcceleration();
    EXPECT_EQ(ball->acceleration->y, gravity());
}

TEST(Phob, WindActsOnlyAboveOneUnit) {
    struct Case {
        Fixed height;
        bool windActs;
    } cases[] = {{kOne / 2, false}, {kOne, false}, {kOne + 1, true}, {toFixed(3), true}};
    for (const Case& c : cases) {
        // Runs the same flight with a chosen wind. Comparing it with the windless run cancels
        // gravity and drag, so a difference in speed can come only from the wind.
        auto speedAfter = [&](Fixed windX) {
            Ref<Vphob> ball = ballOn(fairway(), toFixed(100), kGround + c.height, toFixed(100));
            ball->setVelocity(toFixed(20), 0, 0);
            ball->wind->set(windX, 0, 0);
            ball->collideGround();  // measures the height above the ground
            ball->step(512);
            return ball->velocity->x;
        };
        EXPECT_EQ(speedAfter(toFixed(8)) != speedAfter(0), c.windActs) << c.height;
    }
}

TEST(Phob, OutsideTheTerrainIsDefaultGroundOfIndexZero) {
    Ref<VpolyTerrain> terrain = makeFlatTerrain(kWater);
    // One point lies before the map's first column and one past its last, as the map spans 0 to
    // 512 units. Starting one unit under the default height forces a contact, which must lift the
    // ball back to exactly that height.
    for (Fixed x : {-toFixed(10), toFixed(520)}) {
        Ref<Vphob> ball = ballOn(terrain, x, terrain->defaultHeight - kOne, toFixed(100));
        ball->setVelocity(0, -kOne, 0);
        ASSERT_EQ(ball->collideGround(), 1);
        EXPECT_EQ(ball->position->y, terrain->defaultHeight);
        EXPECT_EQ(ball->friction, 16384);  // index 0: not the water around it
        EXPECT_EQ(ball->bounce, 2048);
    }
}

TEST(Phob, BallRollsDownASlopeAndComesToRest) {
    // Ground rising towards +x, then a flat plain.
    std::vector<int32_t> colours = {0};
    for (int32_t k = 0; k < 20; ++k) colours.push_back((20 + 8 * k) << 8);
    // Past x = 100 the height value grows by 8 every 2 units, and 8 << 12 is 1.0, so the slope is
    // 1 in 2. At x = 125 the region is 1 + 12 = 13, with value 20 + 8 * 12 = 116, or 14.5 units;
    // the plain has value 20, or 2.5 units.
    Ref<VpolyTerrain> terrain = makeTerrain(
        colours, [](int32_t x, int32_t) { return x < 100 ? 1 : 1 + std::min(19, (x - 100) / 2); },
        nullptr);
    Ref<Vphob> ball = ballOn(terrain, toFixed(125), 0, toFixed(256));
    ball->setPosition(toFixed(125), terrain->heightAt(toFixed(125), toFixed(256)), toFixed(256));
    // Touching the surface exactly is no contact; the ball has to be below it, hence the single
    // raw unit taken off next.
    ASSERT_EQ(ball->collideGround(), 0);
    ball->position->y -= 1;
    ASSERT_EQ(ball->collideGround(), 1);
    EXPECT_LT(ball->normal->x, 0);  // tilted away from the rise
    EXPECT_GT(ball->normal->y, 0);
    EXPECT_NEAR(ball->normal->length(), kOne, 64);

    // Frame by frame (16 ms) until it moves less than the game's rest distance in 30 frames.
    int32_t frames = 0;
    Fixed lowest = ball->position->x, restX = ball->position->x;
    for (; frames < 60 * 30; ++frames) {
        ball->step(16 * 32);
        lowest = std::min(lowest, ball->position->x);
        // Compares positions only on frames 29, 59 and so on. The last check falls on frame 1799,
        // so a ball that rests by then leaves the loop with frames below 1800, and one that never
        // rests fails the test afterwards.
        if (frames % 30 != 29) continue;
        if (std::abs(ball->position->x - restX) < 1864) break;
        restX = ball->position->x;
    }
    EXPECT_LT(frames, 60 * 30);
    EXPECT_LT(lowest, toFixed(100));  // it ran down onto the plain
    EXPECT_LT(ball->position->x, toFixed(100));
    EXPECT_GT(ball->position->x, toFixed(60));
    EXPECT_NEAR(ball->position->z, toFixed(256), kOne / 4);  // no sideways drift
}
