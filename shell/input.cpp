/*
 * Turns key, character, stylus and controller events into keyPressed, keyReleased and setStylus
 * calls on a Viewport. Virtual keys pass through gameKeyForVirtualKey, and codes of zero or less
 * are dropped. Controller buttons and stick directions first become virtual keys and then take the
 * same path as desktop keys, so the key-up rule for F1, F2 and Escape holds for them too. Between
 * calls only PolledPad keeps state.
 */
#include "shell/input.h"

#include "scene/viewport.h"

namespace {
struct KeyBinding {
    int32_t virtualKey;
    int32_t gameKey;
};

// One row a key; the digit keys, whose virtual keys are their characters, need none.
constexpr KeyBinding kKeyBindings[] = {
    {vk::kLeft, GameKey::kLeft},   {vk::kRight, GameKey::kRight},   {vk::kUp, GameKey::kUp},
    {vk::kDown, GameKey::kDown},   {vk::kReturn, GameKey::kAction}, {vk::kF1, GameKey::kAction},
    {vk::kF2, GameKey::kSoftKey2}, {vk::kEscape, GameKey::kEscape},
};

// The soft keys and Escape report only when let go on the handheld.
bool reportsAtKeyUp(int32_t virtualKey) {
    return virtualKey == vk::kF1 || virtualKey == vk::kF2 || virtualKey == vk::kEscape;
}

constexpr int32_t kCharReturn = 13, kCharEscape = 27;
}  // namespace

int32_t gameKeyForVirtualKey(int32_t virtualKey) {
    for (const KeyBinding& binding : kKeyBindings)
        if (binding.virtualKey == virtualKey) return binding.gameKey;
    return virtualKey >= '0' && virtualKey <= '9' ? virtualKey : GameKey::kNone;
}

void keyDownMessage(Viewport* view, int32_t virtualKey) {
    int32_t code = gameKeyForVirtualKey(virtualKey);
    if (view && code > 0) view->keyPressed(code);
}

void desktopKeyDownMessage(Viewport* view, int32_t virtualKey) {
    if (reportsAtKeyUp(virtualKey)) return;
    keyDownMessage(view, virtualKey);
}

// After desktopKeyDownMessage has held back Escape, both its press and its release come from here,
// in that order; an arrow, pressed at key-down, gets just its release.
void keyUpMessage(Viewport* view, int32_t virtualKey) {
    int32_t code = gameKeyForVirtualKey(virtualKey);
    if (!view || code <= 0) return;
    // The soft keys and Escape deliver a second press at key-up.
    if (reportsAtKeyUp(virtualKey)) view->keyPressed(code);
    view->keyReleased(code);
}

void characterMessage(Viewport* view, int32_t code) {
    if (!view || code <= 0 || code > 127) return;
    // Enter, Escape and the digits already came with their key-down messages.
    if (code == kCharReturn || code == kCharEscape || (code >= '0' && code <= '9')) return;
    // A character message has no matching release, so both halves go out together: 'a' gives press
    // 97, then release 97.
    view->keyPressed(code);
    view->keyReleased(code);
}

namespace {
// Keeps the low 16 bits of each coordinate before halving, so -1 becomes 65535, or 32767 with
// pixel doubling. It uses the view unchecked; callers test for null first.
void setStylus(Viewport* view, int32_t x, int32_t y, bool pixelDoubling) {
    x &= 0xFFFF;
    y &= 0xFFFF;
    if (pixelDoubling) {
        x /= 2;
        y /= 2;
    }
    view->setStylus(x, y);
}
}  // namespace

void stylusDownMessage(Viewport* view, int32_t x, int32_t y, bool pixelDoubling) {
    if (!view) return;
    // The position goes first, so that the view already has it when the press arrives.
    setStylus(view, x, y, pixelDoubling);
    view->keyPressed(GameKey::kAction);
}

void stylusUpMessage(Viewport* view, int32_t x, int32_t y, bool pixelDoubling) {
    if (!view) return;
    setStylus(view, x, y, pixelDoubling);
    view->keyReleased(GameKey::kAction);
}

namespace {
struct PadBinding {
    PadButton button;
    int32_t virtualKey;
};
constexpr PadBinding kPadBindings[] = {
    {PadButton::kDpadLeft, vk::kLeft},
    {PadButton::kDpadRight, vk::kRight},
    {PadButton::kDpadUp, vk::kUp},
    {PadButton::kDpadDown, vk::kDown},
    {PadButton::kA, vk::kReturn},      // action
    {PadButton::kB, vk::kEscape},      // back
    {PadButton::kX, '1'},              // club menu
    {PadButton::kY, '7'},              // map
    {PadButton::kBack, '0'},           // key list
    {PadButton::kStart, '9'},          // main menu
    {PadButton::kLeftShoulder, '1'},   // map zoom in
    {PadButton::kRightShoulder, '3'},  // map zoom out
};
}  // namespace

int32_t virtualKeyForPadButton(PadButton button) {
    for (const PadBinding& b : kPadBindings)
        if (b.button == button) return b.virtualKey;
    return 0;
}

// The gap between the two thresholds stops a stick near the edge from flickering. From rest, 12000
// holds nothing; after 16000 has set the positive arrow, 12000 keeps it and 7999 drops it. A swing
// straight to -16000 changes to the negative arrow without passing through 0.
int32_t stickArrow(int32_t held, int32_t value, int32_t negative, int32_t positive) {
    if (value <= -kStickOn) return negative;
    if (value >= kStickOn) return positive;
    if ((held == negative && value > -kStickOff) || (held == positive && value < kStickOff))
        return 0;
    return held;
}

void changeHeldArrow(Viewport* view, int32_t held, int32_t wanted) {
    if (wanted == held) return;
    // The old arrow is let go before the new one is pressed, so one axis never holds both its
    // directions.
    if (held) keyUpMessage(view, held);
    if (wanted) desktopKeyDownMessage(view, wanted);
}

void PolledPad::update(Viewport* view, uint32_t buttons, int32_t stickX, int32_t stickY) {
    for (int32_t b = 0; b < kPadButtonCount; ++b) {
        const uint32_t bit = 1u << b;
        // The exclusive or leaves the buttons that changed: from 0b0011 to 0b0110 it gives 0b0101,
        // so bit 0 is released and bit 2 pressed, while bit 1, still held, sends nothing.
        if ((buttons ^ buttons_) & bit) {
            int32_t key = virtualKeyForPadButton(PadButton(b));
            if (buttons & bit)
                desktopKeyDownMessage(view, key);
            else
                keyUpMessage(view, key);
        }
    }
    // The state is stored even when `view` is null, and bits beyond the known buttons are cleared.
    buttons_ = buttons & ((1u << kPadButtonCount) - 1);
    int32_t x = stickArrow(stickX_, stickX, vk::kLeft, vk::kRight);
    changeHeldArrow(view, stickX_, x);
    stickX_ = x;
    int32_t y = stickArrow(stickY_, stickY, vk::kUp, vk::kDown);
    changeHeldArrow(view, stickY_, y);
    stickY_ = y;
}
