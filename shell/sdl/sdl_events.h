// The window thread's handling of one SDL event: keys, text, mouse, game controllers and the
// window's own events (size, paint, focus).
//
// The shell keeps some keys from the game: F11 and Alt+Enter switch between the window and the
// full screen, F12 takes a screenshot, and Ctrl+A and Ctrl+Q are swallowed as the handheld's
// accelerator table does. A window that loses the focus, is minimised or hidden pauses: the
// game's clock stops (its thread waits in its frame sleep), the sound device stops, and nothing
// is presented until the focus comes back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

class PausableClock;
class SdlDisplay;
class Viewport;

// What the shell does with a key instead of giving it to the game.
enum class ShellKey { kNone, kToggleFullscreen, kScreenshot, kSwallow };
ShellKey shellKeyFor(SDL_Keycode key, Uint16 modifiers);

// The handheld's virtual key of a game controller button (0 for a button the game does not use).
int32_t virtualKeyForPadButton(Uint8 button);

class WindowEvents {
  public:
    // Any of them may be null (a test without a window, sound or clock).
    WindowEvents(SDL_Window* window, SDL_Renderer* renderer, SdlDisplay* display,
                 PausableClock* clock)
        : window_(window), renderer_(renderer), display_(display), clock_(clock) {}
    ~WindowEvents();

    // Handles one event for the game view `view` (null before the game exists). False when the
    // program should end.
    bool handle(const SDL_Event& event, Viewport* view);

    bool paused() const { return paused_; }
    bool fullscreen() const { return fullscreen_; }
    int32_t screenshotsAsked() const { return screenshotsAsked_; }
    int64_t presents() const { return presents_; }
    // Where the last F12 screenshot went (empty when none was written).
    const std::string& lastScreenshot() const { return lastScreenshot_; }

  private:
    void windowEvent(const SDL_WindowEvent& event);
    void keyEvent(const SDL_KeyboardEvent& key, bool down, Viewport* view);
    void stickMoved(const SDL_ControllerAxisEvent& axis, Viewport* view);
    // A controller unplugged (or dropped): every key it held is released and it is closed.
    void padRemoved(SDL_JoystickID id, Viewport* view);
    void updatePause();
    // F12: the game view as a PNG in the pictures folder, else the settings folder; says where.
    void takeScreenshot();
    void paint(bool force);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlDisplay* display_;
    PausableClock* clock_;
    bool focusLost_ = false, minimised_ = false, hidden_ = false;
    bool paused_ = false;
    bool fullscreen_ = false;
    int32_t screenshotsAsked_ = 0;
    int64_t presents_ = 0;
    std::string lastScreenshot_;
    // The open game controllers by joystick instance, the buttons each holds down (one bit per
    // SDL button) and the arrow each stick holds down.
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, uint32_t> buttonsHeld_;
    std::map<SDL_JoystickID, int32_t> stickX_, stickY_;
};
