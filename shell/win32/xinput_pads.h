// Game controllers on Windows through XInput, with the bindings every desktop shares
// (shell/input.h). XInput is loaded when the system has it; without it there are none.
#pragma once

#include <windows.h>
// Only after windows.h:
#include <xinput.h>

#include "shell/input.h"

class Viewport;

class XInputPads {
  public:
    XInputPads();

    // Window thread, on a timer: reads the controllers and gives `view` what changed. While
    // `listening` is false (the window is not in front) every controller reads as let go.
    void poll(Viewport* view, bool listening);

  private:
    static constexpr DWORD kPads = 4;  // XInput's controller slots
    using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    GetState getState_ = nullptr;
    PolledPad pads_[kPads];
    bool connected_[kPads] = {};
    // An empty slot is asked again only now and then: asking one costs the system a search.
    DWORD nextLook_[kPads] = {};
};
