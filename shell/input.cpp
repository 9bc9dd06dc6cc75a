#include "shell/input.h"

#include "scene/viewport.h"

int32_t gameKeyForVirtualKey(int32_t virtualKey) {
    switch (virtualKey) {
        case vk::kLeft: return 1;
        case vk::kRight: return 2;
        case vk::kUp: return 3;
        case vk::kDown: return 4;
        case vk::kReturn:
        case vk::kF1: return 5;
        case vk::kF2: return 6;
        case vk::kEscape: return 7;
        default: return virtualKey >= '0' && virtualKey <= '9' ? virtualKey : 0;
    }
}

void keyDownMessage(Viewport* view, int32_t virtualKey) {
    int32_t code = gameKeyForVirtualKey(virtualKey);
    if (view && code > 0) view->keyPressed(code);
}

void desktopKeyDownMessage(Viewport* view, int32_t virtualKey) {
    if (virtualKey == vk::kF1 || virtualKey == vk::kF2 || virtualKey == vk::kEscape) return;
    keyDownMessage(view, virtualKey);
}

void keyUpMessage(Viewport* view, int32_t virtualKey) {
    int32_t code = gameKeyForVirtualKey(virtualKey);
    if (!view || code <= 0) return;
    // The soft keys and Escape deliver a second press at key-up.
    if (virtualKey == vk::kF1 || virtualKey == vk::kF2 || virtualKey == vk::kEscape)
        view->keyPressed(code);
    view->keyReleased(code);
}

void characterMessage(Viewport* view, int32_t code) {
    if (!view || code <= 0 || code > 127) return;
    // Enter, Escape and the digits already came with their key-down messages.
    if (code == 13 || code == 27 || (code >= '0' && code <= '9')) return;
    view->keyPressed(code);
    view->keyReleased(code);
}

namespace {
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
    setStylus(view, x, y, pixelDoubling);
    view->keyPressed(5);
}

void stylusUpMessage(Viewport* view, int32_t x, int32_t y, bool pixelDoubling) {
    if (!view) return;
    setStylus(view, x, y, pixelDoubling);
    view->keyReleased(5);
}
