#include "shell/win32/win32_display.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/stream.h"
#include "shell/entry.h"
#include "shell/wave.h"
#include "shell/win32/text.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the picture header is 40 bytes");

int32_t Win32Display::writeFile(Ref<String> name, ByteArray bytes) {
    if (ShellDisplay::writeFile(name, bytes)) return 1;
    // A desktop player sees no standard error: the window thread tells them in a box, once.
    if (!toldUnwritable_.exchange(true)) PostMessageW(window_, kUnwritableMessage, 0, 0);
    return 0;
}

void Win32Display::tellUnwritable() {
    std::wstring text = L"Greenhop cannot save your progress and settings in\n" +
                        widenText(settingsFolder()) +
                        L"\n\nYou can play, but they will not be kept.";
    // Owned by the game's window, so the keys come back to the game once it is closed; the
    // game itself goes on meanwhile.
    MessageBoxW(window_, text.c_str(), L"Greenhop", MB_OK | MB_ICONWARNING);
}

int32_t Win32Display::playSound(Ref<String> name) {
    if (!name || soundPaused_) return 1;
    // The sound's name is used as it stands: no leading "/" dropped, no extension added.
    std::string path = std::string(basePath()) + name->text();
    if (path.size() > size_t(kMaxPath)) return 1;
    // Checked and converted by the same reader as on Linux; the player is handed only a plain
    // wave file made from the samples it accepted, never the file as it was found (a damaged
    // one can fault inside the system's player). A damaged or absurd file is skipped silently.
    ByteArray file = readWholePath(path.c_str(), wave::kMaxFileBytes);
    std::vector<int16_t> samples;
    if (!wave::convert(file.data(), size_t(file.length()), wave::kDeviceRate, samples)) return 1;
    // A new sound replaces the one playing: stopped first, as the player reads the samples from
    // memory while it plays. The previous buffer is kept as well, in case the player is still
    // letting go of it.
    PlaySoundW(nullptr, nullptr, 0);
    next_ = 1 - next_;
    playing_[next_] = wave::waveFile(samples, wave::kDeviceRate);
    // As the headless game prints it, for a console that started the game (and the tests).
    std::printf("sound %s\n", name->text());
    std::fflush(stdout);
    // Asynchronous, so the game thread goes on at once.
    PlaySoundW(reinterpret_cast<LPCWSTR>(playing_[next_].data()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
    return 1;
}

void Win32Display::present(const int32_t* frame, int32_t width, int32_t height, int32_t x0,
                           int32_t y0, int32_t x1, int32_t y1) {
    FrameArea shown = frame_.handOver(frame, width, height, FrameArea{x0, y0, x1, y1});
    if (shown.empty()) return;
    // The window's own rectangle, doubled (or scaled) with the game pixels; never erased first.
    // A window size that is no multiple stretches the picture by a pixel more: take one around.
    const int32_t scale = pixelFactor(), margin = scale > 1 ? 1 : 0;
    RECT area{shown.x0 * scale - margin, shown.y0 * scale - margin, shown.x1 * scale + margin,
              shown.y1 * scale + margin};
    InvalidateRect(window_, &area, FALSE);
}

void Win32Display::paint(HDC dc, int32_t screenWidth, int32_t screenHeight, bool doubled) {
    std::lock_guard<std::mutex> guard(frame_.lock());
    const int32_t width = frame_.width(), height = frame_.height();
    if (width <= 0 || height <= 0) return;
    // The picture exactly as it lies in memory: 32-bit words, top row first, no palette.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const uint32_t* picture = frame_.pixels().data();
    if (doubled) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, screenWidth, screenHeight, 0, 0, width, height, picture, &info,
                      DIB_RGB_COLORS, SRCCOPY);
    } else {
        SetDIBitsToDevice(dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), picture,
                          &info, DIB_RGB_COLORS);
    }
}

void Win32Display::pauseSound(bool pause) {
    soundPaused_ = pause;
    if (pause) PlaySoundW(nullptr, nullptr, 0);
}

bool Win32Display::lastPicture(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    std::lock_guard<std::mutex> guard(frame_.lock());
    width = frame_.width();
    height = frame_.height();
    if (width <= 0 || height <= 0) return false;
    pixels = frame_.pixels();
    return true;
}

void Win32Display::exitProcess(int32_t status) {
    endProcess(status);
}

void endProcess(int32_t status) {
    // The game thread is not stopped and the game is not destroyed. It may be inside the image
    // decoder or the sound player, whose DLLs' detach code ExitProcess would run against locks
    // that thread holds; end at once instead.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(status));
}
