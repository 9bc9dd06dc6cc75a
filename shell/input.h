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
