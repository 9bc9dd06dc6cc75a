#include "shell/win32/xinput_pads.h"

#include <initializer_list>

// The shared bindings name XInput's own bits.
static_assert(uint16_t(PadButton::kDpadUp) == XINPUT_GAMEPAD_DPAD_UP &&
              uint16_t(PadButton::kDpadDown) == XINPUT_GAMEPAD_DPAD_DOWN &&
              uint16_t(PadButton::kDpadLeft) == XINPUT_GAMEPAD_DPAD_LEFT &&
              uint16_t(PadButton::kDpadRight) == XINPUT_GAMEPAD_DPAD_RIGHT &&
              uint16_t(PadButton::kStart) == XINPUT_GAMEPAD_START &&
              uint16_t(PadButton::kBack) == XINPUT_GAMEPAD_BACK &&
              uint16_t(PadButton::kLeftShoulder) == XINPUT_GAMEPAD_LEFT_SHOULDER &&
              uint16_t(PadButton::kRightShoulder) == XINPUT_GAMEPAD_RIGHT_SHOULDER &&
              uint16_t(PadButton::kA) == XINPUT_GAMEPAD_A &&
              uint16_t(PadButton::kB) == XINPUT_GAMEPAD_B &&
              uint16_t(PadButton::kX) == XINPUT_GAMEPAD_X &&
              uint16_t(PadButton::kY) == XINPUT_GAMEPAD_Y);

XInputPads::XInputPads() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE module = LoadLibraryW(name)) {
            getState_ = reinterpret_cast<GetState>(
                reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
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
            nextLook_[pad] = now + 1000;
            reading = XINPUT_STATE{};
        }
        if (!listening) reading = XINPUT_STATE{};
        padReading(view, held_[pad], reading.Gamepad.wButtons, reading.Gamepad.sThumbLX,
                   reading.Gamepad.sThumbLY);
    }
}
