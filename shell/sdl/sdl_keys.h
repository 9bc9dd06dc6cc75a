// SDL key symbols to the handheld's virtual-key codes, shared by the window and the scripts.
#pragma once

#include <SDL.h>

#include <cstdint>

// 0 for keys the game does not know. Shifted top-row digits are characters ("#", "*"), not
// digit keys, so they come only as text.
int32_t virtualKeyForSdlKey(SDL_Keycode key, Uint16 modifiers);

// The window's icon: the program's 64-pixel icon, when it can be found beside the data.
void setWindowIcon(SDL_Window* window);
