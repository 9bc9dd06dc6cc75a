/*
 * Takes one snapshot of the browser's controllers per call and turns each connected one into a
 * button mask and two stick values for the PolledPad of the same index. The pads and their
 * connected flags live on between calls, so a controller that vanishes is released once and then
 * skipped. When sampling fails, the call returns with that state untouched.
 */
#include "shell/web/web_gamepad.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/input.h"

namespace {
// The button numbers of the browsers' standard controller layout.
struct StandardButton {
    PadButton place;
    int32_t number;
};
constexpr StandardButton kStandardButtons[] = {
    {PadButton::kA, 0},
    {PadButton::kB, 1},
    {PadButton::kX, 2},
    {PadButton::kY, 3},
    {PadButton::kLeftShoulder, 4},
    {PadButton::kRightShoulder, 5},
    {PadButton::kBack, 8},
    {PadButton::kStart, 9},
    {PadButton::kDpadUp, 12},
    {PadButton::kDpadDown, 13},
    {PadButton::kDpadLeft, 14},
    {PadButton::kDpadRight, 15},
};
// The left stick's axes.
constexpr int32_t kStickX = 0, kStickY = 1;

constexpr int32_t kMaxPads = 8;
PolledPad gPads[kMaxPads];
bool gConnected[kMaxPads];

// Scales -1.0..1.0 to -32767..32767, so 0.5 becomes lround(16383.5) = 16384; an axis the
// controller lacks, or a NaN, reads as centred.
int32_t axisValue(const EmscriptenGamepadEvent& state, int32_t axis) {
    if (axis >= state.numAxes || !std::isfinite(state.axis[axis])) return 0;
    return int32_t(std::lround(std::clamp(state.axis[axis], -1.0, 1.0) * 32767));
}
}  // namespace

void pollGamepads(Viewport* view) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int32_t count = emscripten_get_num_gamepads();
    for (int32_t i = 0; i < kMaxPads; ++i) {
        EmscriptenGamepadEvent state{};
        bool there = i < count &&
                     emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                     state.connected;
        if (!there) {
            if (gConnected[i]) gPads[i].release(view);
            gConnected[i] = false;
            continue;
        }
        gConnected[i] = true;
        // Controllers the browser does not know lay out their buttons as they like; the
        // standard numbers are the best guess for them too.
        uint32_t buttons = 0;
        for (const StandardButton& b : kStandardButtons) {
            // The cap of 64 is the length of digitalButton, whatever count the controller reports.
            if (b.number < std::min(state.numButtons, 64) && state.digitalButton[b.number])
                buttons |= 1u << int32_t(b.place);
        }
        gPads[i].update(view, buttons, axisValue(state, kStickX), axisValue(state, kStickY));
    }
}
