/*
 * Runs the real game inside the test process on virtual time. play() blocks in the game's own
 * loop; whenever the game sleeps, the clock hands the time to GameRun::advance, which moves the
 * virtual clock and calls the test's driver. The driver looks at the game, sends keys or taps and
 * answers whether to go on; a false answer asks the game to quit, which lets play() return. The
 * base path and clock source are process-wide, so only one GameRun may be alive at a time. The
 * free functions are polled by drivers frame by frame instead of waiting.
 */
#include "tests/game/game_harness.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/rules.h"
#include "runtime/fixed.h"
#include "shell/input.h"
#include "shell/shell_display.h"
#include "terrain/poly_terrain.h"
#include "tests/scratch_folder.h"
#include "text/menu.h"
#include "text/text.h"

#ifndef GREENHOP_BIN
#define GREENHOP_BIN "."
#endif

namespace fs = std::filesystem;

class RecordingDisplay : public ShellDisplay {
  public:
    explicit RecordingDisplay(Viewport* view) : ShellDisplay(false), view_(view) {}
    // A null name is not recorded but still gets the same answer of 1.
    int32_t playSound(Ref<String> name) override {
        if (name) sounds.emplace_back(name->text());
        return 1;
    }
    void present(const int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    // Ending the process would end the tests too, so the status is only noted and the game asked
    // to quit. Until then exitStatus is -1.
    void exitProcess(int32_t status) override {
        exitStatus = status;
        view_->requestQuit();
    }

    bool canExit() override { return exits; }

    std::vector<std::string> sounds;
    int32_t exitStatus = -1;
    bool exits = true;

  private:
    Viewport* view_;
};

namespace {
// Time stands still between sleeps and no real waiting happens, so a run does not depend on the
// speed of the machine.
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
        // Keys without a meaning in the game are dropped here rather than sent as kNone.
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
    // Written after the copies and before any game exists, so the game finds these settings when
    // it starts.
    if (!settings.empty()) putFile("greenhop", settings);
    // Static, so the pointer passed to setBasePath stays valid after the constructor returns. The
    // next GameRun overwrites the string.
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
    // The clock source is reset before the clock is deleted, so no pointer to a dead object stays
    // registered.
    setClockSource(nullptr);
    delete gClock;
    gClock = nullptr;
    std::error_code error;
    fs::remove_all(folder_, error);
}

// The driver is stored first, because the game may sleep, and so call it, as soon as run() starts.
// setCanExit has to come before this call, since its value is copied to the display here.
void GameRun::play(int32_t width, int32_t height, std::function<bool(GameRun&)> driver) {
    driver_ = std::move(driver);
    game_ = make<Golf>();
    display_ = make<RecordingDisplay>(game_.get());
    display_->exits = canExit_;
    game_->setSize(width, height);
    game_->setDisplay(display_);
    game_->run();
}

void GameRun::advance(int32_t milliseconds) {
    // A sleep of 0 or less does not move time but still counts as a frame and still reaches the
    // driver.
    if (milliseconds > 0) now_ += milliseconds;
    ++frames_;
    // What the driver does may make the game sleep again; such nested sleeps only advance the
    // clock. After a stop, sleeps during the wind-down no longer reach the driver either.
    if (inDriver_ || stopped_ || !driver_) return;
    // A run that never ends is a failure, not a hang.
    if (now_ > 4 * 60 * 60 * 1000) {
        // The limit is four hours of virtual time, 14,400,000 ms.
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

void GameRun::tap(int32_t x, int32_t y) {
    stylusDownMessage(game_.get(), x, y, false);
    stylusUpMessage(game_.get(), x, y, false);
}

bool GameRun::pressWhenIdle(int32_t key) {
    // A false answer means nothing was sent, and the driver tries again on a later frame. This
    // keeps a key polled every frame from piling up in the queue.
    if (game_->queuedKeys() > 0) return false;
    press(key);
    return true;
}

bool GameRun::autoplay() {
    // The input adapter has no state of its own and is made anew per frame; the player's progress
    // is kept in player_.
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
    return fileBytes("greenhop");
}

std::vector<uint8_t> GameRun::fileBytes(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void GameRun::putFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int32_t headingGap(int32_t a, int32_t b) {
    // A full turn is 0x8000, so the mask wraps the difference, and unsigned subtraction avoids
    // overflow. For 0x0100 and 0x7F00 it gives 0x0200; a result over 0x4000, such as 0x6000, is
    // measured the other way round as 0x2000.
    int32_t d = int32_t(uint32_t(a) - uint32_t(b)) & 0x7FFF;
    return d > 0x4000 ? 0x8000 - d : d;
}

bool inMenu(Golf& g) {
    return g.state == GameState::kMainMenu && g.mainMenu->hasParent();
}

bool aimingReady(Golf& g) {
    return g.state == GameState::kAiming && g.aimLegend->hasParent() && g.queuedKeys() == 0;
}

bool startFromMenu(GameRun& run, int32_t key) {
    // Meant to be called frame after frame: the key goes out only while the menu shows and the
    // queue is empty.
    if (inMenu(run.game())) run.pressWhenIdle(key);
    return aimingReady(run.game());
}

std::string textOf(const Ref<Vtext>& t) {
    return t && t->getText() ? t->getText()->text() : "";
}

std::vector<uint8_t> settingsRecord(int32_t hole, int32_t total, int32_t flags) {
    // Hole and total are stored low byte first: a total of 300 becomes 0x2C, 0x01.
    return {uint8_t(hole),  uint8_t(hole >> 8),
            uint8_t(total), uint8_t(total >> 8),
            uint8_t(flags), 0,
            0xAA,           0xBB,
            0xCC,           0xDD};
}

bool firstWaterOnLine(Golf& g, Fixed& wx, Fixed& wz) {
    Fixed bx = g.ball->getWorldX(), bz = g.ball->getWorldZ();
    // Tests 401 evenly spaced points, both ends included. The 64-bit product keeps the difference
    // times i from overflowing. Without water wx and wz are left untouched.
    for (int32_t i = 0; i <= 400; ++i) {
        Fixed x = Fixed(bx + (int64_t(g.pin->getWorldX()) - bx) * i / 400);
        Fixed z = Fixed(bz + (int64_t(g.pin->getWorldZ()) - bz) * i / 400);
        if (g.terrain->textureAt(x, z) == 3) {
            wx = x;
            wz = z;
            return true;
        }
    }
    return false;
}

bool WaterPutt::step(GameRun& run) {
    Golf& g = run.game();
    if (phase == kNotStarted) {
        Fixed wx = 0, wz = 0;
        if (!firstWaterOnLine(g, wx, wz)) return false;
        int64_t dx = int64_t(g.pin->getWorldX()) - g.ball->getWorldX();
        int64_t dz = int64_t(g.pin->getWorldZ()) - g.ball->getWorldZ();
        // The squares carry 30 fraction bits, and the shift brings them back to the 15 of a Fixed.
        // Offsets of 3.0 and 4.0 give 25.0, whose root is 5.0.
        int64_t length = fixedSqrt((dx * dx + dz * dz) >> 15);
        // Steps back from the water towards the ball's old place. With offsets 3 and 4 and length
        // 5, six units are 3.6 in x and 4.8 in z.
        lieX = Fixed(wx - dx * toFixed(6) / length);
        lieZ = Fixed(wz - dz * toFixed(6) / length);
        // The ball is moved before prepareShot, so that the shot is prepared from the new lie.
        g.ball->setWorldPosition(lieX, g.terrain->heightAt(lieX, lieZ), lieZ);
        g.prepareShot();
        run.press('1');
        phase = kSettingUp;
    } else if (stage == 0) {
        // Stage 0 lasts until the club menu is gone, the putter is chosen and aiming takes keys
        // again; only then does the action key go out, once.
        if (g.clubMenu->hasParent())
            run.pressWhenIdle('*');
        else if (g.club == kPutter && aimingReady(g))
            run.press(GameKey::kAction), stage = 1;
    } else if (g.state == GameState::kPowerMeter && g.power >= 60 * kMeterRisePerMs * kFrameMs) {
        // The power is looked at once a frame, so the key follows on the first frame at or above
        // the threshold, not exactly on it.
        run.pressWhenIdle(GameKey::kAction);
        phase = kOff;
    }
    return true;
}
