/*
 * Holds the shell's shared state and turns window sizes in screen pixels into game sizes through
 * one whole-number factor. startGame and windowResized both record the size, store the factor for
 * pixelFactor and then give the game its size. The scale and touch values in gShell feed the
 * factor, so they must be set before startGame.
 */
#include "shell/entry.h"

#include <algorithm>
#include <cstdio>

#include "game/golf.h"
#include "game/layout.h"
#include "runtime/stream.h"
#include "shell/shell_display.h"
#include "text/menu.h"

ShellGlobals gShell;
Ref<Vdisplay> gDisplay;
Ref<Golf> gGame;

bool fitsPathLimit(const std::string& folder) {
    // Were the limit 260, a folder of 244 characters would pass and one of 245 fail, which is why
    // folderTooLongText says "under" kMaxPath - 15.
    return folder.size() + 16 <= size_t(kMaxPath);
}

std::string folderTooLongText(const std::string& folder, const char* what) {
    return std::string("The ") + what + "'s path is too long (" + std::to_string(folder.size()) +
           " characters; the game's files need it under " + std::to_string(kMaxPath - 15) + "):\n" +
           folder + "\n\nMove the game to a folder with a shorter path.";
}

bool setUpProgramFolder(std::string& problem) {
    std::string folder = programFolder();
    if (!fitsPathLimit(folder)) {
        problem = folderTooLongText(folder, "program folder");
        std::fprintf(stderr,
                     "greenhopmob: the program folder's path is too long (%zu characters)\n",
                     folder.size());
        return false;
    }
    setBasePath(folder.c_str());
    return true;
}

int32_t pixelFactor() {
    return gShell.factor.load();
}

namespace {
int32_t factorFor(int32_t screenWidth, int32_t screenHeight) {
    // A positive scale overrides the layout rule whatever the window's size; 0 leaves the choice
    // to pixelFactorFor.
    return gShell.scale > 0 ? gShell.scale
                            : pixelFactorFor(screenWidth, screenHeight, gShell.touch);
}

// The factor for the window's size now, kept for pixelFactor.
void updateFactor(int32_t screenWidth, int32_t screenHeight) {
    int32_t factor = factorFor(screenWidth, screenHeight);
    gShell.factor = factor;
    gShell.pixelDoubling = factor > 1;
}
}  // namespace

void gameSizeFor(int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height) {
    int32_t factor = factorFor(screenWidth, screenHeight);
    // The division drops the remainder: 481 screen pixels at factor 2 give 240 game pixels.
    width = screenWidth / factor;
    height = screenHeight / factor;
}

void minimumWindowSize(int32_t& width, int32_t& height) {
    // A scale of 0 means none was given and must count as 1, or the minimum size would be zero.
    int32_t factor = std::max(gShell.scale, int32_t(1));
    width = kMinWindowWidth * factor;
    height = kMinWindowHeight * factor;
}

void startWindowSize(int32_t wantWidth, int32_t wantHeight, int32_t usableWidth,
                     int32_t usableHeight, int32_t& width, int32_t& height) {
    width = wantWidth;
    height = wantHeight;
    if (usableWidth <= 0 || usableHeight <= 0) return;  // nothing known: as wanted
    if (wantWidth <= usableWidth && wantHeight <= usableHeight) return;
    // k is the largest whole unit for which 3k by 4k fits: a usable area of 1000 x 600 gives
    // min(333, 150) = 150, so 450 x 600. The lower bound of 1 keeps the size above zero in a tiny
    // area.
    int32_t k = std::max(1, std::min(usableWidth / 3, usableHeight / 4));
    width = 3 * k;
    height = 4 * k;
}

void startGame(Vdisplay* display, int32_t screenWidth, int32_t screenHeight) {
    gShell.screenWidth = screenWidth;
    gShell.screenHeight = screenHeight;
    updateFactor(screenWidth, screenHeight);
    // Needs the factor that updateFactor has just stored.
    if (gShell.touch) setMenuRowHeight(touchRowHeight(pixelFactor()));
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
    updateFactor(screenWidth, screenHeight);
    // A resize may come before the game exists; the size and factor are kept all the same.
    if (!gGame) return;
    int32_t width = 0, height = 0;
    gameSizeFor(screenWidth, screenHeight, width, height);
    // A window shrunk to nothing leaves the game at its last size.
    if (width > 0 && height > 0) gGame->setSize(width, height);
}
