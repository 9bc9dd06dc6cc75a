#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/sdl/sdl_display.h"
#include "shell/sdl/single_instance.h"
#include "shell/sdl/sdl_keys.h"

namespace {
void endProcess() {
    // The game thread may still be running: end without destroying the game under it.
    std::fflush(nullptr);
    std::_Exit(0);
}

void handleKey(const SDL_KeyboardEvent& key, bool down) {
    // Ctrl+A and Ctrl+Q are taken by the accelerator table and do nothing.
    if ((key.keysym.mod & KMOD_CTRL) &&
        (key.keysym.sym == SDLK_a || key.keysym.sym == SDLK_q))
        return;
    int32_t virtualKey = virtualKeyForSdlKey(key.keysym.sym, key.keysym.mod);
    if (down) desktopKeyDownMessage(gGame.get(), virtualKey);
    else keyUpMessage(gGame.get(), virtualKey);
}

void handleText(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        characterMessage(gGame.get(), *c);
}
}  // namespace

int runSdl(const Options& options) {
    SingleInstance instance;
    if (instance.claim(basePath()) == SingleInstance::kAnotherCopy) return 0;

    // The X11 window class: SDL 2 reads it from the environment when the video starts.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "GREENHOPMOB", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "greenhopmob: cannot open a window: %s\n", SDL_GetError());
        return 0;
    }
    SDL_InitSubSystem(SDL_INIT_AUDIO);  // without a sound device the game plays silently
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Greenhop", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, options.width,
                                          options.height, flags);
    if (!window) {
        std::fprintf(stderr, "greenhopmob: cannot open a window: %s\n", SDL_GetError());
        return 0;
    }
    setWindowIcon(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "greenhopmob: cannot draw in the window: %s\n", SDL_GetError());
        return 0;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);

    auto* display = new SdlDisplay(options.pocketPC);
    display->openAudio();
    startGame(display, width, height);
    std::thread([] { gGame->run(); }).detach();
    SDL_StartTextInput();

    for (;;) {
        SDL_Event event;
        bool got = SDL_WaitEventTimeout(&event, 100);
        if (instance.raiseRequested()) {
            SDL_RestoreWindow(window);
            SDL_RaiseWindow(window);
        }
        if (!got) continue;
        switch (event.type) {
            case SDL_QUIT: endProcess(); break;
            case SDL_KEYDOWN: handleKey(event.key, true); break;
            case SDL_KEYUP: handleKey(event.key, false); break;
            case SDL_TEXTINPUT: handleText(event.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    stylusDownMessage(gGame.get(), event.button.x, event.button.y,
                                      gShell.pixelDoubling);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    stylusUpMessage(gGame.get(), event.button.x, event.button.y,
                                    gShell.pixelDoubling);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    windowResized(event.window.data1, event.window.data2);
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    display->paint(renderer, gShell.screenWidth, gShell.screenHeight,
                                   gShell.pixelDoubling);
                break;
            default:
                if (event.type == SdlDisplay::paintEvent())
                    display->paint(renderer, gShell.screenWidth, gShell.screenHeight,
                                   gShell.pixelDoubling);
                break;
        }
    }
}
