/*
 * Finds an XInput library at run time and turns its readings into input for the game. The
 * constructor looks up the one function needed, and poll calls it per slot, translates the buttons
 * through the table and passes them with the left stick to that slot's PolledPad. Without the
 * function, poll does nothing.
 */
#include "shell/win32/xinput_pads.h"

#include <initializer_list>

namespace {
// XInput's button bits by their place on the pad.
struct XInputPlace {
    WORD bit;
    PadButton place;
};
constexpr XInputPlace kXInputPlaces[] = {
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::kDpadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::kDpadDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::kDpadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::kDpadRight},
    {XINPUT_GAMEPAD_START, PadButton::kStart},
    {XINPUT_GAMEPAD_BACK, PadButton::kBack},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, PadButton::kLeftShoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadButton::kRightShoulder},
    {XINPUT_GAMEPAD_A, PadButton::kA},
    {XINPUT_GAMEPAD_B, PadButton::kB},
    {XINPUT_GAMEPAD_X, PadButton::kX},
    {XINPUT_GAMEPAD_Y, PadButton::kY},
};

// The buttons of a reading as PolledPad takes them: bit (1 << PadButton) for each one down.
uint32_t padPlaces(WORD buttons) {
    uint32_t places = 0;
    // Buttons without a row, such as the stick clicks, are dropped.
    for (const XInputPlace& p : kXInputPlaces)
        if (buttons & p.bit) places |= 1u << int32_t(p.place);
    return places;
}
}  // namespace

XInputPads::XInputPads() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE module = LoadLibraryW(name)) {
            getState_ = reinterpret_cast<GetState>(
                reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
            // The module stays loaded on success, because getState_ points into it; a library
            // lacking the function is freed and the next name tried.
            if (getState_) return;
            FreeLibrary(module);
        }
    }
}

void XInputPads::poll(Viewport* view, bool listening) {
    if (!getState_) return;
    const DWORD now = GetTickCount();
    for (DWORD pad = 0; pad < kPads; ++pad) {
        XINPUT_STATE reading{};
        if (!connected_[pad] && int32_t(now - nextLook_[pad]) < 0) continue;
        connected_[pad] = getState_(pad, &reading) == ERROR_SUCCESS;
        if (!connected_[pad]) {
            // A failed slot rests for 1000 ms, while a connected one is read on every call.
            nextLook_[pad] = now + 1000;
            // The emptied reading still reaches update below, so buttons held when a pad is
            // unplugged read as released.
            reading = XINPUT_STATE{};
        }
        if (!listening) reading = XINPUT_STATE{};
        // XInput's stick reads up as positive, the shared rule down.
        pads_[pad].update(view, padPlaces(reading.Gamepad.wButtons), reading.Gamepad.sThumbLX,
                          -int32_t(reading.Gamepad.sThumbLY));
    }
}
