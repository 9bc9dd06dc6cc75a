// The Windows desktop backend's display: presentation through a 32-bit top-down DIB, sounds
// through PlaySoundW, and a message box when the settings file cannot be written.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "shell/shell_display.h"

class Win32Display : public ShellDisplay {
  public:
    Win32Display(bool pocketPC, HWND window) : ShellDisplay(pocketPC), window_(window) {
        InitializeSRWLock(&lock_);
    }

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

  private:
    struct Rect {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    static Rect unite(const Rect& a, const Rect& b);
    void copyRect(const int32_t* frame, const Rect& r);

    HWND window_;
    // The last presented picture, written by the game thread and read by the window thread,
    // both under `lock_`; the game thread only ever tries the lock, so it never waits.
    SRWLOCK lock_;
    std::vector<uint32_t> picture_;
    int32_t width_ = 0, height_ = 0;
    // Game thread only: what could not be copied yet because the lock was busy.
    Rect pending_;
    std::atomic<bool> toldUnwritable_{false};
};

// Ends the process with `status` from either thread, at once.
void endProcess(int32_t status);
