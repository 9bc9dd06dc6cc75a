// The window's key, character and stylus messages turned into the game's key codes.
//
// Both backends speak in the handheld's virtual-key codes (arrows 0x25-0x28, Enter 0x0D,
// F1 0x70, F2 0x71, Escape 0x1B, digits 0x30-0x39), so the scripted input of the headless
// shell goes through exactly the rules of the real window.
#pragma once

#include <cstdint>

#include "scene/keys.h"

class Viewport;

// Game key (GameKey) of a virtual key: the arrows, Enter and F1 the action key, F2 the second soft
// key, Escape, the digits as themselves; GameKey::kNone for any other.
int32_t gameKeyForVirtualKey(int32_t virtualKey);

// The message rules; `view` may be null (no game yet), then nothing happens.
void keyDownMessage(Viewport* view, int32_t virtualKey);
// Key-down as the desktop delivers it: the soft keys (F1, F2) and Escape are left to their key-up,
// as on the handheld, where those keys report only when let go. A desktop keyboard sends both,
// and the key-up rule alone already gives the press, so delivering the key-down too would press
// them twice (Escape would open the menu and at once end the program).
void desktopKeyDownMessage(Viewport* view, int32_t virtualKey);
void keyUpMessage(Viewport* view, int32_t virtualKey);
void characterMessage(Viewport* view, int32_t code);
// Client coordinates in screen pixels; halved when every game pixel is shown as 2 x 2.
void stylusDownMessage(Viewport* view, int32_t x, int32_t y, bool pixelDoubling);
void stylusUpMessage(Viewport* view, int32_t x, int32_t y, bool pixelDoubling);

// Game controllers, one mapping for every shell: the d-pad and the left stick are the arrows,
// A the action key, B back (Escape), X the club menu, Y the map, Back the key list, Start the main
// menu, the shoulder buttons zoom the map in and out. Buttons are named by their place on a
// standard pad (A the bottom face button, as SDL, XInput and the browsers' standard layout do).
enum class PadButton : int32_t {
    kA,
    kB,
    kX,
    kY,
    kBack,
    kStart,
    kLeftShoulder,
    kRightShoulder,
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
};
constexpr int32_t kPadButtonCount = int32_t(PadButton::kDpadRight) + 1;

// The handheld's virtual key of a controller button.
int32_t virtualKeyForPadButton(PadButton button);

// The left stick in the 16-bit range (-32768 to 32767, right and down positive): past kStickOn
// from the middle it holds an arrow, which it lets go only back inside kStickOff.
constexpr int32_t kStickOn = 16000, kStickOff = 8000;
// The arrow one stick axis holds after moving to `value`, when it held `held` (0 for none);
// `negative` and `positive` are the virtual keys of its two directions.
int32_t stickArrow(int32_t held, int32_t value, int32_t negative, int32_t positive);
// Sends the release of `held` and the press of `wanted` when they differ.
void changeHeldArrow(Viewport* view, int32_t held, int32_t wanted);

// A controller that is read by polling (the browser's): each poll gives the buttons held and
// the stick, and the changes since the last poll become key messages.
class PolledPad {
  public:
    // `buttons` holds bit (1 << PadButton) for every button down; the stick as for stickArrow.
    void update(Viewport* view, uint32_t buttons, int32_t stickX, int32_t stickY);
    // Lets go of everything held (the controller was unplugged).
    void release(Viewport* view) { update(view, 0, 0, 0); }

  private:
    uint32_t buttons_ = 0;
    int32_t stickX_ = 0, stickY_ = 0;  // the arrow each stick axis holds
};
