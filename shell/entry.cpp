#include "shell/entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/golf.h"
#include "runtime/stream.h"
#include "shell/folders.h"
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

namespace {
// A folder path must leave room for the longest data file name inside the path limit.
bool fitsPathLimit(const std::string& folder, const char* what) {
    if (folder.size() + 16 <= size_t(kMaxPath)) return true;
    std::fprintf(stderr, "greenhopmob: the %s's path is too long (%zu characters): %s\n", what,
                 folder.size(), folder.c_str());
    return false;
}
}  // namespace

bool setUpDesktopFolders(std::vector<std::string>& missing) {
    const std::string program = programFolder();
    std::vector<std::string> candidates = dataFolderCandidates(program, std::getenv("GREENHOP_DATA"));
    std::vector<std::string> lacking;
    const std::string data = chooseDataFolder(candidates, lacking);
    if (!fitsPathLimit(data, "data folder")) return false;
    setBasePath(data.c_str());
    std::string searched;
    for (size_t i = 0; i < candidates.size(); ++i)
        searched += (i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ") + candidates[i];
    missing.clear();
    for (const std::string& name : lacking)
        missing.push_back("missing data file \"" + name + "\" (searched " + searched + ")");

    std::string settings =
        settingsFolderFor(program, folderWritable(program), std::getenv("XDG_DATA_HOME"), homeFolder());
    if (settings.empty() || !fitsPathLimit(settings, "settings folder")) {
        std::fprintf(stderr, "greenhopmob: no folder to keep the progress in; it will not be saved\n");
        settings = program;
    } else if (!makeFolders(settings)) {
        std::fprintf(stderr, "greenhopmob: cannot make the folder %s; progress will not be saved\n",
                     settings.c_str());
    }
    setSettingsFolder(settings);
    return true;
}

int32_t pixelFactor() { return gShell.scale > 0 ? gShell.scale : gShell.pixelDoubling ? 2 : 1; }

void gameSizeFor(int32_t screenWidth, int32_t screenHeight, int32_t& width, int32_t& height) {
    width = screenWidth / pixelFactor();
    height = screenHeight / pixelFactor();
}

void startWindowSize(int32_t wantWidth, int32_t wantHeight, int32_t usableWidth,
                     int32_t usableHeight, int32_t& width, int32_t& height) {
    width = wantWidth;
    height = wantHeight;
    if (usableWidth <= 0 || usableHeight <= 0) return;  // nothing known: as wanted
    if (wantWidth <= usableWidth && wantHeight <= usableHeight) return;
    int32_t k = std::max(1, std::min(usableWidth / 3, usableHeight / 4));
    width = 3 * k;
    height = 4 * k;
}

void startGame(Vdisplay* display, int32_t screenWidth, int32_t screenHeight) {
    gShell.screenWidth = screenWidth;
    gShell.screenHeight = screenHeight;
    gShell.pixelDoubling = gShell.scale == 0 && screenWidth >= 480;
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
