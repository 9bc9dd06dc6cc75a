// Small stand-ins for the scene tests: a display that records what it is shown, a clock that
// moves only when slept, a sprite that records the dirty rectangles reported to it, and an image
// library whose pictures the test builds in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "images/ilib.h"
#include "images/picture.h"
#include "runtime/display.h"
#include "runtime/stream.h"
#include "scene/rect.h"
#include "scene/sprite.h"

struct Presented {
    Rect rect;
    int32_t width = 0;
    int32_t height = 0;
    const int32_t* frame = nullptr;
    std::vector<int32_t> pixels;  // the rectangle's words, row by row, copied at present time
};

class FakeDisplay : public Vdisplay {
  public:
    String* platformName() override { return lit("PocketPC"); }
    int32_t readFile(Ref<String>, ByteArray) override { return 0; }
    int32_t writeFile(Ref<String>, ByteArray) override { return 0; }
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0, int32_t y0,
                 int32_t x1, int32_t y1) override {
        Presented p{{x0, y0, x1, y1}, width, height, frame, {}};
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) p.pixels.push_back(frame[y * width + x]);
        shown.push_back(p);
        if (onPresent) onPresent();
    }
    void exitProcess(int32_t) override {}

    std::vector<Presented> shown;
    std::function<void()> onPresent;
};

// Virtual milliseconds that advance only by sleeping (or by the test moving them on).
class FakeClock : public ClockSource {
  public:
    FakeClock() { setClockSource(this); }
    ~FakeClock() override { setClockSource(nullptr); }
    int32_t now() override { return time; }
    void sleep(int32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        time = int32_t(uint32_t(time) + uint32_t(milliseconds));
    }

    int32_t time = 1000;
    std::vector<int32_t> sleeps;
};

// A parent that keeps every rectangle its children report.
class RecordingSprite : public Vsprite {
  public:
    void invalidate(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
        reported.push_back({x0, y0, x1, y1});
    }
    std::vector<Rect> reported;
};

// Counts destructions, to see what a release frees.
class CountedSprite : public Vsprite {
  public:
    explicit CountedSprite(int32_t* destroyed) : destroyed_(destroyed) {}
    ~CountedSprite() override { ++*destroyed_; }

  private:
    int32_t* destroyed_;
};

struct DrawCall {
    int32_t n = 0;
    Rect clip;
    Fixed screenX = 0;
    Fixed screenY = 0;
    Fixed scale = 0;
    int32_t depth = 0;
    Fixed opacity = 0;
};

// An image library without a file: pictures are put in by the test, and drawing goes straight to
// the picture's own draw, recording each call.
class FakeLibrary : public Vilib {
  public:
    FakeLibrary() : Vilib(nullptr, lit("scene-test-no-such-library"), 0) {}

    Ref<Vpicture> addPicture(int32_t width, int32_t height, int32_t anchorX, int32_t anchorY) {
        Ref<Vpicture> p = make<Vpicture>();
        p->width = int16_t(width);
        p->height = int16_t(height);
        p->anchorX = int16_t(anchorX);
        p->anchorY = int16_t(anchorY);
        p->pixels = IntArray(width * height);
        pictures.push_back(p);
        return p;
    }

    Ref<Vpicture> getImage(int32_t n) override {
        return n >= 0 && n < int32_t(pictures.size()) ? pictures[n] : make<Vpicture>();
    }
    Ref<Vpicture> getPixels(int32_t n) override { return getImage(n); }
    int32_t drawImage(int32_t n, IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0,
                      int32_t x1, int32_t y1, Fixed sx, Fixed sy, Fixed scale, int32_t depth,
                      Fixed opacity) override {
        draws.push_back({n, {x0, y0, x1, y1}, sx, sy, scale, depth, opacity});
        Ref<Vpicture> p = getPixels(n);
        if (!p->hasPixels()) return 0;
        return p->draw(buffer, bw, bh, x0, y0, x1, y1, sx, sy, scale, depth, opacity);
    }

    std::vector<Ref<Vpicture>> pictures;
    std::vector<DrawCall> draws;
};

// A sprite of the given size and fill at a whole-pixel position.
inline Ref<Vsprite> boxSprite(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t fill = 0) {
    Ref<Vsprite> s = make<Vsprite>();
    s->setSize(w, h);
    s->setPosition(x, y);
    s->setFillColor(fill);
    return s;
}

// Breaks the parent links of a tree so that its sprites are freed.
inline void dismantle(const Ref<Vsprite>& root) {
    for (Vsprite* c = root->firstChild.get(); c; c = c->nextSibling.get()) dismantle(c);
    root->removeAllChildren();
}
