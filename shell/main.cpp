// greenhopmob: the golf game. Chooses the window or the headless backend.
#include "shell/entry.h"
#include "shell/folders.h"
#include "shell/headless/headless.h"
#include "shell/options.h"
#include "shell/sdl/sdl_display.h"
#include "terrain/ground_renderer.h"

int main(int argc, char** argv) {
    Options options;
    int status = 0;
    if (!parseOptions(argc, argv, options, status)) return status;
    std::vector<std::string> missingData;
    std::string problem;
    if (!setUpDesktopFolders(missingData, problem)) {
        // Started from a file manager, the player sees no standard error.
        if (!options.headless) showStartProblem(problem);
        return 1;
    }
    GroundRenderer::setThreads(renderThreads(options));
    // A headless run carries on without a data file, as the game does with a damaged one; a
    // player's window says what is missing and ends.
    return options.headless ? runHeadless(options) : runSdl(options, missingData);
}
