// The layout rule over window sizes from the smallest handheld to a 4K screen and phones held
// either way: the game at the size the rule gives, played to its first aim, shows mostly course,
// the golfer and ball whole, and the HUD and key list each in its own top corner.
#include "game/layout.h"

#include <gtest/gtest.h>

#include "terrain/terrain_view.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"

namespace {
struct Box {
    int32_t x0, y0, x1, y1;
};
Box boxOf(const Ref<Vsprite>& s) {
    return {s->box.x0, s->box.y0, s->box.x1, s->box.y1};
}
bool inside(const Box& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1 && b.x0 < b.x1 && b.y0 < b.y1;
}
bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct Window {
    int32_t width, height;
    bool touch;
};

// Plays to the first aim at the game size the rule gives for the window.
struct Aimed {
    int32_t width = 0, height = 0, factor = 0, horizon = 0;
    Fixed cameraHeight = 0;
    Box golfer{}, ball{}, hud{}, legend{};
    int32_t rowHeight = 0;  // of the key list, in game pixels
};
Aimed aimAt(const Window& w) {
    Aimed a;
    a.factor = pixelFactorFor(w.width, w.height, w.touch);
    a.width = w.width / a.factor;
    a.height = w.height / a.factor;
    setMenuRowHeight(w.touch ? touchRowHeight(a.factor) : 0);
    GameRun run;
    run.play(a.width, a.height, [](GameRun& r) {
        Golf& g = r.game();
        if (g.state == GameState::kMainMenu && g.mainMenu->hasParent()) r.pressWhenIdle('N');
        return !(g.state == GameState::kAiming && g.aimLegend->hasParent() && g.queuedKeys() == 0 &&
                 g.golfer->box.x1 > g.golfer->box.x0);
    });
    setMenuRowHeight(0);
    Golf& g = run.game();
    a.horizon = g.view->horizon;
    a.cameraHeight = g.cameraHeight;
    // The figure itself; its shadow reaches out to the left of it by half its height.
    a.golfer = boxOf(g.golfer);
    a.golfer.x0 += (a.golfer.y1 - a.golfer.y0) >> 1;
    a.ball = boxOf(g.ball);
    a.hud = boxOf(g.hud.panel);
    a.legend = boxOf(g.aimLegend);
    a.rowHeight = g.aimLegend->rowHeight;
    return a;
}
}  // namespace

TEST(Layout, EveryWindowShowsMostlyCourseWithTheGolferWholeAndPanelsInCorners) {
    const Window windows[] = {
        {176, 208, false},   {240, 320, false},   {320, 240, false},   {480, 640, false},
        {200, 200, false},   {300, 832, false},   {720, 960, false},   {640, 480, false},
        {1280, 720, false},  {1366, 768, false},  {1920, 1080, false}, {1080, 1920, false},
        {2560, 1440, false}, {3840, 2160, false}, {480, 300, false},   {360, 640, true},
        {640, 360, true},    {412, 915, true},    {915, 412, true},    {390, 844, true},
        {844, 390, true},    {768, 1024, true},   {1024, 768, true},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(::testing::Message()
                     << w.width << "x" << w.height << (w.touch ? " touch" : ""));
        Aimed a = aimAt(w);
        // Sky: at most a third of the view, plus the row the division drops.
        EXPECT_LE(a.horizon * 3, a.height + 2) << "horizon " << a.horizon << " of " << a.height;
        EXPECT_TRUE(inside(a.golfer, 0, 0, a.width, a.height))
            << "golfer " << a.golfer.x0 << "," << a.golfer.y0 << "-" << a.golfer.x1 << ","
            << a.golfer.y1;
        EXPECT_TRUE(inside(a.ball, 0, 0, a.width, a.height));
        // The HUD in the top left corner, the key list in the top right one, neither over the
        // golfer. On the narrowest portrait views the HUD, wide enough for its longest lines,
        // reaches a little past the middle, clear of the key list.
        EXPECT_TRUE(inside(a.hud, 0, 0, a.width * 11 / 20, a.height / 2))
            << "HUD to " << a.hud.x1 << "," << a.hud.y1;
        EXPECT_TRUE(inside(a.legend, a.width / 2, 0, a.width, a.height / 2 + 2))
            << "key list " << a.legend.x0 << "," << a.legend.y1;
        EXPECT_FALSE(overlap(a.hud, a.legend));
        EXPECT_FALSE(overlap(a.golfer, a.legend));
        EXPECT_FALSE(overlap(a.golfer, a.hud));
        // A game view of a sensible size: the handheld's proportions, never a wall of pixels.
        EXPECT_LE(std::min(a.width, a.height), 480);
        if (w.touch) {
            EXPECT_GE(a.rowHeight * a.factor, 40) << "rows a finger tall";
        }
    }
}

// The handhelds' own views keep their horizon and camera exactly.
TEST(Layout, HandheldViewsKeepTheirTable) {
    struct Case {
        Window window;
        int32_t width, height, horizon;
        Fixed cameraHeight;
    } cases[] = {{{176, 208, false}, 176, 208, 48, kFoot * 73 / 8},
                 {{240, 320, false}, 240, 320, 100, 13 * kFoot},
                 {{320, 240, false}, 320, 240, 80, kFoot * 73 / 8},
                 {{480, 640, false}, 240, 320, 100, 13 * kFoot}};
    for (const Case& c : cases) {
        Aimed a = aimAt(c.window);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_EQ(a.horizon, c.horizon);
        EXPECT_EQ(a.cameraHeight, c.cameraHeight);
    }
}

TEST(Layout, PixelFactorsAndFingerRows) {
    struct Case {
        int32_t width, height;
        bool touch;
        int32_t factor;
    } cases[] = {{479, 640, false, 1},   {480, 640, false, 2},     {1920, 1080, false, 3},
                 {3840, 2160, false, 6}, {480, 200, false, 1},     {360, 640, true, 2},
                 {640, 360, true, 2},    {1024, 768, true, 3},     {200, 200, true, 1},
                 {0, 0, false, 1},       {10000, 10000, false, 27}};
    for (const Case& c : cases)
        EXPECT_EQ(pixelFactorFor(c.width, c.height, c.touch), c.factor)
            << c.width << "x" << c.height;
    for (int32_t factor = 1; factor <= 8; ++factor) {
        EXPECT_GE(touchRowHeight(factor) * factor, kFingerPixels);
        EXPECT_LT((touchRowHeight(factor) - 1) * factor, kFingerPixels);
    }
}
