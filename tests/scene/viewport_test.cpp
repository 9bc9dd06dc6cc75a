// The viewport: repainting and presenting, resizing, copying into a parent, wipes, frame clock.
#include "scene/viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fakes.h"

namespace {

constexpr uint32_t kSky = 0xFF102030;
constexpr uint32_t kBall = 0xFFFFFFFF;

// A 20 x 12 view showing a sky fill and a 3 x 2 ball, attached to a recording display.
struct Scene {
    // Setting the size creates the buffer and marks the whole view dirty, so a test's first
    // repaint covers everything without any further call.
    Scene() {
        view->setSize(20, 12);
        view->setFillColor(kSky);
        view->appendChild(ball);
        view->setDisplay(display);
    }
    ~Scene() { dismantle(view); }
    // Reads the view's live buffer, whereas Presented::pixels shows what the display was handed at
    // that moment.
    uint32_t pixel(int32_t x, int32_t y) const {
        return uint32_t(view->frameBuffer[y * view->width + x]);
    }

    // Declared first, so the fake time exists before the view is built and is destroyed only after
    // it.
    FakeClock clock;
    Ref<FakeDisplay> display = make<FakeDisplay>();
    Ref<Viewport> view = make<Viewport>();
    Ref<Vsprite> ball = boxSprite(4, 5, 3, 2, kBall);
};

}  // namespace

TEST(ViewportRepaint, PaintsTheDirtyRectanglesAndPresentsEachFinishedOne) {
    Scene s;
    s.view->repaint();
    ASSERT_EQ(s.display->shown.size(), 1u);
    const Presented& first = s.display->shown[0];
    EXPECT_EQ(first.rect, (Rect{0, 0, 20, 12}));
    EXPECT_EQ(first.frame, s.view->frameBuffer.data());
    EXPECT_EQ(first.width, 20);
    EXPECT_EQ(first.height, 12);
    // The snapshot was taken during the call, so sky here proves the order; the live buffer could
    // have been painted later.
    EXPECT_EQ(uint32_t(first.pixels[0]), kSky) << "painted before it was presented";
    EXPECT_EQ(s.pixel(4, 5), kBall);
    EXPECT_EQ(s.pixel(6, 6), kBall);
    EXPECT_EQ(s.pixel(7, 6), kSky);
    EXPECT_EQ(s.view->dirtyCount, 0);

    s.display->shown.clear();
    s.view->repaint();
    EXPECT_TRUE(s.display->shown.empty()) << "nothing changed";

    // The ball's old place and its new one are both dirty: the first is repainted with sky, the
    // second with the ball. The two areas lie apart and are presented separately, old place first.
    s.ball->moveBy(toFixed(10), 0);
    s.ball->repaint();  // a sprite's repaint reaches the root
    ASSERT_EQ(s.display->shown.size(), 2u);
    EXPECT_EQ(s.display->shown[0].rect, (Rect{4, 5, 7, 7}));
    EXPECT_EQ(s.display->shown[1].rect, (Rect{14, 5, 17, 7}));
    EXPECT_EQ(s.pixel(4, 5), kSky);
    EXPECT_EQ(s.pixel(14, 5), kBall);
}

TEST(ViewportRepaint, DoesNothingOnceTheViewHasQuit) {
    Scene s;
    s.view->requestQuit();
    s.view->repaint();
    EXPECT_FALSE(s.view->isRunning());
    EXPECT_TRUE(s.display->shown.empty());
    // The word is still 0, so painting was skipped too, not just presenting.
    EXPECT_EQ(s.pixel(0, 0), 0u);
}

TEST(ViewportRepaint, WithoutADisplayAChildViewReportsToItsParentMovedByItsBox) {
    Ref<RecordingSprite> parent = make<RecordingSprite>();
    Ref<Viewport> view = make<Viewport>();
    view->setSize(10, 10);
    view->setFillColor(kSky);
    view->setPosition(30, 40);
    parent->appendChild(view);
    // The dirty list, box and state key are all filled in by hand, so that the one rectangle
    // reported last can be traced back to this entry.
    view->dirtyRects[0] = {1, 2, 3, 4};
    view->dirtyCount = 1;
    view->box = {30, 40, 40, 50};
    // The key matches what layout will work out for this position and scale, so layout finds no
    // change and does not mark the whole view dirty.
    view->lastStateKey = view->stateKey(toFixed(30), toFixed(40), kOne);  // layout stays quiet
    view->repaint();
    ASSERT_FALSE(parent->reported.empty());
    // The view's own coordinates are moved by its box corner: 1 + 30 = 31 and 2 + 40 = 42.
    EXPECT_EQ(parent->reported.back(), (Rect{31, 42, 33, 44}));
    EXPECT_EQ(uint32_t(view->frameBuffer[2 * 10 + 1]), kSky);
    dismantle(parent);
}

TEST(ViewportSize, SameSizeKeepsBufferAndDirtyListNewSizeStartsAfresh) {
    Ref<Viewport> view = make<Viewport>();
    view->setSize(8, 6);
    EXPECT_EQ(view->frameBuffer.length(), 48);
    EXPECT_EQ(view->box, (Rect{0, 0, 8, 6}));
    ASSERT_EQ(view->dirtyCount, 1);
    EXPECT_EQ(view->dirtyRects[0], (Rect{0, 0, 8, 6}));
    view->frameBuffer[5] = 77;
    // Copying the array shares its storage, so comparing the two shows whether setSize put a new
    // buffer in place.
    IntArray before = view->frameBuffer;
    view->setSize(8, 6);
    EXPECT_TRUE(view->frameBuffer.sameStorage(before));
    EXPECT_EQ(view->frameBuffer[5], 77);
    EXPECT_EQ(view->dirtyCount, 1);

    // This extra area belongs to the old size. It must vanish with the old buffer, leaving one
    // entry that covers the new view.
    view->invalidate(0, 0, 2, 2);
    view->setSize(4, 3);
    EXPECT_EQ(view->frameBuffer.length(), 12);
    EXPECT_EQ(view->frameBuffer[5], 0);
    EXPECT_EQ(view->width, 4);
    EXPECT_EQ(view->height, 3);
    ASSERT_EQ(view->dirtyCount, 1);
    EXPECT_EQ(view->dirtyRects[0], (Rect{0, 0, 4, 3}));
    view->freeFrameBuffer();
    EXPECT_EQ(view->frameBuffer.length(), 0);
}

TEST(ViewportSize, SizesWithoutABufferNeverPaintOrPresent) {
    struct Case {
        int32_t w, h;
    };
    // The scene already has a 20 x 12 buffer, so each bad size must also drop that one. 100000 x
    // 100000 does not fit in 32 bits: it would wrap to 1410065408, a positive length that a check
    // of the sign alone would let through.
    for (const Case& c : std::vector<Case>{{0, 0}, {-5, 10}, {10, -5}, {100000, 100000}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Scene s;
        s.view->setSize(c.w, c.h);
        EXPECT_EQ(s.view->frameBuffer.length(), 0);
        s.view->invalidate(0, 0, 50, 50);
        s.view->repaint();
        s.view->wipeAcross();
        EXPECT_TRUE(s.display->shown.empty());
    }
}

TEST(ViewportPaint, CopiesItsOwnBufferIntoTheParentBufferAtItsBox) {
    Ref<Viewport> inner = make<Viewport>();
    inner->setSize(4, 3);
    // Each word carries its own index, so a copied value tells which source word it came from.
    for (int32_t i = 0; i < 12; ++i) inner->frameBuffer[i] = 100 + i;
    inner->box = {5, 6, 9, 9};
    IntArray target(16 * 12);
    inner->paint(target, 16, 12, 6, 7, 9, 9);
    // Target (6, 7) less the box corner (5, 6) is (1, 1) in the inner view, word 1 x 4 + 1. The
    // paint rectangle starts at column 6, so column 5 stays 0 although the box covers it.
    EXPECT_EQ(target[7 * 16 + 6], 100 + 4 + 1);
    EXPECT_EQ(target[8 * 16 + 8], 100 + 8 + 3);
    EXPECT_EQ(target[7 * 16 + 5], 0);
    // Rectangles reaching past either buffer are cut, never read or written out of bounds.
    inner->box = {14, 10, 18, 13};
    inner->paint(target, 16, 12, 0, 0, 40, 40);
    // Only the inner view's top left 2 x 2 words fit here, and (15, 11) is again its word (1, 1).
    EXPECT_EQ(target[11 * 16 + 15], 100 + 4 + 1);
    inner->freeFrameBuffer();
    inner->paint(target, 16, 12, 0, 0, 16, 12);
}

TEST(ViewportScreen, IsOnScreen) {
    Ref<Viewport> view = make<Viewport>();
    view->setSize(100, 80);
    struct Case {
        Rect box;
        bool on;
    };
    // The cases sit on both sides of each edge. Far edges are exclusive, so a box ending at 0 or
    // starting at 100 is off, while one reaching a single pixel in is on. A box without width is
    // off even in the middle of the view.
    for (const Case& c : std::vector<Case>{{{10, 10, 20, 20}, true},
                                           {{-5, -5, 1, 1}, true},
                                           {{99, 79, 120, 90}, true},
                                           {{100, 10, 120, 20}, false},
                                           {{-10, 10, 0, 20}, false},
                                           {{10, 80, 20, 90}, false},
                                           {{10, -10, 20, 0}, false},
                                           {{20, 10, 20, 20}, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.box.x0 << "," << c.box.y0 << "," << c.box.x1 << "," << c.box.y1);
        Ref<Vsprite> s = make<Vsprite>();
        s->box = c.box;
        EXPECT_EQ(view->isOnScreen(s), c.on);
    }
    EXPECT_FALSE(view->isOnScreen(nullptr));
}

TEST(ViewportWipe, PresentsTheViewBandByBandTenMillisecondsApart) {
    struct Case {
        bool across;
        std::vector<Rect> bands;
    };
    // Bands are 8 pixels deep and the last takes what is left: 20 splits into 8, 8 and 4, and 12
    // into 8 and 4.
    std::vector<Case> cases{
        {true, {{0, 0, 8, 12}, {8, 0, 16, 12}, {16, 0, 20, 12}}},
        {false, {{0, 0, 20, 8}, {0, 8, 20, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.across ? "across" : "down");
        Scene s;
        // The frame clock started when the display was set. With 10 ms already gone the first band
        // has nothing to wait for, so sleeps fall only between bands: three bands give two.
        s.clock.time += 10;
        s.clock.sleeps.clear();
        c.across ? s.view->wipeAcross() : s.view->wipeDown();
        std::vector<Rect> shown;
        for (const Presented& p : s.display->shown) shown.push_back(p.rect);
        EXPECT_EQ(shown, c.bands);
        EXPECT_EQ(uint32_t(s.display->shown.back().pixels.back()), kSky) << "painted first";
        EXPECT_EQ(s.clock.sleeps, std::vector<int32_t>(c.bands.size() - 1, 10));
        EXPECT_EQ(s.view->dirtyCount, 0);
        EXPECT_EQ(s.pixel(5, 6), kBall);
    }
}

TEST(ViewportWipe, NothingDirtyMeansNoWipeAndQuittingStopsIt) {
    Scene s;
    s.view->repaint();
    s.display->shown.clear();
    s.view->wipeAcross();
    EXPECT_TRUE(s.display->shown.empty());

    s.view->invalidateTree();
    // Quitting from inside the first present leaves the second band unshown, so the wipe has to
    // check the running state between bands.
    s.display->onPresent = [&] { s.view->requestQuit(); };
    s.view->wipeDown();
    EXPECT_EQ(s.display->shown.size(), 1u);
    EXPECT_GT(s.view->dirtyCount, 0) << "the list is kept when the wipe was cut short";
}

TEST(ViewportFrameClock, SleepsOutTheRestOfTheFrameAndRecordsItsLength) {
    struct Case {
        const char* name;
        int32_t workMs;  // time spent since the previous frame end
        int32_t frameMs;
        int32_t slept;  // 0: no sleep
        int32_t duration;
    };
    // The recorded duration is the work time plus any sleep: 4 + 12 = 16, but 30 for the frame
    // that overran. An overrun is not taken off the next frame.
    std::vector<Case> cases{
        {"short frame", 4, 16, 12, 16},
        {"exact frame", 16, 16, 0, 16},
        {"long frame is not made up", 30, 16, 0, 30},
        {"no work", 0, 10, 10, 10},
        {"negative wait", 5, -3, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        Ref<Viewport> view = make<Viewport>();
        view->setDisplay(nullptr);  // restarts the clock at the current tick
        EXPECT_EQ(view->lastFrameTime, clock.time);
        clock.time += c.workMs;
        int32_t now = view->waitFrame(c.frameMs);
        EXPECT_EQ(clock.sleeps, c.slept ? std::vector<int32_t>{c.slept} : std::vector<int32_t>{});
        EXPECT_EQ(now, clock.time);
        EXPECT_EQ(view->lastFrameTime, clock.time);
        EXPECT_EQ(view->getFrameDuration(), c.duration);
    }
}

TEST(ViewportFrameClock, HandlesTheTickCounterWrappingAndAQuitView) {
    FakeClock clock;
    clock.time = 0x7FFFFFFE;
    Ref<Viewport> view = make<Viewport>();
    view->setDisplay(nullptr);
    // The sum is made unsigned because signed overflow is undefined. The tick becomes 0x80000002,
    // a negative number, yet the difference from the last frame must still come out as 4. Sleeping
    // 16 - 4 = 12 then ends at 0x8000000E.
    clock.time = int32_t(uint32_t(clock.time) + 4u);  // 4 ms later, past the wrap
    int32_t now = view->waitFrame(16);
    EXPECT_EQ(clock.sleeps, std::vector<int32_t>{12});
    EXPECT_EQ(view->getFrameDuration(), 16);
    EXPECT_EQ(now, int32_t(0x8000000Eu));

    clock.sleeps.clear();
    view->requestQuit();
    // A view that has quit returns 0 at once and leaves its last frame time alone, so a frame loop
    // can finish without one more sleep.
    EXPECT_EQ(view->waitFrame(16), 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(view->lastFrameTime, now);
}
