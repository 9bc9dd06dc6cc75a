// greenhopmob: the golf game. Chooses the window or the headless backend.
#include "shell/entry.h"
#include "shell/headless/headless.h"
#include "shell/options.h"
#include "shell/sdl/sdl_display.h"
#include "terrain/ground_renderer.h"

int main(int argc, char** argv) {
    Options options;
    int status = 0;
    if (!parseOptions(argc, argv, options, status)) return status;
    if (!setUpProgramFolder()) return 1;
    GroundRenderer::setThreads(renderThreads(options));
    return options.headless ? runHeadless(options) : runSdl(options);
}
