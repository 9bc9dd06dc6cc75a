// greenhopmob in a browser: the page (page.js) fetches the data files into the in-memory file
// system, then starts main with the window size and platform as command-line options. The game
// loop runs on the page's thread; every sleep of the game yields to the page (Asyncify), so
// input, painting and resizes happen between frames.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/golf.h"
#include "images/ilib.h"
#include "images/picture.h"
#include "runtime/stream.h"
#include "shell/data_check.h"
#include "shell/entry.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/web/web_autoplay.h"
#include "shell/web/web_display.h"
#include "shell/web/web_gamepad.h"
#include "shell/web/web_keys.h"
#include "terrain/ground_renderer.h"
#include "terrain/terrain_view.h"

namespace {
WebDisplay* gWebDisplay = nullptr;

double gLastYield = 0;
// The longest the game may keep the page's thread before it is made to yield.
constexpr double kLongestTurnMs = 50;

void yieldToPage(int32_t milliseconds) {
    if (gWebDisplay) gWebDisplay->flush();
    emscripten_sleep(unsigned(std::max(milliseconds, 0)));
    gLastYield = emscripten_get_now();
}

// The page's hidden state (webPageHidden) and whether the page was told that a hole is in play.
bool gPageHidden = false;
int32_t gToldInPlay = -1;
// How often a hidden page's game looks whether it is shown again (browsers wake hidden pages
// seldom anyway).
constexpr int32_t kHiddenPollMs = 250;

// Lets the page hold the screen on while a hole is in play (not on the title or in the menu).
EM_JS(void, pageInPlay, (int32_t playing), { greenhopPage.inPlay(playing > 0); });

void tellInPlay() {
    bool playing =
        gGame && gGame->state != GameState::kTitle && gGame->state != GameState::kMainMenu;
    if (int32_t(playing) == gToldInPlay) return;
    gToldInPlay = int32_t(playing);
    pageInPlay(gToldInPlay);
}

// The page's milliseconds, less the time the page spent hidden: a hidden page pauses the game
// as a window that is not in front does on the desktop (its clock stops and it waits in its
// frame sleep; the page suspends the sound). The desktop's PausableClock waits on a condition
// variable for the window thread; here there is one thread, and the wait yields to the page.
class PageClock : public ClockSource {
  public:
    int32_t now() override {
        double t = emscripten_get_now();
        // A frame that overruns never sleeps; the page still needs its turn.
        if (t - gLastYield > kLongestTurnMs) {
            yieldToPage(0);
            t = emscripten_get_now();
        }
        return int32_t(uint32_t(uint64_t(t - hiddenMs_)));
    }
    // The game waits for its next frame: the computer player's and the controllers' turn, then
    // the page's; while the page is hidden, until it is shown again.
    void sleep(int32_t milliseconds) override {
        autoplayFrame();
        pollGamepads(gGame.get());
        tellInPlay();
        yieldToPage(milliseconds);
        if (!gPageHidden) return;
        double hiddenAt = emscripten_get_now();
        while (gPageHidden) yieldToPage(kHiddenPollMs);
        hiddenMs_ += emscripten_get_now() - hiddenAt;
        gLastYield = emscripten_get_now();
    }

  private:
    double hiddenMs_ = 0;
};

// The page writes a key's DOM name here before it calls webKeyDown or webKeyUp.
char gKeyName[32];
constexpr int32_t kCtrl = 1, kAltOrMeta = 2;

// Terrain render timings of the bench mode, in milliseconds: minimum, median, mean, and the
// median of the slowest heading; then the render threads.
double gBenchTimes[5];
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

// The stylus (mouse or touch) at game pixel (x, y): the page knows how large it shows the
// canvas.
EMSCRIPTEN_KEEPALIVE void webStylus(int32_t down, int32_t x, int32_t y) {
    x = std::max(x, 0), y = std::max(y, 0);
    if (down)
        stylusDownMessage(gGame.get(), x, y, false);
    else
        stylusUpMessage(gGame.get(), x, y, false);
}

// The page was hidden (1) or shown again (0); the game pauses at its next frame sleep.
EMSCRIPTEN_KEEPALIVE void webPageHidden(int32_t hidden) {
    gPageHidden = hidden != 0;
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

// A point in game pixels where a tap hits the golfer (x, y), or (0, 0), for the page's tests.
EMSCRIPTEN_KEEPALIVE const int32_t* webGolferPoint() {
    static int32_t point[2];
    point[0] = point[1] = 0;
    if (gGame) golferTapPoint(*gGame, point[0], point[1]);
    return point;
}

// Picture n of the image library as decoded now: width, height and the address of its pixel
// words; null when it is not decoded (decoding needs the page, which is busy with this call).
EMSCRIPTEN_KEEPALIVE const int32_t* webDecodedPicture(int32_t n) {
    static int32_t answer[3];
    if (!gGame || !gGame->images || n < 0 || n >= gGame->images->pictureCount()) return nullptr;
    Ref<Vpicture> picture = gGame->images->getImage(n);
    if (!picture || picture->pixels.empty()) return nullptr;
    answer[0] = picture->width;
    answer[1] = picture->height;
    answer[2] = int32_t(reinterpret_cast<intptr_t>(picture->pixels.data()));
    return answer;
}

// Times full renders of the game's terrain view from where the camera stands, turned to eight
// headings around the circle: `count` renders per heading (after a quarter as many untimed ones,
// as the browser compiles hot code a second time, optimised, in the background), in batches of
// ten as the page's clock is coarse. Per render in milliseconds: the minimum, median and mean
// over all batches, and the median of the slowest heading; null when there is no terrain view.
EMSCRIPTEN_KEEPALIVE double* webBenchTerrain(int32_t count) {
    constexpr int32_t kBatch = 10, kHeadings = 8;
    if (!gGame || !gGame->view || count < kBatch) return nullptr;
    Ref<Vterrain> view = gGame->view;
    int32_t width = view->getWidth(), height = view->getHeight();
    int32_t heading = view->getHeading();
    IntArray target(width * height);
    auto render = [&] { view->render(target, width, height, 0, 0, width, height); };
    for (int32_t i = 0; i < count / 4; ++i) render();
    std::vector<double> times;
    double slowest = 0;  // the slowest heading's median
    for (int32_t turn = 0; turn < kHeadings; ++turn) {
        view->setHeading(heading + turn * (0x8000 / kHeadings));
        std::vector<double> here;
        for (int32_t i = 0; i < count / kBatch; ++i) {
            double start = emscripten_get_now();
            for (int32_t k = 0; k < kBatch; ++k) render();
            here.push_back((emscripten_get_now() - start) / kBatch);
        }
        std::sort(here.begin(), here.end());
        slowest = std::max(slowest, here[here.size() / 2]);
        times.insert(times.end(), here.begin(), here.end());
    }
    view->setHeading(heading);
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    gBenchTimes[0] = times.front();
    gBenchTimes[1] = times[times.size() / 2];
    gBenchTimes[2] = sum / double(times.size());
    gBenchTimes[3] = slowest;
    gBenchTimes[4] = GroundRenderer::threads();
    return gBenchTimes;
}

// One full render of the terrain view turned by `eighths` of the circle, in milliseconds: the
// bench mode's frames as in play, one a frame with the page idle in between (so render threads
// have gone to sleep and must be woken, as for a frame of the game).
EMSCRIPTEN_KEEPALIVE double webTimeTerrainRender(int32_t eighths) {
    if (!gGame || !gGame->view) return 0;
    Vterrain& view = *gGame->view;
    int32_t width = view.getWidth(), height = view.getHeight(), heading = view.getHeading();
    static IntArray target;
    if (target.length() != width * height) target = IntArray(width * height);
    view.setHeading(heading + eighths * (0x8000 / 8));
    double start = emscripten_get_now();
    view.render(target, width, height, 0, 0, width, height);
    double time = emscripten_get_now() - start;
    view.setHeading(heading);
    view.dirty = 1;  // the column tops are the turned camera's now
    return time;
}

// A hash (FNV-1a over the pixel words, depth bytes included) of the terrain view's full render
// with the eye 16.0 above the ball, turned to `heading`, for the page's tests: unlike the game's
// camera this one does not hang on the clock, so two loads of the page can be compared. The
// camera is put back and its own picture marked for a fresh render; 0 when there is no hole.
EMSCRIPTEN_KEEPALIVE uint32_t webTerrainHash(int32_t heading) {
    if (!gGame || !gGame->view || !gGame->ball) return 0;
    Vterrain& view = *gGame->view;
    Fixed x = view.worldX, y = view.worldY, z = view.worldZ;
    int32_t was = view.getHeading();
    view.setOnGround(gGame->ball->getWorldX(), 16 * kOne, gGame->ball->getWorldZ());
    view.setHeading(heading);
    int32_t width = view.getWidth(), height = view.getHeight();
    IntArray target(width * height);
    view.render(target, width, height, 0, 0, width, height);
    uint32_t hash = 2166136261u;
    for (int32_t word : target) {
        for (int32_t byte = 0; byte < 4; ++byte) {
            hash = (hash ^ (uint32_t(word) >> (8 * byte) & 0xFFu)) * 16777619u;
        }
    }
    view.setWorldPosition(x, y, z);
    view.setHeading(was);
    view.dirty = 1;
    return hash;
}
}

int main(int argc, char** argv) {
    // "--autoplay N" and "--autoplay-touch N" are the page's own (on the desktop the player
    // belongs to headless runs); the rest is the game's command line.
    std::vector<char*> args;
    int32_t autoplayHoles = 0;
    bool touch = false;
    for (int i = 0; i < argc; ++i) {
        bool keys = std::strcmp(argv[i], "--autoplay") == 0;
        bool taps = std::strcmp(argv[i], "--autoplay-touch") == 0;
        if ((keys || taps) && i + 1 < argc) {
            autoplayHoles = std::clamp(std::atoi(argv[++i]), 1, 18);
            touch = taps;
            continue;
        }
        args.push_back(argv[i]);
    }
    Options options;
    int status = 0;
    if (!parseOptions(int(args.size()), args.data(), options, status)) return status;
    setBasePath(kWebProgramFolder);
    GroundRenderer::setThreads(renderThreads(options));
    // The page has fetched every file; each must also load, or the canvas would stay blank.
    std::vector<std::string> problems = dataFileProblems(kWebProgramFolder);
    if (!problems.empty()) {
        std::string text = "Greenhop cannot start: ";
        for (size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
        EM_ASM({ greenhopPage.fail(UTF8ToString($0)); }, text.c_str());
        return 1;
    }
    gShell.touch = options.touch;
    static PageClock clock;
    setClockSource(&clock);
    gLastYield = emscripten_get_now();
    gWebDisplay = new WebDisplay(options.pocketPC);
    if (autoplayHoles > 0) startAutoplay(autoplayHoles, touch);
    startGame(gWebDisplay, options.width, options.height);
    gGame->run();
    return 0;
}
