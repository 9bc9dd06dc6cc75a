/*
 * Gives the base clock's time less all time spent paused, frozen at pausedAt_ during a pause;
 * lock_ guards that state, and resume() wakes threads held in sleep().
 */
#include "shell/pause_clock.h"

int32_t PausableClock::now() {
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t t = paused_ ? pausedAt_ : uint32_t(base_->now());
    return int32_t(t - skipped_);
}

void PausableClock::sleep(int32_t milliseconds) {
    base_->sleep(milliseconds);
    std::unique_lock<std::mutex> guard(lock_);
    resumed_.wait(guard, [this] { return !paused_; });
}

void PausableClock::pause() {
    std::lock_guard<std::mutex> guard(lock_);
    if (paused_) return;
    paused_ = true;
    pausedAt_ = uint32_t(base_->now());
}

void PausableClock::resume() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!paused_) return;
        paused_ = false;
        // Unsigned subtraction survives a wrap of the base clock: paused at 0xFFFFFFF0 and resumed
        // at 0x10 adds 32.
        skipped_ += uint32_t(base_->now()) - pausedAt_;
    }
    resumed_.notify_all();
}

bool PausableClock::paused() {
    std::lock_guard<std::mutex> guard(lock_);
    return paused_;
}
