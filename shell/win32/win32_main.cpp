// greenhopmob.exe: the game in a Windows desktop window. The first thread runs the window and
// its messages; the game runs on a second thread, as on the handheld.
#include <windows.h>
// Only after windows.h:
#include <mmsystem.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/data_check.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/pause_clock.h"
#include "shell/win32/progress_folder.h"
#include "shell/win32/resources.h"
#include "shell/win32/screenshot.h"
#include "shell/win32/text.h"
#include "shell/win32/win32_display.h"
#include "shell/win32/xinput_pads.h"

namespace {
Win32Display* gWindowDisplay = nullptr;
PausableClock* gClock = nullptr;
XInputPads* gPads = nullptr;
Options gOptions;

// Timers of the window: the controllers' look every frame, and the title's return after it
// said where a screenshot went.
constexpr UINT_PTR kPadTimer = 1, kTitleTimer = 2;
wchar_t gTitle[101] = L"";

// The game pauses, its clock and its sound, while the window is minimised or not in front.
struct PauseState {
    bool inactive = false, minimised = false, paused = false;
} gPause;

void updatePause(HWND window) {
    const bool pause = gPause.inactive || gPause.minimised;
    if (pause == gPause.paused) return;
    gPause.paused = pause;
    if (gClock) {
        if (pause)
            gClock->pause();
        else
            gClock->resume();
    }
    if (gWindowDisplay) gWindowDisplay->pauseSound(pause);
    if (!pause) InvalidateRect(window, nullptr, FALSE);
}

// The outer rectangle of a normal window whose client area is width x height, or of a
// borderless one over the whole monitor.
struct Placement {
    DWORD style = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
};

Placement placementFor(const Options& options);

// F11 and Alt+Enter: a borderless window over the whole monitor, and back to the window as it
// was (or, for a game started full screen, to the window it would have started with).
struct WindowMode {
    bool fullscreen = false;
    bool saved = false;
    WINDOWPLACEMENT placement{};
} gMode;

void toggleFullscreen(HWND window) {
    if (!gMode.fullscreen) {
        gMode.placement.length = sizeof gMode.placement;
        gMode.saved = GetWindowPlacement(window, &gMode.placement) != 0;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        if (gMode.saved) {
            SetWindowPlacement(window, &gMode.placement);
            SetWindowPos(window, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        } else {
            Options windowed = gOptions;
            windowed.fullscreen = false;
            Placement p = placementFor(windowed);
            SetWindowPos(window, nullptr, 0, 0, p.width, p.height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
    }
    gMode.fullscreen = !gMode.fullscreen;
}

// F12: the game view in the Pictures folder; the title bar says where for a few seconds.
void takeScreenshot(HWND window) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    std::wstring path;
    if (gWindowDisplay && gWindowDisplay->lastPicture(pixels, width, height))
        path = saveScreenshot(pixels.data(), width, height, widenText(settingsFolder()));
    std::wstring said;
    if (path.empty()) {
        std::fprintf(stderr, "greenhopmob: cannot write a screenshot\n");
        said = std::wstring(gTitle) + L" - the screenshot could not be saved";
    } else {
        std::printf("greenhopmob: screenshot saved as %ls\n", path.c_str());
        said = std::wstring(gTitle) + L" - screenshot saved as " + path;
    }
    std::fflush(stdout);
    SetWindowTextW(window, said.c_str());
    SetTimer(window, kTitleTimer, 5000, nullptr);
}

// The keys the shell keeps from the game; true when `message` was one of them.
bool shellKey(HWND window, UINT message, WPARAM key, LPARAM flags) {
    const bool repeat = (flags & (1 << 30)) != 0, alt = (flags & (1 << 29)) != 0;
    if (message == WM_KEYDOWN && key == VK_F11) {
        if (!repeat) toggleFullscreen(window);
        return true;
    }
    if (message == WM_SYSKEYDOWN && key == VK_RETURN && alt) {
        if (!repeat) toggleFullscreen(window);
        return true;
    }
    if (message == WM_KEYDOWN && key == VK_F12) {
        if (!repeat) takeScreenshot(window);
        return true;
    }
    return false;
}

void windowTimer(HWND window, UINT_PTR timer) {
    if (timer == kPadTimer && gPads) gPads->poll(gGame.get(), !gPause.paused);
    if (timer == kTitleTimer) {
        KillTimer(window, kTitleTimer);
        SetWindowTextW(window, gTitle);
    }
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewport* game = gGame.get();
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            // A minimised window keeps the game at its size, and pauses it.
            gPause.minimised = wParam == SIZE_MINIMIZED;
            if (wParam != SIZE_MINIMIZED) windowResized(LOWORD(lParam), HIWORD(lParam));
            updatePause(window);
            return 0;
        case WM_ACTIVATE:
            gPause.inactive = LOWORD(wParam) == WA_INACTIVE;
            updatePause(window);
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_TIMER:
            windowTimer(window, wParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (shellKey(window, message, wParam, lParam)) return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_SYSCHAR:
            if (wParam == VK_RETURN) return 0;  // Alt+Enter: no beep
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_GETMINMAXINFO: {
            // The client area never gets smaller than the smallest layout.
            int32_t minWidth = 0, minHeight = 0;
            minimumWindowSize(minWidth, minHeight);
            RECT frame{0, 0, minWidth, minHeight};
            AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.x = frame.right - frame.left;
            limits->ptMinTrackSize.y = frame.bottom - frame.top;
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (game && gWindowDisplay)
                gWindowDisplay->paint(dc, gShell.screenWidth, gShell.screenHeight,
                                      pixelFactor() > 1);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted by the game; erasing would only flicker
        case WM_KEYDOWN:
            if (shellKey(window, message, wParam, lParam)) return 0;
            desktopKeyDownMessage(game, int32_t(wParam));
            return 0;
        case WM_KEYUP:
            keyUpMessage(game, int32_t(wParam));
            return 0;
        case WM_CHAR:
            characterMessage(game, int32_t(wParam));
            return 0;
        // The stylus point in game pixels: the halving of pixel doubling, or a --scale's factor.
        case WM_LBUTTONDOWN:
            stylusDownMessage(game, LOWORD(lParam) / pixelFactor(), HIWORD(lParam) / pixelFactor(),
                              false);
            return 0;
        case WM_LBUTTONUP:
            stylusUpMessage(game, LOWORD(lParam) / pixelFactor(), HIWORD(lParam) / pixelFactor(),
                            false);
            return 0;
        case Win32Display::kUnwritableMessage:
            if (gWindowDisplay) gWindowDisplay->tellUnwritable();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The window's title and class from the string table.
struct Names {
    wchar_t title[101] = L"";
    wchar_t className[101] = L"";
};

bool loadNames(HINSTANCE instance, Names& names) {
    return LoadStringW(instance, GREENHOP_STRING_TITLE, names.title, 101) > 0 &&
           LoadStringW(instance, GREENHOP_STRING_CLASS, names.className, 101) > 0;
}

// A running copy is brought to the front; true when there was one.
bool raiseRunningCopy(const Names& names) {
    HWND running = FindWindowW(names.className, names.title);
    if (!running) return false;
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

Placement placementFor(const Options& options) {
    Placement p;
    if (options.fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        p.style = WS_POPUP | WS_VISIBLE;
        p.x = monitor.rcMonitor.left;
        p.y = monitor.rcMonitor.top;
        p.width = monitor.rcMonitor.right - monitor.rcMonitor.left;
        p.height = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
        return p;
    }
    p.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    int32_t wantWidth = options.width, wantHeight = options.height;
    if (!options.sizeGiven && options.scale > 0) {
        wantWidth = 240 * options.scale;  // the handheld's 240 x 320 view, each pixel N x N
        wantHeight = 320 * options.scale;
    }
    // A size of one's own is taken as asked; the default one must fit the desktop's work area
    // with the window's frame.
    RECT frame{0, 0, 0, 0}, work{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, p.style, FALSE, 0);
    int32_t usableWidth = 0, usableHeight = 0;
    if (!options.sizeGiven && SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        usableWidth = (work.right - work.left) - (frame.right - frame.left);
        usableHeight = (work.bottom - work.top) - (frame.bottom - frame.top);
    }
    int32_t width = 0, height = 0;
    startWindowSize(wantWidth, wantHeight, usableWidth, usableHeight, width, height);
    p.width = width + (frame.right - frame.left);
    p.height = height + (frame.bottom - frame.top);
    return p;
}

HWND createWindow(HINSTANCE instance, const Names& names, const Options& options) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(GREENHOP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);  // a desktop has a mouse pointer
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = names.className;
    if (!RegisterClassW(&windowClass)) return nullptr;
    Placement p = placementFor(options);
    return CreateWindowExW(0, names.className, names.title, p.style, p.x, p.y, p.width, p.height,
                           nullptr, nullptr, instance, nullptr);
}

// A player who started the game by double-click sees no standard error: a box says why it
// cannot start. Returns the exit status, 1.
int tellCannotStart(const std::string& text) {
    MessageBoxW(nullptr, widenText(text).c_str(), L"Greenhop cannot start", MB_OK | MB_ICONERROR);
    return 1;
}

DWORD WINAPI gameThread(LPVOID) {
    gGame->run();
    return 0;
}

// The pause's clock, the controllers and the keys the shell keeps, once the window exists.
void startDesktopParts(HWND window, const Options& options) {
    gOptions = options;
    gMode.fullscreen = options.fullscreen;
    static PausableClock clock(clockSource());
    setClockSource(&clock);
    gClock = &clock;
    gPads = new XInputPads();
    SetTimer(window, kPadTimer, 16, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    int status = 0;
    if (!parseOptions(argc, argv, options, status)) return status;
    if (options.headless) {
        std::fprintf(stderr, "greenhopmob: headless runs are made by the Linux build\n");
        return 2;
    }
    std::string problem;
    if (!setUpProgramFolder(problem)) return tellCannotStart(problem);
    setUpProgressFolder();
    gShell.scale = options.scale;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    Names names;
    if (!loadNames(instance, names)) return 0;
    wcscpy(gTitle, names.title);
    if (raiseRunningCopy(names)) return 0;
    // Every data file must be there and load, or the window would stay blank.
    std::vector<std::string> problems = dataFileProblems(basePath());
    if (!problems.empty()) {
        for (const std::string& line : problems)
            std::fprintf(stderr, "greenhopmob: %s\n", line.c_str());
        return tellCannotStart(dataProblemsMessage(problems));
    }
    HWND window = createWindow(instance, names, options);
    if (!window) return 0;

    // The game's 16 ms frames need a finer sleep than the system's default 15.6 ms tick.
    timeBeginPeriod(1);
    startDesktopParts(window, options);
    RECT client;
    GetClientRect(window, &client);
    gWindowDisplay = new Win32Display(options.pocketPC, window);
    startGame(gWindowDisplay, client.right - client.left, client.bottom - client.top);
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    HANDLE thread = CreateThread(nullptr, 0, gameThread, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);

    // Ctrl+A and Ctrl+Q are taken here and lead nowhere: no command is handled.
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(GREENHOP_ACCELERATORS));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (accelerators && TranslateAcceleratorW(window, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    endProcess(int32_t(message.wParam));
}
