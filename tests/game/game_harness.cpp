/*
 * Runs a whole game inside the test process on virtual time. The constructor fills a scratch
 * folder and installs the clock; play() builds the game and its display and enters the game's
 * loop. Whenever the game sleeps, the clock calls advance(), which moves time on and hands control
 * to the test's driver, and a false answer asks the game to quit. The base path and the clock are
 * process-wide, so runs must follow one another and not overlap.
 */
#include "tests/game/game_harness.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/input.h"
#include "shell/shell_display.h"
#include "tests/scratch_folder.h"

#ifndef GREENHOP_BIN
#define GREENHOP_BIN "."
#endif

namespace fs = std::filesystem;

class RecordingDisplay : public ShellDisplay {
  public:
    // The view is a plain pointer, so the display does not keep the game alive.
    explicit RecordingDisplay(Viewport* view) : ShellDisplay(false), view_(view) {}
    int32_t playSound(Ref<String> name) override {
        if (name) sounds.emplace_back(name->text());
        return 1;
    }
    void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    // Quitting the view instead of the process lets play() return, so the test can go on to check
    // the status.
    void exitProcess(int32_t status) override {
        exitStatus = status;
        view_->requestQuit();
    }

    std::vector<std::string> sounds;
    int32_t exitStatus = -1;

  private:
    Viewport* view_;
};

namespace {
class HarnessClock : public ClockSource {
  public:
    explicit HarnessClock(GameRun* run) : run_(run) {}
    int32_t now() override { return run_->now(); }
    void sleep(int32_t milliseconds) override { run_->advance(milliseconds); }

  private:
    GameRun* run_;
};

const char* const kDataFiles[] = {"golf.bin",    "f10.bin",     "f13.bin",   "f16.bin",
                                  "holes_1-3",   "holes_4-6",   "holes_7-9", "holes_10-12",
                                  "holes_13-15", "holes_16-18", "arrow",     "help.txt"};

HarnessClock* gClock = nullptr;

// Translates the computer player's virtual keys into game key codes, as the window would.
class DirectInput : public AutoplayInput {
  public:
    explicit DirectInput(GameRun& run) : run_(run) {}
    void key(int32_t virtualKey) override {
        int32_t code = gameKeyForVirtualKey(virtualKey);
        if (code != GameKey::kNone) run_.press(code);
    }
    void character(int32_t c) override { run_.press(c); }
    void tap(int32_t, int32_t) override {}

  private:
    GameRun& run_;
};
}  // namespace

GameRun::GameRun(const std::vector<uint8_t>& settings) {
    folder_ = makeScratchFolder("greenhop-game");
    for (const char* name : kDataFiles) {
        std::error_code error;
        fs::copy_file(fs::path(GREENHOP_BIN) / name, fs::path(folder_) / name, error);
    }
    if (!settings.empty()) {
        std::ofstream out(folder_ + "/greenhop", std::ios::binary);
        out.write(reinterpret_cast<const char*>(settings.data()), std::streamsize(settings.size()));
    }
    // Static, so the pointer given to setBasePath outlives this constructor.
    static std::string base;
    base = folder_ + "/";
    setBasePath(base.c_str());
    gClock = new HarnessClock(this);
    setClockSource(gClock);
}

GameRun::~GameRun() {
    // The game lives as long as the process, as it does in the program: its scene tree links
    // children and parents both ways and is never taken apart.
    static auto* games = new std::vector<Ref<Golf>>;
    if (game_) games->push_back(game_);
    // The source is cleared before the delete, so the clock is not left installed after its memory
    // is gone.
    setClockSource(nullptr);
    delete gClock;
    gClock = nullptr;
    std::error_code error;
    fs::remove_all(folder_, error);
}

void GameRun::play(int32_t width, int32_t height, std::function<bool(GameRun&)> driver) {
    driver_ = std::move(driver);
    game_ = make<Golf>();
    display_ = make<RecordingDisplay>(game_.get());
    game_->setSize(width, height);
    game_->setDisplay(display_);
    game_->run();
}

void GameRun::advance(int32_t milliseconds) {
    // A sleep of zero or less leaves the time alone but still counts as a frame and can still
    // reach the driver.
    if (milliseconds > 0) now_ += milliseconds;
    ++frames_;
    // The game may sleep again while a driver runs or while it winds down after a stop; neither
    // may call the driver.
    if (inDriver_ || stopped_ || !driver_) return;
    // A run that never ends is a failure, not a hang.
    if (now_ > 4 * 60 * 60 * 1000) {
        stopped_ = true;
        game_->requestQuit();
        return;
    }
    inDriver_ = true;
    bool more = driver_(*this);
    inDriver_ = false;
    if (!more) {
        stopped_ = true;
        game_->requestQuit();
    }
}

void GameRun::press(int32_t key) {
    game_->keyPressed(key);
    game_->keyReleased(key);
}

bool GameRun::pressWhenIdle(int32_t key) {
    if (game_->queuedKeys() > 0) return false;
    press(key);
    return true;
}

bool GameRun::autoplay() {
    DirectInput input(*this);
    return player_.onFrame(*game_, input);
}

const std::vector<std::string>& GameRun::sounds() const {
    return display_->sounds;
}
int32_t GameRun::exitStatus() const {
    return display_->exitStatus;
}

std::vector<uint8_t> GameRun::settingsFile() const {
    std::ifstream in(folder_ + "/greenhop", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Unsigned subtraction wraps without overflow and the mask keeps 15 bits, one full turn. For 0x10
// and 0x7FF0 the result is 0x20; the other way round gives 0x7FE0, which is more than half a turn
// and folds back to 0x20.
int32_t headingGap(int32_t a, int32_t b) {
    int32_t d = int32_t(uint32_t(a) - uint32_t(b)) & 0x7FFF;
    return d > 0x4000 ? 0x8000 - d : d;
}
