#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/data_check.h"
#include "shell/entry.h"
#include "shell/options.h"
#include "shell/pause_clock.h"
#include "shell/sdl/display_loss.h"
#include "shell/sdl/sdl_display.h"
#include "shell/sdl/sdl_events.h"
#include "shell/sdl/sdl_keys.h"
#include "shell/sdl/single_instance.h"
#include "shell/sdl/window_icon.h"

namespace {
void endProcess() {
    // The game thread may still be running: end without destroying the game under it.
    std::fflush(nullptr);
    std::_Exit(0);
}

// SDL's drivers that show nothing on any screen: used only when asked for by name.
bool invisibleDriver(const char* name) {
    for (const char* invisible : {"dummy", "offscreen", "evdev"})
        if (name && !std::strcmp(name, invisible)) return true;
    return false;
}

// Starts SDL's video on a driver that shows a window; false (after saying why) when there is
// none. A driver named in SDL_VIDEODRIVER is taken as it is.
bool startVideo() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "greenhopmob: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (invisibleDriver(driver) && !(asked && *asked)) {
        std::fprintf(stderr,
                     "greenhopmob: cannot open a window: no display (DISPLAY and "
                     "WAYLAND_DISPLAY are not set or cannot be reached)\n");
        SDL_Quit();
        return false;
    }
    return true;
}

// A renderer with a graphics processor behind it, presenting in step with the screen; null when
// the only way to draw is on the processor, where drawing into the window's own surface and
// sending only the changed parts costs a tenth of what a software renderer does for the whole
// window every frame. A renderer named in SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* openRenderer(SDL_Window* window) {
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    const bool named = asked && *asked;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer && named) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || named) return renderer;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!software && info.name && !std::strncmp(info.name, "opengl", 6)) {
        // Mesa's rasterisers run OpenGL on the processor.
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        const char* text = reinterpret_cast<const char*>(name);
        software = text && (std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") ||
                            std::strstr(text, "Software Rasterizer"));
    }
    if (!software) return renderer;
    SDL_DestroyRenderer(renderer);
    return nullptr;
}

// Missing or damaged data: a line for each file, and a message box when a window can be shown.
int reportMissingData(const std::vector<std::string>& missing) {
    for (const std::string& line : missing) std::fprintf(stderr, "greenhopmob: %s\n", line.c_str());
    showStartProblem(dataProblemsMessage(missing));
    return 1;
}
}  // namespace

void showStartProblem(const std::string& text) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && !invisibleDriver(SDL_GetCurrentVideoDriver()) &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Greenhop cannot start", text.c_str(),
                                 nullptr);
    }
}

int runSdl(const Options& options, const std::vector<std::string>& missingData) {
    if (!missingData.empty()) return reportMissingData(missingData);
    // Every file is there: each must also load, or the window would show a blank screen.
    std::vector<std::string> damaged = dataFileProblems(basePath());
    if (!damaged.empty()) return reportMissingData(damaged);
    // The X11 window class: SDL 2 reads it from the environment when the video starts.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "GREENHOPMOB", 1);
    if (!startVideo()) return 1;
    endCleanlyWhenTheDisplayGoes();

    SingleInstance instance;
    if (instance.claim(basePath()) == SingleInstance::kAnotherCopy) return 0;

    SDL_InitSubSystem(SDL_INIT_AUDIO);           // without a sound device the game plays silently
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // controllers arrive as device-added events
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    gShell.scale = options.scale;
    int32_t wantWidth = options.width, wantHeight = options.height;
    if (!options.sizeGiven && options.scale > 0) {
        wantWidth = 240 * options.scale;  // the handheld's 240 x 320 view, each pixel N x N
        wantHeight = 320 * options.scale;
    }
    SDL_Rect usable{};
    if (options.sizeGiven || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
    int32_t startWidth = 0, startHeight = 0;
    startWindowSize(wantWidth, wantHeight, usable.w, usable.h, startWidth, startHeight);
    SDL_Window* window = SDL_CreateWindow("Greenhop", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, startWidth, startHeight, flags);
    if (!window) {
        std::fprintf(stderr, "greenhopmob: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    setWindowIcon(window);
    SDL_Renderer* renderer = openRenderer(window);
    if (!renderer) {
        // Drawn by the processor: straight into the window, sending only what changed.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window)) {
            std::fprintf(stderr, "greenhopmob: cannot draw in the window: %s\n", SDL_GetError());
            return 1;
        }
    }
    // After the renderer, which may make the window anew.
    int32_t minWidth = 0, minHeight = 0;
    minimumWindowSize(minWidth, minHeight);
    SDL_SetWindowMinimumSize(window, minWidth, minHeight);
    // Screen pixels, not window points: pixel doubling is decided on what the screen shows.
    int width = 0, height = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
        SDL_GetWindowSize(window, &width, &height);

    static PausableClock clock(clockSource());
    setClockSource(&clock);
    auto* display = new SdlDisplay(options.pocketPC);
    display->openAudio();
    startGame(display, width, height);
    std::thread([] { gGame->run(); }).detach();
    SDL_StartTextInput();

    WindowEvents events(window, renderer, display, &clock);
    for (;;) {
        SDL_Event event;
        bool got = SDL_WaitEventTimeout(&event, 100);
        if (instance.raiseRequested()) {
            SDL_RestoreWindow(window);
            SDL_RaiseWindow(window);
        }
        if (got && !events.handle(event, gGame.get())) endProcess();
    }
}
