// A computer player for the headless shell: it reads the game's state and answers with the keys
// a person would press, so a whole round can be played and timed without a window.
#pragma once

#include <cstdint>
#include <memory>

class Golf;
struct AutoplayMemory;

// Where the player's presses go: the shell routes them through the window's message rules.
class AutoplayInput {
  public:
    virtual ~AutoplayInput() = default;
    // Press and release of a virtual key (arrows 0x25-0x28, Enter 0x0D, F1 0x70, F2 0x71,
    // Escape 0x1B, digits 0x30-0x39).
    virtual void key(int32_t virtualKey) = 0;
    // A typed character (for example '#', '*', ' ').
    virtual void character(int32_t code) = 0;
    // A stylus tap at a point of the game view.
    virtual void tap(int32_t x, int32_t y) = 0;
};

class Autoplayer {
  public:
    // `holes` holes of a round of `players` (1 to 4), or, when `practiceHole` (1 to 18) is
    // not 0, that hole practised `holes` times.
    explicit Autoplayer(int32_t holes, int32_t players = 1, int32_t practiceHole = 0);
    ~Autoplayer();
    // Called every time the game waits for its next frame. Prints "hole H strokes S" as each
    // hole is finished (with "player P " before it in a round of several) and the total at the
    // end (each player's); answers false once `holes` holes are done by every player.
    bool onFrame(Golf& game, AutoplayInput& input);

  private:
    int32_t holes_ = 18;
    int32_t players_ = 1;
    int32_t practiceHole_ = 0;
    int32_t finished_ = 0;
    int32_t playingHole_ = 0;  // the hole and player last seen aiming
    int32_t player_ = 0;
    int32_t totals_[4] = {};
    int32_t lastState_ = -1;  // the game state of the last frame, as a number; none at first
    int32_t waitFrames_ = 0;
    std::unique_ptr<AutoplayMemory> memory_;  // what the player keeps in mind between frames
};
