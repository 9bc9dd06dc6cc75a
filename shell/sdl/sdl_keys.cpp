#include "shell/sdl/sdl_keys.h"

#include <png.h>

#include <string>

#include "runtime/stream.h"
#include "shell/input.h"

int32_t virtualKeyForSdlKey(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
        case SDLK_LEFT: return vk::kLeft;
        case SDLK_RIGHT: return vk::kRight;
        case SDLK_UP: return vk::kUp;
        case SDLK_DOWN: return vk::kDown;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return vk::kReturn;
        case SDLK_F1: return vk::kF1;
        case SDLK_F2: return vk::kF2;
        case SDLK_ESCAPE: return vk::kEscape;
        default: break;
    }
    if (key >= SDLK_0 && key <= SDLK_9) return (modifiers & KMOD_SHIFT) ? 0 : '0' + (key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return '0';
    return 0;
}

void setWindowIcon(SDL_Window* window) {
    // Beside the program in a build, or in the icon theme next to the installed data folder.
    const std::string base = basePath();
    for (const std::string& path : {base + "icons/greenhopmob-64.png",
                                    base + "../icons/hicolor/64x64/apps/greenhopmob.png"}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) continue;
        if (image.width != 64 || image.height != 64) {
            png_image_free(&image);
            continue;
        }
        image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!icon) {
            png_image_free(&image);
            return;
        }
        bool read = png_image_finish_read(&image, nullptr, icon->pixels, icon->pitch, nullptr);
        if (read) SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
        if (read) return;
    }
}
