/*
 * Checks Vterrain from its camera arithmetic up to finished frames, partly against worked formulas
 * and partly against referenceRender, pixel by pixel. The suite builds one image library and one
 * hilly course that its tests share, while each test makes its own views. Tests with sprites
 * follow the order a frame needs: position the children, call updateLayout to project them, then
 * paint. A view that keeps its own buffer holds the bare ground there, which lets tests compare it
 * with the painted target. Pixels carry depth in their top byte, so colour checks mask it off.
 */
#include "terrain/terrain_view.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "terrain/poly_terrain.h"
#include "tests/terrain/reference_render.h"
#include "tests/terrain/terrain_fixtures.h"

namespace {
// Children hold their parent counted; a test that adds sprites unlinks them at its end.
struct ChildrenUnlinker {
    // A counted reference of its own keeps the view alive until the destructor runs, also when an
    // ASSERT leaves the test early.
    Ref<Vterrain> view;
    ~ChildrenUnlinker() { view->removeAllChildren(); }
};

constexpr uint32_t kSkyTop = 0xFF005995, kSkyBottom = 0xFF3399FF;

struct Camera {
    Fixed x, z;
    // A full turn is 0x8000. Heading 0 looks along -z (north) and 0x2000 along +x (east).
    int32_t heading;
    Fixed height;  // above the ground
};

// Shared state for the suite: the library and the hilly course are built once, so a test must not
// change them. Tests that need other ground make a flat course of their own.
class TerrainViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new std::string(makeTempFolder());
        images_ = new Ref<Vilib>(writeTextureLibrary(*folder_));
        hills_ = new Ref<VpolyTerrain>(makeHillyTerrain(*images_));
    }
    static void TearDownTestSuite() {
        // Released in the reverse of the order in which they were built.
        delete hills_;
        delete images_;
        delete folder_;
    }

    static Ref<Vterrain> makeView(int32_t width, int32_t height, bool keepBuffer,
                                  const Ref<VpolyTerrain>& terrain, const Camera& camera) {
        Ref<Vterrain> view = make<Vterrain>(width, height, keepBuffer);
        // The terrain has to be in place before setOnGround, which measures the eye height from
        // it.
        view->terrain = terrain;
        view->textureLibrary = *images_;
        // A height of 320 puts the horizon at row 100. The 48-row view gets -112, so there the
        // horizon lies above the picture and no row shows the gradient.
        view->setHorizon(height >= 300 ? height - 220 : height - 160);
        view->setSkyGradient(kSkyTop, kSkyBottom);
        view->setHeading(camera.heading);
        view->setOnGround(camera.x, camera.height, camera.z);
        return view;
    }

    // Renders the rectangle with the view's renderer and with the reference one from the same
    // start (buffer contents and column tops) and expects identical pixels and column tops.
    static void expectSameAsReference(Vterrain& view, IntArray buffer, int32_t bufferWidth, Rect r,
                                      const char* what) {
        // Both renderers work on the same buffer and the same column tops, so the starting state
        // is saved here and put back between the two runs. Without that the reference would start
        // from the fast renderer's results.
        std::vector<int32_t> start(buffer.begin(), buffer.end());
        std::vector<int16_t> tops(view.columnTops.begin(), view.columnTops.end());
        view.render(buffer, bufferWidth, buffer.length() / bufferWidth, r.x0, r.y0, r.x1, r.y1);
        std::vector<int32_t> fast(buffer.begin(), buffer.end());
        std::vector<int16_t> fastTops(view.columnTops.begin(), view.columnTops.end());
        std::copy(start.begin(), start.end(), buffer.begin());
        std::copy(tops.begin(), tops.end(), view.columnTops.begin());
        referenceRender(view, buffer, bufferWidth, r.x0, r.y0, r.x1, r.y1);
        // The buffer and column tops now hold the reference's output. A following partial render
        // therefore starts from reference state, and a mismatch in one call does not carry over
        // into the next.
        int32_t differences = 0, first = -1;
        for (int32_t i = 0; i < buffer.length(); ++i) {
            if (buffer[i] != fast[i]) {
                if (first < 0) first = i;
                ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << what << ": first at " << first % bufferWidth << ","
                                  << first / bufferWidth;
        EXPECT_TRUE(std::equal(fastTops.begin(), fastTops.end(), view.columnTops.begin())) << what;
    }

    static std::string* folder_;
    static Ref<Vilib>* images_;
    static Ref<VpolyTerrain>* hills_;
};

std::string* TerrainViewTest::folder_ = nullptr;
Ref<Vilib>* TerrainViewTest::images_ = nullptr;
Ref<VpolyTerrain>* TerrainViewTest::hills_ = nullptr;

// Besides quarter and eighth turns, 0x6000 + 77 and 0x2DEF are headings that fall on neither grid.
const Camera kCameras[] = {
    {toFixed(150), toFixed(440), 0, 290797},           // looking north up the hill
    {toFixed(256), toFixed(260), 0x1000, 204117},      // over the green, north-east
    {toFixed(380), toFixed(240), 0x4000, 163840},      // south towards the pond
    {toFixed(60), toFixed(100), 0x6000 + 77, 290797},  // west along the path, near the edge
    {toFixed(300), toFixed(300), 0x2DEF, 3 * kOne},    // low, odd heading
    {toFixed(20), toFixed(20), 0x5000, 204117},        // in the corner, looking out of the map
    {-toFixed(40), toFixed(256), 0x2000, 290797},      // outside the map, looking in
};
}  // namespace

TEST_F(TerrainViewTest, RenderMatchesTheReferenceExactly) {
    const std::pair<int32_t, int32_t> sizes[] = {
        {176, 208}, {240, 320}, {320, 240}, {64, 48}, {961, 541}};
    for (auto [w, h] : sizes) {
        for (const Camera& camera : kCameras) {
            for (bool keep : {true, false}) {
                Ref<Vterrain> view = makeView(w, h, keep, *hills_, camera);
                IntArray buffer(w * h);
                std::string what = std::to_string(w) + "x" + std::to_string(h) + " heading " +
                                   std::to_string(camera.heading) + (keep ? " own" : " direct");
                // The full render has to come first because it fills the column tops that the two
                // partial ones read. For 240 x 320 the partial rectangle is columns 48 to 119 and
                // rows 106 to 312.
                expectSameAsReference(*view, buffer, w, {0, 0, w, h}, what.c_str());
                // Partial renders trust the column tops of the full one.
                expectSameAsReference(*view, buffer, w, {w / 5, h / 3, w / 2, h - 7},
                                      (what + " partial").c_str());
                expectSameAsReference(*view, buffer, w, {1, 0, w - 1, h / 2},
                                      (what + " top half").c_str());
            }
        }
    }
}

TEST_F(TerrainViewTest, DepthBytesGrowWithDistanceOnFlatGround) {
    Ref<VpolyTerrain> flat = makeFlatTerrain(0x006000, *images_);
    Ref<Vterrain> view = makeView(240, 320, true, flat, {toFixed(256), toFixed(500), 0, 8 * kOne});
    view->render(view->frameBuffer, 240, 320, 0, 0, 240, 320);
    const int32_t horizon = view->horizon;
    for (int32_t row : {horizon + 20, horizon + 60, horizon + 120, 319}) {
        // Unsigned, so that the shift below brings down the depth byte without sign bits.
        uint32_t pixel = uint32_t(view->frameBuffer[row * 240 + 120]);
        double distance = 512.0 * 8 / (row - horizon + 0.5);  // to the ground seen in this row
        // The depth byte is half the distance. With the horizon at row 100, row 120 sees ground
        // 4096 / 20.5 = 199.8 units away and should hold about 100; row 319 sees 18.7 units and
        // should hold about 9. The tolerance grows with distance because one row covers more
        // ground there.
        EXPECT_NEAR(double(pixel >> 24), distance / 2, 1.5 + distance / 40) << row;
    }
    // The eye is above all ground, the ground outside the map included: sky above the horizon.
    for (int32_t row = 0; row < horizon; ++row)
        EXPECT_EQ(uint32_t(view->frameBuffer[row * 240 + 120]), uint32_t(view->skyColours[row]));
}

TEST_F(TerrainViewTest, SkyGradientRows) {
    Ref<Vterrain> view = make<Vterrain>(10, 320, true);
    view->setHorizon(100);
    view->setSkyGradient(kSkyTop, kSkyBottom);
    ASSERT_EQ(view->skyColours.length(), 320);
    ASSERT_EQ(view->columnTops.length(), 10);
    // The gradient ends ten rows below the horizon, so horizon 100 gives 110 rows and a step of
    // 32768 / 110 = 297 in 15-bit fractions.
    const int32_t k = 0x8000 / 110;
    // Green at row 50 is 0x59 + ((64 * 50 * 297) >> 15) = 89 + 29 = 118. Rounding down keeps row
    // 109 just short of the bottom colour: its blue is 253, not 255, and row 110 is the first
    // exact one.
    auto channel = [&](int32_t shift, int32_t j) {
        int32_t a = (kSkyTop >> shift) & 0xFF, b = (kSkyBottom >> shift) & 0xFF;
        return a + (((b - a) * j * k) >> 15);
    };
    for (int32_t j : {0, 1, 50, 109}) {
        uint32_t expected =
            0xFF000000u | (channel(16, j) << 16) | (channel(8, j) << 8) | channel(0, j);
        EXPECT_EQ(uint32_t(view->skyColours[j]), expected) << j;
    }
    EXPECT_EQ(uint32_t(view->skyColours[110]), kSkyBottom);
    EXPECT_EQ(uint32_t(view->skyColours[319]), kSkyBottom);

    view->setSkyGradient(0xFF123456, 0xFF123456);
    EXPECT_EQ(uint32_t(view->skyColours[7]), 0xFF123456u);
    // A horizon far above the view leaves no gradient rows at all.
    view->setHorizon(-50);
    // The gradient is set again after the horizon moved. Its end would be at row -40, so row 0
    // already has the bottom colour.
    view->setSkyGradient(kSkyTop, kSkyBottom);
    EXPECT_EQ(uint32_t(view->skyColours[0]), kSkyBottom);
}

TEST_F(TerrainViewTest, ColumnsWhoseGroundStartsBelowThePartAreSkipped) {
    for (bool keep : {true, false}) {
        Ref<Vterrain> view =
            makeView(40, 320, keep, *hills_, {toFixed(256), toFixed(480), 0, 290797});
        IntArray buffer(40 * 320);
        // A marker value that shows which pixels the render left alone.
        std::fill(buffer.begin(), buffer.end(), 0x12345678);
        // The part ends at row 148. A column top of 150 is far enough below it for the column to
        // be skipped, while 149 is still cast. The tops are set by hand, as no full render has run
        // on this view.
        view->columnTops[5] = 150;
        view->columnTops[6] = 149;
        view->render(buffer, 40, 320, 0, 50, 10, 148);
        for (int32_t row = 50; row < 148; ++row) {
            // A skipped column is left untouched in a view that keeps its own buffer, but is
            // filled with sky when rendering directly.
            int32_t expected = keep ? 0x12345678 : view->skyColours[row];
            EXPECT_EQ(buffer[row * 40 + 5], expected) << keep << " row " << row;
        }
        EXPECT_NE(buffer[147 * 40 + 6], 0x12345678);  // one row closer: cast
        EXPECT_EQ(buffer[40 * 40 + 5], 0x12345678);   // outside the rectangle
        EXPECT_EQ(view->columnTops[5], 150);          // partial renders do not record tops
    }
}

// Filtering blends neighbouring texels and so produces colours the texture does not contain.
// Counting ground pixels that match no texel tells the two cases apart: 0x0040A0 takes texture 4
// and must show none, 0x00A000 takes texture 2 and must show many.
TEST_F(TerrainViewTest, TheGreenIsNeverFiltered) {
    struct Case {
        int32_t colour;
        int32_t kind;
        bool filtered;
    } cases[] = {{0x0040A0, 4, false}, {0x00A000, 2, true}};
    for (const Case& c : cases) {
        Ref<VpolyTerrain> flat = makeFlatTerrain(c.colour, *images_);
        Ref<Vterrain> view =
            makeView(240, 320, true, flat, {toFixed(256), toFixed(300), 0x0400, 163840});
        view->render(view->frameBuffer, 240, 320, 0, 0, 240, 320);
        Ref<Vpicture> texture = (*images_)->getPixels(c.kind);
        std::set<int32_t> texels;
        // Compared without the top byte, which holds depth in the rendered pixels.
        for (int32_t texel : texture->pixels) texels.insert(texel & 0xFFFFFF);
        int32_t ground = 0, notTexels = 0;
        for (int32_t row = view->horizon + 30; row < 320; ++row) {
            for (int32_t x = 0; x < 240; ++x) {
                ++ground;
                notTexels += !texels.count(view->frameBuffer[row * 240 + x] & 0xFFFFFF);
            }
        }
        // Rows 130 to 319 make 45600 pixels, so more than 11400 of them must be blends. A blend
        // can also equal a texel by chance, which is why the count is only a lower bound.
        if (c.filtered) {
            EXPECT_GT(notTexels, ground / 4) << c.kind;
        } else {
            EXPECT_EQ(notTexels, 0) << c.kind;
        }
    }
}

TEST_F(TerrainViewTest, NewViewLooksAlongMinusZExactly) {
    Ref<Vterrain> view = make<Vterrain>(16, 16, true);
    EXPECT_EQ(view->cosine, kOne);
    EXPECT_EQ(view->sine, 0);
    // The heading is 0 already, so this changes nothing and the exact cosine of a new view stays.
    view->setHeading(0);
    EXPECT_EQ(view->cosine, kOne);
    view->setWorldPosition(toFixed(10), toFixed(3), toFixed(20));
    view->moveForward(kOne);
    EXPECT_EQ(view->worldX, toFixed(10));
    EXPECT_EQ(view->worldZ, toFixed(19));
    EXPECT_EQ(view->worldY, toFixed(3));

    view->setHeading(0x1234);
    // 0x8000 & 0x7FFF is 0, but coming from 0x1234 the sine and cosine are computed afresh. They
    // are then 32767 and -1 instead of the exact kOne and 0, so the same heading can move the view
    // by slightly different steps.
    view->setHeading(0x8000);  // masked to 0, a real change now
    EXPECT_EQ(view->getHeading(), 0);
    EXPECT_EQ(view->cosine, 32767);
    EXPECT_EQ(view->sine, -1);
    view->moveForward(kOne);
    EXPECT_EQ(view->worldZ, toFixed(19) - 32767);
    // The sine of -1 moves x by one raw step, which a new view does not do.
    EXPECT_EQ(view->worldX, toFixed(10) - 1);

    view->setHeading(0x2000);  // east: forward is +x
    EXPECT_EQ(view->rotatedX(kOne, 0), mul(kOne, 1));
    EXPECT_EQ(view->rotatedX(0, kOne), -32767);
    EXPECT_EQ(view->rotatedZ(kOne, 0), 32767);
    EXPECT_EQ(view->rotatedZ(0, kOne), 1);
    // Masking wraps negative headings too: -5 & 0x7FFF = 0x7FFB.
    view->setHeading(-5);
    EXPECT_EQ(view->getHeading(), 0x7FFB);
}

// Unlike setHeading, lookAt does not mask. A target to the west gives -0x2000 rather than 0x6000,
// and getHeading returns it like that. Code that compares headings has to allow for both forms.
TEST_F(TerrainViewTest, LookAtStoresTheAngleAsGiven) {
    Ref<Vterrain> view = make<Vterrain>(16, 16, true);
    view->setWorldPosition(toFixed(100), 0, toFixed(100));
    struct Case {
        Fixed x, z;
        int32_t heading;
    } cases[] = {{toFixed(100), toFixed(50), 0},
                 {toFixed(150), toFixed(100), 0x2000},
                 {toFixed(50), toFixed(100), -0x2000},
                 {toFixed(100), toFixed(150), 0x4000}};
    for (const Case& c : cases) {
        view->lookAt(c.x, c.z);
        EXPECT_EQ(view->getHeading(), c.heading);
        EXPECT_EQ(view->cosine, fixedCos(c.heading));
        EXPECT_EQ(view->sine, fixedSin(c.heading));
    }
}

TEST_F(TerrainViewTest, GroundHeightKeepsTheEyeFourUnitsUp) {
    Ref<VpolyTerrain> flat = makeFlatTerrain(0x002800);
    // Height comes from the green channel here: 0x28 << 12 = 163840 in raw fixed-point units.
    const Fixed ground = 0x28 << 12;
    Ref<Vterrain> view = make<Vterrain>(16, 16, true);
    view->terrain = flat;
    struct Case {
        Fixed above, expectedAbove;
    } cases[] = {
        {3 * kOne, 4 * kOne}, {5 * kOne, 5 * kOne}, {-kOne, 4 * kOne}, {4 * kOne, 4 * kOne}};
    for (const Case& c : cases) {
        view->setOnGround(toFixed(200), c.above, toFixed(200));
        // setOnGround takes the height as given, even below the ground. The minimum of four units
        // comes in with groundHeight, which returns the ground but also lifts the eye, so the
        // checks must stay in this order: -1 is stored as -1 and becomes 4 after the call.
        EXPECT_EQ(view->worldY, ground + c.above);
        EXPECT_EQ(view->groundHeight(), ground);
        EXPECT_EQ(view->worldY - ground, c.expectedAbove) << c.above;
    }
    view->setWorldPosition(toFixed(200), 0, toFixed(300));
    // Half a unit is kept because groundHeight is not called afterwards. The position in x and z
    // stays as it was.
    view->setHeightAboveGround(kOne / 2);
    EXPECT_EQ(view->worldY, ground + kOne / 2);
    EXPECT_EQ(view->worldZ, toFixed(300));
}

TEST_F(TerrainViewTest, PlaceSpriteProjectsOrHidesByDistance) {
    Ref<Vterrain> view = make<Vterrain>(240, 320, true);
    view->setHorizon(100);
    view->setWorldPosition(toFixed(200), toFixed(10), toFixed(300));
    struct Case {
        Fixed ahead;
        bool shown;
    } cases[] = {
        {8 * kOne, false},      {8 * kOne + 1, true}, {7 * kOne, false},     {0, false},
        {-toFixed(20), false},  {toFixed(100), true}, {toFixed(8175), true}, {toFixed(8176), false},
        {toFixed(30000), false}};
    for (const Case& c : cases) {
        Ref<Vsprite> sprite = make<Vsprite>();
        sprite->setSize(4, 4);
        sprite->setWorldPosition(toFixed(200), toFixed(10), toFixed(300) - c.ahead);
        // A box that is not empty beforehand, so a hidden sprite passes only if placeSprite clears
        // it.
        sprite->setBox(1, 2, 3, 4);
        view->placeSprite(sprite);
        EXPECT_EQ(!sprite->box.empty(), c.shown) << c.ahead;
        if (c.shown) {
            // Half the distance less one unit: 100 ahead gives a depth of 49.
            EXPECT_EQ(sprite->depth, (c.ahead >> 1) - kOne) << c.ahead;
        }
    }

    // 100 units ahead, 10 to the right and 5 below the eye: 51.2 columns right of the centre and
    // 25.6 rows below the horizon, at 5.12 pixels per unit of the sprite's scale.
    Ref<Vsprite> sprite = make<Vsprite>();
    sprite->setSize(10, 20);
    sprite->setAnchor(5, 20);
    sprite->setScale(kOne / 8);
    sprite->setWorldPosition(toFixed(210), toFixed(5), toFixed(200));
    view->placeSprite(sprite);
    // 5.12 pixels per unit times the sprite's scale of 1/8 gives 0.64 pixels per image pixel.
    EXPECT_NEAR(sprite->effectiveScale, kOne * 512 / 100 / 8, 2);
    // The origin is the image's top left corner, so adding the scaled anchor (5, 20) has to lead
    // back to the projected point at column 171.2, row 125.6.
    EXPECT_NEAR(sprite->originX + 5 * sprite->effectiveScale, (120 + 51.2) * kOne, 64);
    EXPECT_NEAR(sprite->originY + 20 * sprite->effectiveScale, (100 + 25.6) * kOne, 64);
}

TEST_F(TerrainViewTest, LayoutReprojectsOnlyWhatChanged) {
    Ref<Vterrain> view = makeView(240, 320, true, *hills_, {toFixed(256), toFixed(480), 0, 290797});
    ChildrenUnlinker unlink{view};
    Ref<Vsprite> ball = make<Vsprite>();
    ball->setImage(*images_, 8);
    ball->setWorldPosition(toFixed(256), view->worldY, toFixed(400));
    view->addChild(ball);
    view->updateLayout(0, 0, kOne);
    EXPECT_EQ(view->dirty, 1);
    EXPECT_FALSE(ball->box.empty());
    EXPECT_EQ(view->box, (Rect{0, 0, 240, 320}));

    // Clears by hand what the first layout marked, so that the next calls show only their own
    // effect.
    view->dirty = 0;
    view->clearDirtyList();
    Rect before = ball->box;
    view->updateLayout(0, 0, kOne);
    EXPECT_EQ(view->dirty, 0);
    EXPECT_EQ(view->dirtyCount, 0);
    EXPECT_EQ(ball->box, before);

    ball->setWorldPosition(toFixed(266), view->worldY, toFixed(400));
    view->updateLayout(0, 0, kOne);
    EXPECT_EQ(view->dirty, 0);  // the ground stays as rendered
    // The view looks north, so ten units towards +x move the ball to the right on the screen.
    EXPECT_GT(ball->box.x0, before.x0);
    EXPECT_GT(view->dirtyCount, 0);  // old and new box of the ball

    // Turning the camera changes the whole picture, so the ground itself must be rendered again.
    view->setHeading(0x100);
    view->updateLayout(0, 0, kOne);
    EXPECT_EQ(view->dirty, 1);
}

TEST_F(TerrainViewTest, PaintRendersWhenDirtyAndCountsHiddenPixels) {
    // The camera looks north at the big hill (centre 150, 300); one ball before it, one behind.
    Ref<Vterrain> view = makeView(240, 320, true, *hills_, {toFixed(150), toFixed(470), 0, 163840});
    ChildrenUnlinker unlink{view};
    auto addBall = [&](Fixed z) {
        Ref<Vsprite> ball = make<Vsprite>();
        ball->setImage(*images_, 8);
        ball->setScale(kOne / 4);
        // Each ball is placed half a unit above the ground at its own spot. The one at z = 230 is
        // on the hill's far slope, 70 units beyond the centre, so the higher rings between it and
        // the camera cover it.
        ball->setWorldPosition(toFixed(150), (*hills_)->heightAt(toFixed(150), z) + kOne / 2, z);
        view->addChild(ball);
        return ball;
    };
    Ref<Vsprite> before = addBall(toFixed(420));
    Ref<Vsprite> behind = addBall(toFixed(230));
    view->updateLayout(0, 0, kOne);
    ASSERT_FALSE(before->box.empty());
    ASSERT_FALSE(behind->box.empty());

    IntArray target(240 * 320);
    view->paint(target, 240, 320, 0, 0, 120, 320);  // not the bottom-right corner: stays dirty
    EXPECT_EQ(view->dirty, 1);
    view->paint(target, 240, 320, 0, 0, 240, 320);
    EXPECT_EQ(view->dirty, 0);
    EXPECT_EQ(before->hiddenPixels, 0);
    EXPECT_GT(behind->hiddenPixels, 0);
    // The ball in front is drawn over the ground; the own buffer keeps the bare ground.
    Rect b = before->box;
    // The middle of the ball's box, as an index into a buffer 240 wide. The ball is opaque, so its
    // plain colour must show there in the target.
    int32_t centre = ((b.y0 + b.y1) / 2) * 240 + (b.x0 + b.x1) / 2;
    EXPECT_EQ(target[centre] & 0xFFFFFF, 0xF0F0F0);
    EXPECT_NE(view->frameBuffer[centre] & 0xFFFFFF, 0xF0F0F0);

    // Without the camera moving, a second paint reuses the ground and redraws the sprites.
    const int32_t ground = 300 * 240 + 7;
    // A marker in the own buffer. It reaches the target only if paint copies the kept ground
    // instead of rendering it again.
    view->frameBuffer[ground] = 0x7F102030;
    view->paint(target, 240, 320, 0, 0, 240, 320);
    EXPECT_EQ(target[ground], 0x7F102030);
    EXPECT_EQ(target[centre] & 0xFFFFFF, 0xF0F0F0);
    // With an own buffer the sky above the last ground top is kept, not redrawn.
    view->frameBuffer[5] = 0x7F405060;
    // Marking the view dirty makes redraw cast the ground again, so the ground marker must vanish
    // while the one in the top sky row survives.
    view->dirty = 1;
    view->redraw();
    EXPECT_EQ(view->dirty, 0);
    EXPECT_NE(view->frameBuffer[ground], 0x7F102030);
    EXPECT_EQ(view->frameBuffer[5], 0x7F405060);
}

TEST_F(TerrainViewTest, ShadowsDarkenTheGroundBelowAndLeft) {
    Ref<VpolyTerrain> flat = makeFlatTerrain(0x006000, *images_);
    Ref<Vterrain> view = makeView(240, 320, true, flat, {toFixed(256), toFixed(470), 0, 290797});
    ChildrenUnlinker unlink{view};
    Ref<Vsprite> figure = make<Vsprite>();
    figure->setImage(*images_, 9);
    figure->setScale(kOne / 2);
    figure->setWorldPosition(toFixed(256), flat->heightAt(toFixed(256), toFixed(440)),
                             toFixed(440));
    // Set before the layout, because the projected box has to include the room for the shadow.
    figure->shadowFlag = true;
    view->addChild(figure);
    view->updateLayout(0, 0, kOne);
    IntArray target(240 * 320);
    view->paint(target, 240, 320, 0, 0, 240, 320);
    Rect b = figure->box;
    // Half the box height. The box reaches this far to the left of the figure, so the figure
    // starts at x0 + m and the shadow lies in the lower m rows.
    int32_t m = (b.y1 - b.y0) >> 1;
    ASSERT_GT(m, 2);
    int32_t darkened = 0, changedOutside = 0;
    for (int32_t y = 0; y < 320; ++y) {
        for (int32_t x = 0; x < 240; ++x) {
            // The own buffer holds the ground without sprites, so each difference from it was made
            // by the figure or its shadow.
            int32_t ground = view->frameBuffer[y * 240 + x], shown = target[y * 240 + x];
            bool inShadowBand = y >= b.y1 - m && y < b.y1 && x >= b.x0 && x < b.x0 + 2 * m + 8;
            bool inFigure = x >= b.x0 + m && x < b.x1 && y >= b.y0 && y < b.y1;
            // Also covers the figure's transparent corners, where the ground shows through.
            if (shown == ground) continue;
            if (inFigure && (shown & 0xFFFFFF) == 0x2040A0) continue;
            // Three quarters of each channel, as a quarter plus a half. The masks drop bits
            // shifted in from the neighbouring channel: 0x60 gives 0x18 + 0x30 = 0x48.
            int32_t dark = ((ground >> 2) & 0x3F3F3F) + ((ground >> 1) & 0x7F7F7F);
            if (inShadowBand && (shown & 0xFFFFFF) == dark) {
                ++darkened;
            } else {
                // Counts a wrong colour inside the shadow band as well as a change elsewhere.
                ++changedOutside;
            }
        }
    }
    EXPECT_GT(darkened, m * 2);
    EXPECT_EQ(changedOutside, 0);
}
