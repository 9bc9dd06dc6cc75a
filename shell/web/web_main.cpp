// greenhopmob in a browser: the page (page.js) fetches the data files into the in-memory file
// system, then starts main with the window size and platform as command-line options. The game
// loop runs on the page's thread; every sleep of the game yields to the page (Asyncify), so
// input, painting and resizes happen between frames.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/autoplay.h"
#include "game/golf.h"
#include "runtime/stream.h"
#include "scene/sprite.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/web/web_display.h"
#include "shell/web/web_keys.h"
#include "terrain/terrain_view.h"

// The computer player's presses, handed to the page as DOM events on its own listeners.
EM_JS(void, pageAutoplayKey, (const char* key), { greenhopPage.autoplayKey(UTF8ToString(key)); });
EM_JS(void, pageAutoplayTap, (int32_t x, int32_t y), { greenhopPage.autoplayTap(x, y); });

namespace {
WebDisplay* gWebDisplay = nullptr;

// --autoplay: the computer player plays through the page's keyboard and pointer listeners, so
// a whole round exercises the same road as a person's input.
class PageInput : public AutoplayInput {
  public:
    void key(int32_t virtualKey) override {
        if (const char* name = domKeyForVirtualKey(virtualKey)) pageAutoplayKey(name);
    }
    void character(int32_t code) override {
        char name[2] = {char(code), 0};
        pageAutoplayKey(name);
    }
    void tap(int32_t x, int32_t y) override { pageAutoplayTap(x, y); }
};
Autoplayer* gAutoplayer = nullptr;
PageInput gPageInput;
double gLastYield = 0;
// The longest the game may keep the page's thread before it is made to yield.
constexpr double kLongestTurnMs = 50;

void yieldToPage(int32_t milliseconds) {
    if (gAutoplayer && gGame && !gAutoplayer->onFrame(*gGame, gPageInput)) {
        delete gAutoplayer;
        gAutoplayer = nullptr;
    }
    if (gWebDisplay) gWebDisplay->flush();
    emscripten_sleep(unsigned(std::max(milliseconds, 0)));
    gLastYield = emscripten_get_now();
}

class PageClock : public ClockSource {
  public:
    int32_t now() override {
        double t = emscripten_get_now();
        // A frame that overruns never sleeps; the page still needs its turn.
        if (t - gLastYield > kLongestTurnMs) {
            yieldToPage(0);
            t = emscripten_get_now();
        }
        return int32_t(uint32_t(uint64_t(t)));
    }
    void sleep(int32_t milliseconds) override { yieldToPage(milliseconds); }
};

// The page writes a key's DOM name here before it calls webKeyDown or webKeyUp.
char gKeyName[32];
constexpr int32_t kCtrl = 1, kAltOrMeta = 2;

// Terrain render timings of the bench mode, in milliseconds: minimum, median, mean.
double gBenchTimes[3];
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE char* webKeyName() {
    return gKeyName;
}
EMSCRIPTEN_KEEPALIVE int32_t webKeyNameSize() {
    return int32_t(sizeof gKeyName);
}

// A key went down; 1 when the page should not give it to the browser as well.
EMSCRIPTEN_KEEPALIVE int32_t webKeyDown(int32_t modifiers) {
    gKeyName[sizeof gKeyName - 1] = 0;
    if (modifiers & kCtrl) return isAcceleratorKey(gKeyName) ? 1 : 0;
    if (modifiers & kAltOrMeta) return 0;
    int32_t virtualKey = virtualKeyForDomKey(gKeyName);
    if (virtualKey) desktopKeyDownMessage(gGame.get(), virtualKey);
    int32_t character = characterForDomKey(gKeyName);
    if (character) characterMessage(gGame.get(), character);
    return virtualKey || character ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int32_t webKeyUp(int32_t modifiers) {
    gKeyName[sizeof gKeyName - 1] = 0;
    if (modifiers & (kCtrl | kAltOrMeta)) return 0;
    int32_t virtualKey = virtualKeyForDomKey(gKeyName);
    if (virtualKey) keyUpMessage(gGame.get(), virtualKey);
    return virtualKey ? 1 : 0;
}

// The stylus (mouse or touch) at (x, y) CSS pixels from the canvas's top-left corner.
EMSCRIPTEN_KEEPALIVE void webStylus(int32_t down, int32_t x, int32_t y) {
    x = std::max(x, 0), y = std::max(y, 0);
    if (down)
        stylusDownMessage(gGame.get(), x, y, gShell.pixelDoubling);
    else
        stylusUpMessage(gGame.get(), x, y, gShell.pixelDoubling);
}

EMSCRIPTEN_KEEPALIVE void webResize(int32_t width, int32_t height) {
    if (width > 0 && height > 0) windowResized(width, height);
}

// The game's state number, and its view size, for the page's tests and bench mode.
EMSCRIPTEN_KEEPALIVE int32_t webGameState() {
    return gGame ? int32_t(gGame->state) : -1;
}
EMSCRIPTEN_KEEPALIVE int32_t webGameWidth() {
    return gGame ? gGame->getWidth() : 0;
}
EMSCRIPTEN_KEEPALIVE int32_t webGameHeight() {
    return gGame ? gGame->getHeight() : 0;
}

// The game's one-line state summary ("state=6 hole=1 ..."), as the headless shell prints it.
EMSCRIPTEN_KEEPALIVE const char* webStateLine() {
    static Ref<String> line;
    line = gGame ? gGame->stateSummary() : nullptr;
    return line ? line->text() : "";
}

// The golfer's box in game pixels (x0, y0, x1, y1), for the page's tests.
EMSCRIPTEN_KEEPALIVE const int32_t* webGolferBox() {
    static int32_t box[4];
    if (gGame && gGame->golfer) {
        const Rect& r = gGame->golfer->box;
        box[0] = r.x0, box[1] = r.y0, box[2] = r.x1, box[3] = r.y1;
    }
    return box;
}

// Times `count` full renders of the game's terrain view as the camera stands now; the
// minimum, median and mean in milliseconds, or null when there is no terrain view yet.
EMSCRIPTEN_KEEPALIVE double* webBenchTerrain(int32_t count) {
    if (!gGame || !gGame->view || count <= 0) return nullptr;
    Ref<Vterrain> view = gGame->view;
    int32_t width = view->getWidth(), height = view->getHeight();
    IntArray target(width * height);
    std::vector<double> times;
    for (int32_t i = 0; i < count; ++i) {
        double start = emscripten_get_now();
        view->render(target, width, height, 0, 0, width, height);
        times.push_back(emscripten_get_now() - start);
    }
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    gBenchTimes[0] = times.front();
    gBenchTimes[1] = times[times.size() / 2];
    gBenchTimes[2] = sum / double(times.size());
    return gBenchTimes;
}
}

int main(int argc, char** argv) {
    // "--autoplay N" is the page's own (on the desktop it belongs to headless runs); the rest
    // is the game's command line.
    std::vector<char*> args;
    int32_t autoplayHoles = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--autoplay") == 0 && i + 1 < argc) {
            autoplayHoles = std::clamp(std::atoi(argv[++i]), 1, 18);
            continue;
        }
        args.push_back(argv[i]);
    }
    Options options;
    int status = 0;
    if (!parseOptions(int(args.size()), args.data(), options, status)) return status;
    setBasePath(kWebProgramFolder);
    static PageClock clock;
    setClockSource(&clock);
    gLastYield = emscripten_get_now();
    gWebDisplay = new WebDisplay(options.pocketPC);
    if (autoplayHoles > 0) gAutoplayer = new Autoplayer(autoplayHoles);
    startGame(gWebDisplay, options.width, options.height);
    gGame->run();
    return 0;
}
