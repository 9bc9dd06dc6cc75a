// The start-up both backends share: program folder, display and game, first size.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/object.h"

class Golf;
class Vdisplay;

// Process-wide values of the shell; written during start-up, read afterwards.
struct ShellGlobals {
    bool pixelDoubling = false;  // each game pixel is shown as 2 x 2 screen pixels or more
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t scale = 0;   // a desktop's --scale N: each game pixel N x N screen pixels; 0 = none
    bool touch = false;  // a touch screen: larger game pixels and finger-sized menu rows
    // Screen pixels per game pixel along each side, for the window's size now; written by the
    // window thread at start-up and on every resize.
    std::atomic<int32_t> factor{1};
};
extern ShellGlobals gShell;
extern Ref<Vdisplay> gDisplay;
extern Ref<Golf> gGame;

// Sets basePath to the program folder; false (after saying why on standard error, and in
// `problem` for a message box) when it cannot be used.
bool setUpProgramFolder(std::string& problem);

// What a folder too long for the path limit is told as; `what` names the folder.
std::string folderTooLongText(const std::string& folder, const char* what);
// Whether `folder` leaves room for the longest data file name inside the path limit.
bool fitsPathLimit(const std::string& folder);

// Creates the game for `display`, attaches the display (the game enters its title state) and
// gives it the window size in game pixels (pixelFactorFor, or the --scale factor). With a touch
// screen the menus' rows are made a finger tall.
void startGame(Vdisplay* display, int32_t screenWidth, int32_t screenHeight);

// A new window size in screen pixels, from the window thread.
void windowResized(int32_t screenWidth, int32_t screenHeight);

// The game view size for a window size.
void gameSizeFor(int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height);

// Screen pixels per game pixel along each side: the --scale factor, else the layout rule's
// factor for the window's size now.
int32_t pixelFactor();

// The smallest window a desktop shell lets the player make, in screen pixels: the smallest
// handheld's view, each game pixel shown --scale times.
void minimumWindowSize(int32_t& width, int32_t& height);

// The window's first size: the wanted size where it fits in the usable area, else the largest
// 3 : 4 size that does.
void startWindowSize(int32_t wantWidth, int32_t wantHeight, int32_t usableWidth,
                     int32_t usableHeight, int32_t& width, int32_t& height);
