/*
 * Collects the areas of the view that changed, redraws those into a frame buffer, and carries key
 * and stylus input from the window thread to the game thread. During the layout pass changed areas
 * reach invalidate, which climbs the parent chain until a view without a parent stores them
 * through recordDirty; repaint then runs paintOwn and present on each stored rectangle and empties
 * the list. A view nested in another is drawn by paint, which copies pixels already in its buffer.
 * Once the quit flag is set, repaint and waitFrame return at once and a wipe stops between bands.
 */
#include "scene/viewport.h"

#include <algorithm>

#include "runtime/stream.h"

namespace {

// Bits of no key and the four arrows (codes 0 .. 4) in the first held-key word.
constexpr uint32_t kArrowBits = (1u << (GameKey::kDown + 1)) - 1;
// The mask reaches up to kDown, so these two codes must lie below it for their held bits to be
// tested.
static_assert(GameKey::kLeft < GameKey::kDown && GameKey::kUp < GameKey::kDown);

int32_t nextRingIndex(int32_t index) {
    return index + 1 >= Viewport::kRingSize ? 0 : index + 1;
}

// Guards every use of keysHeld: '9' is 57, which lands in word 1, bit 25, while a negative or
// larger key would index outside the two words.
bool isHeldKey(int32_t key) {
    return key >= 0 && key <= Viewport::kHighestHeldKey;
}

}  // namespace

Viewport::Viewport() = default;
Viewport::~Viewport() = default;

// --- Dirty rectangles ------------------------------------------------------------------------

void Viewport::invalidate(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (parent) {
        parent->invalidate(x0, y0, x1, y1);
        return;
    }
    recordDirty(Rect{x0, y0, x1, y1});
}

// Keeps the list free of entries that touch each other: the new rectangle absorbs each one it
// meets, and only the final union is stored. Clipping to box comes first, so areas outside the
// view take no slot.
void Viewport::recordDirty(Rect rect) {
    rect = rect.intersect(box);
    if (rect.empty()) return;
    int32_t i = 0;
    while (i < dirtyCount) {
        const Rect& entry = dirtyRects[i];
        // Overlap must be real in x, but a shared edge is enough in y. With an entry
        // (0,0)-(10,10), a rectangle (0,10)-(10,20) merges into (0,0)-(10,20), while
        // (10,0)-(20,10) stays separate.
        bool touches = std::max(entry.x0, rect.x0) < std::min(entry.x1, rect.x1) &&
                       std::max(entry.y0, rect.y0) <= std::min(entry.y1, rect.y1);
        if (!touches) {
            ++i;
            continue;
        }
        if (entry.covers(rect)) return;
        rect = rect.unite(entry);
        std::copy(dirtyRects.begin() + i + 1, dirtyRects.begin() + dirtyCount,
                  dirtyRects.begin() + i);
        --dirtyCount;
        // The union may now reach entries already passed over, so the scan starts again.
        i = 0;
    }
    if (dirtyCount < kMaxDirty) dirtyRects[dirtyCount++] = rect;
}

// --- Painting and presenting -----------------------------------------------------------------

void Viewport::paint(IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1) {
    // The 64-bit products keep large sizes from overflowing before they are compared with the
    // buffer lengths.
    if (bw <= 0 || bh <= 0 || int64_t(bw) * bh > buffer.length()) return;
    if (width <= 0 || height <= 0 || int64_t(width) * height > frameBuffer.length()) return;
    Rect own{box.x0, box.y0, box.x0 + width, box.y0 + height};
    Rect r = Rect{x0, y0, x1, y1}.intersect(Rect{0, 0, bw, bh}).intersect(own);
    if (r.empty()) return;
    int32_t count = r.x1 - r.x0;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const int32_t* source = frameBuffer.data() + int64_t(y - box.y0) * width + (r.x0 - box.x0);
        std::copy(source, source + count, buffer.data() + int64_t(y) * bw + r.x0);
    }
}

void Viewport::paintOwn(const Rect& rect) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > frameBuffer.length()) return;
    Rect r = rect.intersect(Rect{0, 0, width, height});
    if (r.empty()) return;
    // The qualified call draws the sprite tree; a plain paint would pick the override, which
    // copies the frame buffer.
    Vsprite::paint(frameBuffer, width, height, r.x0, r.y0, r.x1, r.y1);
}

void Viewport::present(const Rect& rect) {
    if (!display || frameBuffer.length() == 0) return;
    display->present(frameBuffer.data(), width, height, rect.x0, rect.y0, rect.x1, rect.y1);
}

void Viewport::paintAndPresent(Rect rect) {
    rect = rect.intersect(Rect{0, 0, width, height});
    if (rect.empty()) return;
    paintOwn(rect);
    present(rect);
}

void Viewport::repaint() {
    if (!isRunning()) return;
    // Layout has to run before the loop, because it reports the sprites that changed since the
    // last frame.
    updateLayout(0, 0, kOne);
    for (int32_t i = 0; i < dirtyCount; ++i) {
        Rect r = dirtyRects[i];
        if (r.empty()) continue;
        paintOwn(r);
        if (display) {
            present(r);
        } else if (parent) {
            parent->invalidate(r.x0 + box.x0, r.y0 + box.y0, r.x1 + box.x0, r.y1 + box.y0);
        }
    }
    dirtyCount = 0;
}

// The dirty list only decides whether to wipe at all; the bands then cover the whole view. An
// extent of 20 gives bands 0-8, 8-16 and 16-20.
void Viewport::wipe(bool across) {
    updateLayout(0, 0, kOne);
    if (dirtyCount == 0) return;
    int64_t extent = across ? width : height;
    for (int64_t c = 0; c < extent && isRunning(); c += kWipeBand) {
        int32_t from = int32_t(c);
        int32_t to = int32_t(std::min<int64_t>(c + kWipeBand, extent));
        paintAndPresent(across ? Rect{from, 0, to, height} : Rect{0, from, width, to});
        waitFrame(kWipeFrameMs);
    }
    // A wipe cut short by quitting leaves the list as it was, since part of the view was not
    // redrawn.
    if (isRunning()) dirtyCount = 0;
}

void Viewport::wipeAcross() {
    wipe(true);
}
void Viewport::wipeDown() {
    wipe(false);
}

// --- Size and display ------------------------------------------------------------------------

Vsprite* Viewport::setSize(int32_t w, int32_t h) {
    if (w == width && h == height) return this;
    freeFrameBuffer();
    int64_t words = int64_t(w) * h;
    // A size that is not positive or needs too many words leaves the buffer empty, which the paint
    // and present methods check for.
    if (w > 0 && h > 0 && words <= INT32_MAX) frameBuffer = IntArray(int32_t(words));
    width = w;
    height = h;
    // The box must be set before invalidate, because recordDirty clips against it. Old entries are
    // dropped since they were clipped to the former size.
    box = {0, 0, w, h};
    dirtyCount = 0;
    invalidate(0, 0, w, h);
    return this;
}

void Viewport::freeFrameBuffer() {
    frameBuffer = IntArray();
}

void Viewport::setDisplay(Ref<Vdisplay> newDisplay) {
    display = newDisplay;
    lastFrameTime = currentTimeMillis();
}

bool Viewport::isRunning() {
    return !quitFlag.load(std::memory_order_acquire);
}

void Viewport::requestQuit() {
    quitFlag.store(true, std::memory_order_release);
}

void Viewport::run() {}

bool Viewport::isOnScreen(Ref<Vsprite> sprite) {
    if (!sprite) return false;
    const Rect& s = sprite->box;
    // Height is not tested for emptiness: a box with y0 = y1 = 5 still counts inside a view
    // spanning 0 to 10.
    return s.x0 < s.x1 && box.x0 < s.x1 && s.x0 < box.x1 && box.y0 < s.y1 && s.y0 < box.y1;
}

// --- Frame clock -----------------------------------------------------------------------------

int32_t Viewport::waitFrame(int32_t milliseconds) {
    if (!isRunning()) return 0;
    int32_t now = currentTimeMillis();
    // Unsigned arithmetic lets the tick count wrap around. With the last frame at 1000 and a wait
    // of 50, a call at 1030 sleeps 20; a call at 1070 does not sleep, and the next frame is timed
    // from 1070, so lateness is not made up.
    int32_t due = int32_t(uint32_t(lastFrameTime) + uint32_t(milliseconds));
    int32_t early = int32_t(uint32_t(due) - uint32_t(now));
    if (early > 0) {
        sleep(early);
        now = currentTimeMillis();
    }
    frameDuration = int32_t(uint32_t(now) - uint32_t(lastFrameTime));
    lastFrameTime = now;
    return now;
}

// --- Keys and stylus -------------------------------------------------------------------------

bool Viewport::isKeyDown(int32_t key) {
    if (!isHeldKey(key)) return false;
    return (keysHeld[key >> 5].load(std::memory_order_acquire) >> (key & 31)) & 1;
}

void Viewport::keyPressed(int32_t key) {
    if (isHeldKey(key)) {
        keysHeld[key >> 5].fetch_or(1u << (key & 31), std::memory_order_acq_rel);
    }
    // A stylus tap or Enter while an arrow is held steers, it does not act.
    if (key == kActionKey && (keysHeld[0].load(std::memory_order_acquire) & kArrowBits)) return;
    int32_t write = ringWrite.load(std::memory_order_relaxed);
    int32_t next = nextRingIndex(write);
    // One slot stays unused, so that equal indices can only mean an empty ring.
    if (next == ringRead.load(std::memory_order_acquire)) return;  // full: dropped
    // The slot is filled before the release store of ringWrite, so a reader that sees the new
    // index also sees the key. Storing a signed byte turns key 200 into -56.
    keyRing[write] = int8_t(key);
    ringWrite.store(next, std::memory_order_release);
}

int32_t Viewport::nextKey() {
    int32_t read = ringRead.load(std::memory_order_relaxed);
    if (read == ringWrite.load(std::memory_order_acquire)) return 0;
    // Read the key before advancing ringRead, which hands the slot back to the window thread.
    int32_t key = keyRing[read];
    ringRead.store(nextRingIndex(read), std::memory_order_release);
    return key;
}

bool Viewport::isKey(int32_t eventKey, int32_t wantedKey) {
    return eventKey == wantedKey || isKeyDown(wantedKey);
}

void Viewport::keyReleased(int32_t key) {
    if (!isHeldKey(key)) return;
    keysHeld[key >> 5].fetch_and(~(1u << (key & 31)), std::memory_order_acq_rel);
}

int32_t Viewport::queuedKeys() const {
    int32_t queued =
        ringWrite.load(std::memory_order_acquire) - ringRead.load(std::memory_order_acquire);
    // The write index may have wrapped: write 2 and read 8 give -6 + 10 = 4 keys.
    return queued < 0 ? queued + kRingSize : queued;
}

namespace {

// Both coordinates share one word so a reader never gets x from one tap and y from another.
// Casting through uint32_t stops a negative x from spreading its sign into the y half.
uint64_t packPoint(int32_t x, int32_t y) {
    return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
}

StylusPoint unpackPoint(uint64_t packed) {
    return {int32_t(uint32_t(packed)), int32_t(uint32_t(packed >> 32))};
}

}  // namespace

void Viewport::setStylus(int32_t x, int32_t y) {
    stylusPoint.store(packPoint(x, y), std::memory_order_release);
}

StylusPoint Viewport::stylus() const {
    return unpackPoint(stylusPoint.load(std::memory_order_acquire));
}

StylusPoint Viewport::takeStylus() {
    return unpackPoint(stylusPoint.exchange(0, std::memory_order_acq_rel));
}
