#include "shell/sdl/sdl_keys.h"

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
    constexpr int kSize = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    auto* pixels = static_cast<Uint32*>(icon->pixels);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int dx = 2 * x - (kSize - 1), dy = 2 * y - (kSize - 1);
            int d2 = dx * dx + dy * dy;
            Uint32 colour = 0;
            if (d2 <= 28 * 28) {
                // A white ball lit from the top left, on a green disc.
                int light = 255 - (((2 * x - 10) * (2 * x - 10) + (2 * y - 10) * (2 * y - 10)) >> 5);
                if (light < 150) light = 150;
                colour = 0xFF000000u | Uint32(light) << 16 | Uint32(light) << 8 | Uint32(light);
            } else if (d2 <= 31 * 31) {
                colour = 0xFF2E8B3Au;
            }
            pixels[y * (icon->pitch / 4) + x] = colour;
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
