// The game on its own thread, stepped frame by frame, while this thread plays the window: a
// power meter left rising while the window is out of front has the same power when it comes
// back, and the game ran no frame in between.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/entry.h"
#include "shell/pause_clock.h"
#include "shell/sdl/sdl_events.h"
#include "shell/shell_display.h"
#include "tests/scratch_folder.h"
#include "text/menu.h"

namespace {
// The game's frame sleeps, granted one at a time by the test: time moves only by those sleeps
// and by what the test lets pass. Between grants the game waits at the start of a sleep, so the
// test reads its state while it stands still.
class SteppedClock : public ClockSource {
  public:
    int32_t now() override {
        std::lock_guard<std::mutex> guard(lock_);
        return now_;
    }
    void sleep(int32_t milliseconds) override {
        std::unique_lock<std::mutex> guard(lock_);
        now_ += std::max(milliseconds, 0);
        ++sleeps_;
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return grants_ > 0; });
        waiting_ = false;
        --grants_;
    }
    // Lets the game run `frames` frames and waits until it stands at the start of the next
    // sleep; false when it did not get there within `limit`.
    bool run(int32_t frames, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> guard(lock_);
        grants_ += frames;
        changed_.notify_all();
        // Every grant taken, the game stands at the start of its next sleep.
        bool done = changed_.wait_for(guard, limit, [&] { return waiting_ && grants_ == 0; });
        grants_ = 0;  // what was not taken is taken back
        return done;
    }
    // Waits, granting nothing, until the game stands at the start of a sleep.
    bool awaitSleep() {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(20), [&] { return waiting_; });
    }
    void pass(int32_t milliseconds) {
        std::lock_guard<std::mutex> guard(lock_);
        now_ += milliseconds;
    }
    int64_t sleeps() {
        std::lock_guard<std::mutex> guard(lock_);
        return sleeps_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int32_t now_ = 100000;
    int64_t sleeps_ = 0;
    int32_t grants_ = 0;
    bool waiting_ = false;
};

class QuietDisplay : public ShellDisplay {
  public:
    using ShellDisplay::ShellDisplay;
    int32_t playSound(Ref<String>) override { return 1; }
    void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void exitProcess(int32_t) override {}
};

void push(WindowEvents& events, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event out;
    while (SDL_PollEvent(&out)) events.handle(out, gGame.get());
}

void tap(int32_t code) {
    gGame->keyPressed(code);
    gGame->keyReleased(code);
}
}  // namespace

TEST(Pause, MeterLeftRisingOutOfFrontKeepsItsPower) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string settings = makeScratchFolder("greenhop-pause") + "/";
    setBasePath(GREENHOP_BIN "/");
    setSettingsFolder(settings);
    static SteppedClock base;
    static PausableClock clock(&base);
    setClockSource(&clock);
    startGame(new QuietDisplay(false), 480, 640);
    std::thread([] { gGame->run(); }).detach();
    WindowEvents events(nullptr, nullptr, nullptr, &clock);

    // To the first tee, then start the meter.
    Golf& g = *gGame;
    bool pressed = false;
    for (int i = 0; i < 5000 && g.state != GameState::kAiming; ++i) {
        ASSERT_TRUE(base.run(1));
        if (!pressed && g.state == GameState::kMainMenu && g.mainMenu->hasParent()) {
            tap('N');
            pressed = true;
        }
    }
    ASSERT_EQ(g.state, GameState::kAiming);
    for (int i = 0; i < 5000 && g.queuedKeys() + !g.aimLegend->hasParent() > 0; ++i)
        ASSERT_TRUE(base.run(1));
    tap(5);
    for (int i = 0; i < 100 && (g.state != GameState::kPowerMeter || g.power == 0); ++i)
        ASSERT_TRUE(base.run(1));
    ASSERT_EQ(g.state, GameState::kPowerMeter);
    ASSERT_TRUE(base.run(10));
    const int32_t before = g.power;
    ASSERT_TRUE(base.run(1));
    const int32_t power = g.power;
    const int32_t perFrame = power - before;
    ASSERT_GT(perFrame, 0);

    // Out of front: a minute passes and the game may sleep as often as it likes, but it draws
    // no frame, and the meter does not move.
    push(events, SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(events.paused());
    const int64_t sleeps = base.sleeps();
    base.pass(60000);
    EXPECT_FALSE(base.run(200, std::chrono::milliseconds(300)));
    EXPECT_LE(base.sleeps(), sleeps + 1);
    EXPECT_EQ(g.state, GameState::kPowerMeter);
    EXPECT_EQ(g.power, power);

    // Back in front: the frame that was let go before the pause is drawn, and the meter goes
    // on by one frame's step a frame, as before.
    push(events, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_FALSE(events.paused());
    ASSERT_TRUE(base.awaitSleep());
    EXPECT_EQ(base.sleeps(), sleeps + 1);
    EXPECT_EQ(g.state, GameState::kPowerMeter);
    EXPECT_EQ(g.power, power + perFrame);
    ASSERT_TRUE(base.run(1));
    EXPECT_EQ(g.state, GameState::kPowerMeter);
    EXPECT_EQ(g.power, power + 2 * perFrame);
    std::filesystem::remove_all(settings);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    // The game thread is still asleep in its frame wait: end without tearing the game down.
    std::fflush(nullptr);
    std::_Exit(status);
}
