// The window's key, character and stylus messages turned into the game's key codes.
//
// Both backends speak in the handheld's virtual-key codes (arrows 0x25-0x28, Enter 0x0D,
// F1 0x70, F2 0x71, Escape 0x1B, digits 0x30-0x39), so the scripted input of the headless
// shell goes through exactly the rules of the real window.
#pragma once

#include <cstdint>

class Viewport;

namespace vk {
constexpr int32_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr int32_t kReturn = 0x0D, kEscape = 0x1B, kF1 = 0x70, kF2 = 0x71;
}  // namespace vk

// Game code of a virtual key: 1-4 arrows, 5 Enter/F1, 6 F2, 7 Escape, 48-57 digits, 0 otherwise.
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
