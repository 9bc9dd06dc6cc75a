// A clock that can be stopped: while the window is not in front, the game sees no time pass and
// its thread waits in its frame sleep instead of drawing frames nobody sees.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "runtime/stream.h"

class PausableClock : public ClockSource {
  public:
    // Runs on `base` (not owned), less the time spent paused.
    explicit PausableClock(ClockSource* base) : base_(base) {}

    int32_t now() override;
    // Sleeps on the base clock, then waits for as long as the clock is paused.
    void sleep(int32_t milliseconds) override;

    // Window thread. Pausing twice or resuming a running clock changes nothing.
    void pause();
    void resume();
    bool paused();

  private:
    ClockSource* base_;
    std::mutex lock_;
    std::condition_variable resumed_;
    bool paused_ = false;
    uint32_t pausedAt_ = 0;  // base time of the pause
    uint32_t skipped_ = 0;   // base milliseconds spent paused so far (wrapping)
};
