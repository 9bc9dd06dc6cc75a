// An in-process game for tests: the real Golf with the real data files, a virtual clock and a
// display that records sounds, with a test's own driver called every time the game sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/autoplay.h"
#include "game/golf.h"
#include "runtime/stream.h"

class RecordingDisplay;

class GameRun {
  public:
    // Copies the game's data files into a fresh folder of its own, so runs never share a
    // settings file; `settings` (when not empty) becomes the "greenhop" file there.
    explicit GameRun(const std::vector<uint8_t>& settings = {});
    ~GameRun();

    // Runs the game at the view size until the driver answers false (or the program exits).
    // The driver is called at every sleep of the game, never from inside another call of it.
    void play(int32_t width, int32_t height, std::function<bool(GameRun&)> driver);

    // Before play: whether the display may end the program (a browser's may not).
    void setCanExit(bool canExit) { canExit_ = canExit; }
    // One press and release of a game key code.
    void press(int32_t key);
    // A stylus tap at a point of the game view.
    void tap(int32_t x, int32_t y);
    // One press when the game has taken every earlier one; true when it pressed.
    bool pressWhenIdle(int32_t key);
    // One frame's worth of the computer player.
    bool autoplay();

    Golf& game() { return *game_; }
    int32_t now() const { return now_; }
    const std::vector<std::string>& sounds() const;
    int32_t exitStatus() const;
    // The settings file as it is now (empty when missing).
    std::vector<uint8_t> settingsFile() const;
    // A file of the game's folder as it is now (empty when missing), and one put there before
    // the game starts.
    std::vector<uint8_t> fileBytes(const std::string& name) const;
    void putFile(const std::string& name, const std::vector<uint8_t>& bytes);
    const std::string& folder() const { return folder_; }
    int32_t frames() const { return frames_; }

    // The clock, advanced by the game's sleeps.
    void advance(int32_t milliseconds);

  private:
    std::string folder_;
    Ref<Golf> game_;
    Ref<RecordingDisplay> display_;
    std::function<bool(GameRun&)> driver_;
    bool inDriver_ = false;
    bool stopped_ = false;
    bool canExit_ = true;
    int32_t now_ = 0;
    int32_t frames_ = 0;
    Autoplayer player_{18};
};

// Angle between two headings, 0 .. 0x4000.
int32_t headingGap(int32_t a, int32_t b);

// The main menu is shown and reads keys.
bool inMenu(Golf& g);
// Aiming and reading keys: a hole start drops the keys pressed while it is laid out, and the
// legend is shown just before that.
bool aimingReady(Golf& g);
// Presses `key` in the main menu once it shows; true once the game is ready for a shot.
bool startFromMenu(GameRun& run, int32_t key);
std::string textOf(const Ref<Vtext>& t);
// Walks from the ball towards the pin until the ground is water; that point, or none.
bool firstWaterOnLine(Golf& g, Fixed& wx, Fixed& wz);

// A putt into the water: from aiming, the ball goes six units short of the first water on the
// line to the pin and is putted at 60 % of the meter. step() once a frame while `phase` is not
// kOff; it answers false (ending the run) when the line holds no water.
struct WaterPutt {
    enum Phase { kNotStarted, kSettingUp, kOff };
    bool step(GameRun& run);
    Phase phase = kNotStarted;
    Fixed lieX = 0, lieZ = 0;
    int32_t stage = 0;
};
// A settings file with this progress and flags, and reserved bytes of its own.
std::vector<uint8_t> settingsRecord(int32_t hole, int32_t total, int32_t flags = 0);
