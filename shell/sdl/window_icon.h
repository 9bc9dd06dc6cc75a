// The window's icon, read from the icon files the build makes beside the data.
#pragma once

#include <SDL.h>

// The program's 64-pixel icon, when it can be found beside the program or in the installed
// icon theme; otherwise the window keeps the system's default icon.
void setWindowIcon(SDL_Window* window);
