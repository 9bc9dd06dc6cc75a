// The Windows desktop backend's display: presentation through a 32-bit top-down DIB, sounds
// through PlaySoundW from memory, and a message box when the settings file cannot be written.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "shell/frame_copy.h"
#include "shell/shell_display.h"

class Win32Display : public ShellDisplay {
  public:
    Win32Display(bool pocketPC, HWND window) : ShellDisplay(pocketPC), window_(window) {}

    int32_t writeFile(Ref<String> name, ByteArray bytes) override;
    int32_t playSound(Ref<String> name) override;
    void present(const int32_t* frame, int32_t width, int32_t height, int32_t x0, int32_t y0,
                 int32_t x1, int32_t y1) override;
    void exitProcess(int32_t status) override;

    // Posted to the window when the settings file cannot be written, the first time only.
    static constexpr UINT kUnwritableMessage = WM_APP + 1;
    // Window thread, on that message: tells the player that progress will not be kept.
    void tellUnwritable();

    // Window thread, on the paint message: shows the last presented picture, stretched to the
    // whole client area under pixel doubling (or a scale), else unscaled at the top-left corner.
    void paint(HDC dc, int32_t screenWidth, int32_t screenHeight, bool doubled);

    // Window thread: while paused (the window is not in front) the sound playing stops and no
    // new one starts.
    void pauseSound(bool pause);
    // Window thread: a copy of the last presented picture; false before the first.
    bool lastPicture(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

  private:
    HWND window_;
    // The last presented picture, handed over by the game thread and read by the window thread.
    FrameCopy frame_;
    std::atomic<bool> toldUnwritable_{false};
    std::atomic<bool> soundPaused_{false};
    // Game thread: the wave files handed to the player, the one playing and the one before.
    std::vector<uint8_t> playing_[2];
    int next_ = 0;
};

// Ends the process with `status` from either thread, at once.
void endProcess(int32_t status);
