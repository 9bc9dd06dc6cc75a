#include "shell/entry.h"

#include <cstdio>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/shell_display.h"

ShellGlobals gShell;
Ref<Vdisplay> gDisplay;
Ref<Golf> gGame;

bool setUpProgramFolder() {
    std::string folder = programFolder();
    // Leave room for the longest data file name inside the path limit.
    if (folder.size() + 16 > size_t(kMaxPath)) {
        std::fprintf(stderr, "greenhopmob: the program folder's path is too long (%zu characters)\n",
                     folder.size());
        return false;
    }
    setBasePath(folder.c_str());
    return true;
}

void gameSizeFor(int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height) {
    width = gShell.pixelDoubling ? screenWidth / 2 : screenWidth;
    height = gShell.pixelDoubling ? screenHeight / 2 : screenHeight;
}

void startGame(Vdisplay* display, int32_t screenWidth, int32_t screenHeight) {
    gShell.screenWidth = screenWidth;
    gShell.screenHeight = screenHeight;
    gShell.pixelDoubling = screenWidth >= 480;
    gDisplay = display;
    gGame = make<Golf>();
    gGame->setDisplay(gDisplay);
    int32_t width = 0, height = 0;
    gameSizeFor(screenWidth, screenHeight, width, height);
    gGame->setSize(width, height);
}

void windowResized(int32_t screenWidth, int32_t screenHeight) {
    gShell.screenWidth = screenWidth;
    gShell.screenHeight = screenHeight;
    if (!gGame) return;
    int32_t width = 0, height = 0;
    gameSizeFor(screenWidth, screenHeight, width, height);
    if (width > 0 && height > 0) gGame->setSize(width, height);
}
