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

    // One press and release of a game key code.
    void press(int32_t key);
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
    int32_t now_ = 0;
    int32_t frames_ = 0;
    Autoplayer player_{18};
};

// Angle between two headings, 0 .. 0x4000.
int32_t headingGap(int32_t a, int32_t b);
