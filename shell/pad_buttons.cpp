/*
 * Turns the state of a controller into the key messages a keyboard would send. padReading compares
 * a whole reading with the one kept in PadState, sends a key-up or key-down for each bound button
 * that changed, then puts each stick axis through stickArrow and keeps the result for the next
 * call.
 */
#include "shell/pad_buttons.h"

#include "scene/keys.h"
#include "shell/input.h"

const PadBinding kPadBindings[12] = {
    {PadButton::kDpadLeft, vk::kLeft},
    {PadButton::kDpadRight, vk::kRight},
    {PadButton::kDpadUp, vk::kUp},
    {PadButton::kDpadDown, vk::kDown},
    {PadButton::kA, vk::kReturn},      // action
    {PadButton::kB, vk::kEscape},      // back
    {PadButton::kX, '1'},              // club menu
    {PadButton::kY, '7'},              // map
    {PadButton::kBack, '0'},           // key list
    {PadButton::kStart, '9'},          // menu
    {PadButton::kLeftShoulder, '1'},   // map zoom in
    {PadButton::kRightShoulder, '3'},  // map zoom out
};

int32_t virtualKeyForPad(PadButton button) {
    for (const PadBinding& b : kPadBindings)
        if (b.button == button) return b.virtualKey;
    return 0;
}

int32_t stickArrow(int32_t held, int32_t value, int32_t negative, int32_t positive) {
    int32_t wanted = held;
    // Between the two thresholds the last arrow stands: with right held, 9000 keeps it and 7999
    // lets it go, while from rest 9000 gives nothing.
    if ((held == negative && value > -kStickOff) || (held == positive && value < kStickOff))
        wanted = 0;
    if (value <= -kStickOn)
        wanted = negative;
    else if (value >= kStickOn)
        wanted = positive;
    return wanted;
}

void padReading(Viewport* view, PadState& held, uint16_t buttons, int32_t stickX, int32_t stickY) {
    for (const PadBinding& b : kPadBindings) {
        const uint16_t bit = uint16_t(b.button);
        if ((held.buttons & bit) == (buttons & bit)) continue;
        if (buttons & bit)
            desktopKeyDownMessage(view, b.virtualKey);
        else
            keyUpMessage(view, b.virtualKey);
    }
    held.buttons = buttons;
    auto moveStick = [view](int32_t& arrow, int32_t wanted) {
        if (wanted == arrow) return;
        // The old arrow goes up before the new one goes down, so a jump from left to right does
        // not leave both held.
        if (arrow) keyUpMessage(view, arrow);
        if (wanted) desktopKeyDownMessage(view, wanted);
        arrow = wanted;
    };
    moveStick(held.stickX, stickArrow(held.stickX, stickX, vk::kLeft, vk::kRight));
    moveStick(held.stickY, stickArrow(held.stickY, stickY, vk::kDown, vk::kUp));
}
