/*
 * Turns SDL events into the game's key, character and stylus messages, and carries out what
 * concerns the window itself: full screen, screenshots, pausing and painting. Everything enters
 * through handle, which sorts events by type; keyboard events pass shellKeyFor first, so that the
 * shell's own keys are taken out before the rest go to the game. What each controller holds is
 * kept under its joystick instance id, which lets padRemoved release it later. Window events set
 * three flags that updatePause combines into one paused state for the clock and the sound.
 */
#include "shell/sdl/sdl_events.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "scene/viewport.h"
#include "shell/entry.h"
#include "shell/folders.h"
#include "shell/input.h"
#include "shell/pause_clock.h"
#include "shell/screenshot.h"
#include "shell/sdl/sdl_display.h"
#include "shell/sdl/sdl_keys.h"
#include "shell/shell_display.h"

namespace {
// SDL's controller buttons by their place on the pad; the keys they give are the shared table's.
struct PadPlace {
    Uint8 button;
    PadButton place;
};
constexpr PadPlace kPadPlaces[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::kDpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::kDpadDown},
    {SDL_CONTROLLER_BUTTON_A, PadButton::kA},
    {SDL_CONTROLLER_BUTTON_B, PadButton::kB},
    {SDL_CONTROLLER_BUTTON_X, PadButton::kX},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::kY},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::kBack},
    {SDL_CONTROLLER_BUTTON_START, PadButton::kStart},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::kRightShoulder},
};

// The mouse wheel zooms the map as the digit keys do.
constexpr int32_t kZoomIn = '1', kZoomOut = '3';

// Sends press and release together, for input that has no held state of its own, such as a wheel
// step.
void tapKey(Viewport* view, int32_t virtualKey) {
    desktopKeyDownMessage(view, virtualKey);
    keyUpMessage(view, virtualKey);
}
}  // namespace

ShellKey shellKeyFor(SDL_Keycode key, Uint16 modifiers) {
    if (key == SDLK_F11) return ShellKey::kToggleFullscreen;
    // Enter without Alt falls through to kNone and reaches the game as an ordinary key.
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT))
        return ShellKey::kToggleFullscreen;
    if (key == SDLK_F12) return ShellKey::kScreenshot;
    if ((modifiers & KMOD_CTRL) && (key == SDLK_a || key == SDLK_q)) return ShellKey::kSwallow;
    return ShellKey::kNone;
}

// Gives 0 for a button missing from kPadPlaces, which callers take as no key.
int32_t virtualKeyForPadButton(Uint8 button) {
    for (const PadPlace& p : kPadPlaces)
        if (p.button == button) return virtualKeyForPadButton(p.place);
    return 0;
}

WindowEvents::~WindowEvents() {
    // padRemoved erases what it closes, so only controllers still open are closed here.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

bool WindowEvents::handle(const SDL_Event& event, Viewport* view) {
    switch (event.type) {
        case SDL_QUIT:
            // Quitting is the one event that returns false.
            return false;
        case SDL_KEYDOWN:
            keyEvent(event.key, true, view);
            break;
        case SDL_KEYUP:
            keyEvent(event.key, false, view);
            break;
        case SDL_TEXTINPUT:
            // The text is sent byte by byte; the cast keeps bytes above 127 positive where char is
            // signed.
            for (const char* c = event.text.text; *c; ++c)
                characterMessage(view, int32_t(static_cast<unsigned char>(*c)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button == SDL_BUTTON_RIGHT) {
                // The right button acts as Escape on release; its press is ignored.
                if (event.type == SDL_MOUSEBUTTONUP) tapKey(view, vk::kEscape);
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // Window points to screen pixels (more of them on a high-density screen), then to
            // game pixels.
            int32_t x = event.button.x, y = event.button.y;
            if (window_) {
                int windowWidth = 0, windowHeight = 0;
                SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
                if (windowWidth > 0 && windowHeight > 0) {
                    // In a window 1280 points wide on a 2560 pixel screen, x = 100 becomes 200,
                    // and a pixel factor of 2 then brings it to game pixel 100. The product is
                    // taken in 64 bits so that it cannot overflow before the division.
                    x = int32_t(int64_t(x) * gShell.screenWidth / windowWidth);
                    y = int32_t(int64_t(y) * gShell.screenHeight / windowHeight);
                }
            }
            x /= pixelFactor();
            y /= pixelFactor();
            if (event.type == SDL_MOUSEBUTTONDOWN)
                stylusDownMessage(view, x, y, false);
            else
                stylusUpMessage(view, x, y, false);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.y != 0) {
                // A flipped wheel reports the opposite sign, so the two tests are combined as an
                // exclusive or: y = 1 zooms in normally and out when flipped. One event gives one
                // tap, however large y is.
                bool in = (event.wheel.y > 0) != (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
                tapKey(view, in ? kZoomIn : kZoomOut);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                // On arrival SDL gives a device index, but later events carry the instance id, so
                // the id is looked up here to serve as the key of the maps.
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts the opens of a controller, so a second open of the same one has to be
                // matched by a close.
                if (pads_.count(id)) SDL_GameControllerClose(pads_[id]);
                pads_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(event.cdevice.which, view);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int32_t key = virtualKeyForPadButton(event.cbutton.button);
            // The held buttons are bits of a 32-bit mask, so a higher number could not be shifted
            // into it.
            if (!key || event.cbutton.button >= 32) break;
            uint32_t& held = buttonsHeld_[event.cbutton.which];
            const uint32_t bit = uint32_t(1) << event.cbutton.button;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                held |= bit;
                desktopKeyDownMessage(view, key);
            } else {
                held &= ~bit;
                keyUpMessage(view, key);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            stickMoved(event.caxis, view);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event.window);
            break;
        default:
            // This type is registered at run time and so cannot be a case label.
            if (event.type == SdlDisplay::paintEvent()) paint(false);
            break;
    }
    return true;
}

void WindowEvents::keyEvent(const SDL_KeyboardEvent& key, bool down, Viewport* view) {
    switch (shellKeyFor(key.keysym.sym, key.keysym.mod)) {
        case ShellKey::kToggleFullscreen:
            // Key repeat is ignored, or holding the key down would keep switching back and forth.
            if (down && !key.repeat) {
                fullscreen_ = !fullscreen_;
                if (window_)
                    SDL_SetWindowFullscreen(window_,
                                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            }
            return;
        case ShellKey::kScreenshot:
            if (down && !key.repeat) takeScreenshot();
            return;
        case ShellKey::kSwallow:
            return;
        case ShellKey::kNone:
            break;
    }
    int32_t virtualKey = virtualKeyForSdlKey(key.keysym.sym, key.keysym.mod);
    if (down)
        desktopKeyDownMessage(view, virtualKey);
    else
        keyUpMessage(view, virtualKey);
}

void WindowEvents::takeScreenshot() {
    // Counts requests, not files: it goes up even without a display or when saving fails.
    ++screenshotsAsked_;
    if (!display_) return;
    std::string folder = picturesFolder(std::getenv("XDG_CONFIG_HOME"), homeFolder());
    if (folder.empty()) folder = settingsFolder();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A second shot in the same second gets a number instead of replacing the first.
    std::string error;
    std::string path = display_->screenshot(folder, screenshotName(local), error);
    if (!path.empty()) {
        std::printf("greenhopmob: screenshot saved as %s\n", path.c_str());
        lastScreenshot_ = path;
    } else {
        std::fprintf(stderr, "greenhopmob: no screenshot: %s\n", error.c_str());
    }
    // Output to a pipe or file is buffered, so the line is pushed out now.
    std::fflush(stdout);
}

void WindowEvents::padRemoved(SDL_JoystickID id, Viewport* view) {
    // A controller that goes (unplugged, a wireless link dropped) does not always send its
    // button-up and axis events first: what it still holds is let go here, or the game would
    // see the key held for good.
    if (auto it = buttonsHeld_.find(id); it != buttonsHeld_.end()) {
        // Each set bit is a button number: A (0) and d-pad up (11) held together make 0x801, and
        // both keys are released.
        for (uint32_t button = 0; button < 32; ++button)
            if (it->second & (uint32_t(1) << button))
                keyUpMessage(view, virtualKeyForPadButton(Uint8(button)));
        buttonsHeld_.erase(it);
    }
    for (auto* stick : {&stickX_, &stickY_}) {
        if (auto it = stick->find(id); it != stick->end()) {
            // An entry of 0 is a stick at rest, with nothing to release.
            if (it->second) keyUpMessage(view, it->second);
            stick->erase(it);
        }
    }
    if (auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
}

void WindowEvents::stickMoved(const SDL_ControllerAxisEvent& axis, Viewport* view) {
    bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // A controller's first movement creates its entry as 0, meaning no arrow is held.
    int32_t& held = (horizontal ? stickX_ : stickY_)[axis.which];
    // SDL's vertical axis grows downwards, so up is the negative side here, the reverse of what
    // padReading expects.
    const int32_t negative = horizontal ? vk::kLeft : vk::kUp;
    const int32_t positive = horizontal ? vk::kRight : vk::kDown;
    int32_t wanted = stickArrow(held, axis.value, negative, positive);
    // The call is given both the old and the new arrow, so held is overwritten only afterwards.
    changeHeldArrow(view, held, wanted);
    held = wanted;
}

void WindowEvents::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The renderer's output is the size in screen pixels, which a high-density screen
            // has more of than window points.
            int width = event.data1, height = event.data2;
            if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
            windowResized(width, height);
            paint(true);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            paint(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusLost_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A window with the focus is taken to be visible too, so all three flags are cleared
            // without waiting for a restored or shown event.
            focusLost_ = minimised_ = hidden_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        default:
            break;
    }
    updatePause();
}

void WindowEvents::updatePause() {
    bool pause = focusLost_ || minimised_ || hidden_;
    // Several events can tell of one change. Losing the focus and then being minimised pauses
    // once, and being restored does not resume until the focus is back as well.
    if (pause == paused_) return;
    paused_ = pause;
    if (clock_) {
        if (pause)
            clock_->pause();
        else
            clock_->resume();
    }
    if (display_) display_->pauseAudio(pause);
    // A paint skipped while hidden or minimised leaves the display's paintPosted_ set, which stops
    // present from posting further paint events. This forced paint clears it and brings the window
    // up to date.
    if (!pause) paint(true);
}

void WindowEvents::paint(bool force) {
    // Losing the focus alone does not stop painting, since the window may still be in view.
    if (!display_ || hidden_ || minimised_) return;
    bool shown = renderer_ ? display_->paint(renderer_, gShell.screenWidth, gShell.screenHeight,
                                             pixelFactor(), force)
                           : window_ && display_->paintWindow(window_, pixelFactor(), force);
    // Counts only the paints that put something on the screen.
    if (shown) ++presents_;
}
