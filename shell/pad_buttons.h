// What a game controller does in the game, the same on every desktop: one row per button, and
// the left stick as the arrows.
//
//   d-pad, left stick   arrows        A  swing (Enter)      B      back (Escape)
//   X  club menu (1)    Y  map (7)    Back  key list (0)    Start  main menu (9)
//   left / right shoulder  zoom the map in (1) / out (3)
#pragma once

#include <cstdint>

// The buttons by their place on the pad; the values are the bits XInput reports them with.
enum class PadButton : uint16_t {
    kDpadUp = 0x0001,
    kDpadDown = 0x0002,
    kDpadLeft = 0x0004,
    kDpadRight = 0x0008,
    kStart = 0x0010,
    kBack = 0x0020,
    kLeftShoulder = 0x0100,
    kRightShoulder = 0x0200,
    kA = 0x1000,
    kB = 0x2000,
    kX = 0x4000,
    kY = 0x8000,
};

struct PadBinding {
    PadButton button;
    int32_t virtualKey;  // the handheld's virtual key it stands for
};
extern const PadBinding kPadBindings[12];

// The virtual key of a button; 0 for one the game does not use.
int32_t virtualKeyForPad(PadButton button);

// The left stick holds an arrow once pushed past kStickOn and lets go once back inside
// kStickOff (on a scale of -32768 to 32767), so that it does not flicker at the edge.
constexpr int32_t kStickOn = 16000, kStickOff = 8000;

// The arrow one axis of the stick holds at `value`, given the one it held (`negative` and
// `positive` are the virtual keys of its two directions; 0 for none).
int32_t stickArrow(int32_t held, int32_t value, int32_t negative, int32_t positive);

class Viewport;

// A controller read whole at each look (XInput): what it held at the last look.
struct PadState {
    uint16_t buttons = 0;  // PadButton bits
    int32_t stickX = 0;    // the arrows the left stick holds, 0 for none
    int32_t stickY = 0;
};

// Window thread: gives `view` (may be null) the key-down and key-up messages of what changed
// since `held` (buttons as PadButton bits, the left stick with up positive) and keeps the new
// reading in `held`. A controller that is gone reads as all let go, so nothing stays held.
void padReading(Viewport* view, PadState& held, uint16_t buttons, int32_t stickX, int32_t stickY);
