// A sprite that owns a frame buffer: the root of a scene tree.
//
// It records the dirty rectangles its descendants report (at most 8 per frame), repaints exactly
// those into its buffer in repaint() and hands each finished one to the display. It also keeps
// the frame clock and the game's keyboard state: held keys and a ring of queued presses.
//
// Threads: keyPressed, keyReleased and setStylus are called by the window thread, everything else
// by the game thread. The ring indices, the held-key words and the stylus point are atomics with
// one writer each, so neither thread ever waits for the other. The frame buffer is touched on the
// game thread only; the display copies the rectangles it is handed in present().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "runtime/array.h"
#include "runtime/display.h"
#include "runtime/fixed.h"
#include "runtime/object.h"
#include "scene/keys.h"
#include "scene/rect.h"
#include "scene/sprite.h"

// Last stylus point in view pixels; (0, 0) means none.
struct StylusPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const StylusPoint&) const = default;
};

class Viewport : public Vsprite {
  public:
    static constexpr int32_t kMaxDirty = 8;          // rectangles recorded per frame
    static constexpr int32_t kRingSize = 10;         // entries of the key ring (holds 9 keys)
    static constexpr int32_t kHighestHeldKey = '9';  // keys above are queued, never held
    static constexpr int32_t kActionKey = GameKey::kAction;
    static constexpr int32_t kWipeBand = 8;      // pixels per band of a wipe
    static constexpr int32_t kWipeFrameMs = 10;  // pause between bands

    Viewport();
    ~Viewport() override;

    // Copies the own frame buffer into the parent's buffer (a view inside another view).
    void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) override;
    // With a parent: passed up; without: recorded in the dirty list.
    void invalidate(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    // Layout pass, then paints every dirty rectangle and presents it; empties the list.
    void repaint() override;
    // New frame buffer (zero-filled) and box when the size changes; the whole view is dirty.
    Vsprite* setSize(int32_t width, int32_t height) override;

    virtual void freeFrameBuffer();
    // Attaches the window's display and restarts the frame clock.
    virtual void setDisplay(Ref<Vdisplay> display);
    virtual bool isRunning();
    virtual bool isKeyDown(int32_t key);
    // Window thread: marks the key held and queues the press (not an action press while an arrow
    // is held; dropped when the ring is full).
    virtual void keyPressed(int32_t key);
    // Oldest queued key as a signed byte, or 0 when none.
    virtual int32_t nextKey();
    // True when eventKey is wantedKey or wantedKey is held.
    virtual bool isKey(int32_t eventKey, int32_t wantedKey);
    // Window thread: clears the held mark.
    virtual void keyReleased(int32_t key);
    // The view's main procedure; a plain Viewport has none.
    virtual void run();
    // True when the sprite's box is non-empty in x and meets the view's box.
    virtual bool isOnScreen(Ref<Vsprite> sprite);
    // Sleeps until `milliseconds` have passed since the last frame end; returns the tick count.
    virtual int32_t waitFrame(int32_t milliseconds);
    // Redraw the whole view in 8-pixel bands, left to right or top to bottom, 10 ms apart.
    virtual void wipeAcross();
    virtual void wipeDown();

    // Window thread: stores the stylus point (before the press that goes with it).
    void setStylus(int32_t x, int32_t y);
    StylusPoint stylus() const;
    // The stylus point, reset to none in the same step, so a newer tap is never lost.
    StylusPoint takeStylus();
    void clearStylus() { takeStylus(); }
    // Sets the quit flag: isRunning answers false from then on (any thread).
    void requestQuit();
    // Milliseconds between the last two waitFrame ends.
    int32_t getFrameDuration() const { return frameDuration; }
    // Queued presses not yet taken.
    int32_t queuedKeys() const;
    void clearDirtyList() { dirtyCount = 0; }

    // Records a dirty rectangle in the list (the no-parent branch of invalidate).
    void recordDirty(Rect rect);
    // Paints `rect` (cut to the view) into the own buffer and hands it to the display.
    void paintAndPresent(Rect rect);
    // Paints the rectangle into the own frame buffer with the base sprite paint.
    void paintOwn(const Rect& rect);
    void present(const Rect& rect);
    // Shared body of the two wipes: bands of kWipeBand pixels across x (or y).
    void wipe(bool across);

    Ref<Vdisplay> display;
    std::array<std::atomic<uint32_t>, 2> keysHeld{};  // bit k set while key k (0..57) is held
    std::array<int8_t, kRingSize> keyRing{};          // published by ringWrite
    std::atomic<int32_t> ringRead{0};                 // written by the game thread only
    std::atomic<int32_t> ringWrite{0};                // written by the window thread only
    std::atomic<uint64_t> stylusPoint{0};             // x in the low word, y in the high word
    IntArray frameBuffer;                             // width x height words, 0xDDRRGGBB
    std::atomic<bool> quitFlag{false};
    int32_t lastFrameTime = 0;  // tick count at the end of the last waitFrame
    int32_t frameDuration = 0;
    std::array<Rect, kMaxDirty> dirtyRects{};
    int32_t dirtyCount = 0;
};
