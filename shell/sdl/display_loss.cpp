#include "shell/sdl/display_loss.h"

#include <SDL.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Xlib's handler type, with its Display* as an opaque pointer: SDL loads Xlib itself and the game
// includes none of its headers.
using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

int displayLost(void*) {
    std::fputs("greenhopmob: the connection to the display was lost; the game ends\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}
}  // namespace

void endCleanlyWhenTheDisplayGoes() {
    // A write to the dead server's socket must fail and reach the handler below, not end the
    // process by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // Only the Xlib SDL has loaded already; a handle on it changes nothing else.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler")))
        set(displayLost);
    dlclose(xlib);
}
