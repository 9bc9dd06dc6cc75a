// The window thread's own copy of the game's frame, shared by the window backends.
//
// The game thread hands finished rectangles over without ever waiting: it only tries the lock,
// and a rectangle that meets a busy window thread stays pending until the next hand-over (every
// frame end has one). The window thread reads the copy under the lock and never the game's
// buffer, which the game thread may free or resize at any moment.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct FrameArea {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The smallest rectangle holding both (an empty one adds nothing).
FrameArea unite(const FrameArea& a, const FrameArea& b);

class FrameCopy {
  public:
    // Game thread: adds (x0, y0)-(x1, y1) of `frame` (width x height) to what waits to be copied
    // and copies all of it when the lock is free; a new frame size copies the whole frame.
    // `whileLocked(copied)` runs under the lock with the rectangle just copied. Returns that
    // rectangle, empty when nothing was copied.
    template <typename WhileLocked>
    FrameArea handOver(const int32_t* frame, int32_t width, int32_t height, FrameArea r,
                       WhileLocked whileLocked);
    FrameArea handOver(const int32_t* frame, int32_t width, int32_t height, FrameArea r) {
        return handOver(frame, width, height, r, [](const FrameArea&) {});
    }

    // Window thread: hold this while reading pixels(), width() and height().
    std::mutex& lock() { return lock_; }
    const std::vector<uint32_t>& pixels() const { return picture_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

  private:
    // Copies `r`, clipped to the picture, out of `frame`.
    void copy(const int32_t* frame, const FrameArea& r);

    std::mutex lock_;
    std::vector<uint32_t> picture_;
    int32_t width_ = 0, height_ = 0;  // written under the lock by the game thread only
    FrameArea pending_;               // game thread only
};

template <typename WhileLocked>
FrameArea FrameCopy::handOver(const int32_t* frame, int32_t width, int32_t height, FrameArea r,
                              WhileLocked whileLocked) {
    if (!frame || width <= 0 || height <= 0) return {};
    pending_ = unite(pending_, r);
    // A frame end with nothing held back (the sizes are this thread's own to read).
    if (pending_.empty() && width == width_ && height == height_) return {};
    std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return {};
    if (width != width_ || height != height_) {
        picture_.assign(size_t(width) * height, 0);
        width_ = width;
        height_ = height;
        pending_ = FrameArea{0, 0, width, height};
    }
    copy(frame, pending_);
    FrameArea copied = pending_;
    pending_ = FrameArea{};
    whileLocked(copied);
    return copied;
}
