#include "shell/sdl/window_icon.h"

#include <string>

#include "png/png_file.h"
#include "runtime/stream.h"

void setWindowIcon(SDL_Window* window) {
    // Beside the program in a build, or in the icon theme next to the installed data folder.
    const std::string base = basePath();
    for (const std::string& path : {base + "icons/greenhopmob-64.png",
                                    base + "../icons/hicolor/64x64/apps/greenhopmob.png"}) {
        PngPixels picture;
        std::string error;
        if (!readPng(path, picture, error) || picture.width != 64 || picture.height != 64) continue;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(picture.rgba.data(), 64, 64, 32,
                                                               64 * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
        return;
    }
}
