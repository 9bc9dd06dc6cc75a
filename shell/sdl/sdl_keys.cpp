/*
 * Turns an SDL key symbol into a virtual-key code, named keys through a switch and digits by their
 * offset in a consecutive run.
 */
#include "shell/sdl/sdl_keys.h"

#include "shell/input.h"

int32_t virtualKeyForSdlKey(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
        case SDLK_LEFT:
            return vk::kLeft;
        case SDLK_RIGHT:
            return vk::kRight;
        case SDLK_UP:
            return vk::kUp;
        case SDLK_DOWN:
            return vk::kDown;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return vk::kReturn;
        case SDLK_F1:
            return vk::kF1;
        case SDLK_F2:
            return vk::kF2;
        case SDLK_ESCAPE:
            return vk::kEscape;
        default:
            break;
    }
    if (key >= SDLK_0 && key <= SDLK_9) return (modifiers & KMOD_SHIFT) ? 0 : '0' + (key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + (key - SDLK_KP_1);
    // SDL numbers keypad 0 after keypad 9, so the run above would make it ':' rather than '0'.
    if (key == SDLK_KP_0) return '0';
    return 0;
}
