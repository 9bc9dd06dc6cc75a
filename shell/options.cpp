/*
 * Turns the command line into an Options and works out how many threads render the terrain.
 * parseOptions walks the arguments once, storing each value as soon as it passes its range check,
 * and stops at the first bad one. Rules that involve several options are checked after the walk,
 * because options may come in any order. Errors go through fail(), which prints the reason and the
 * usage text to standard error.
 */
#include "shell/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "game/scorecard.h"
#include "game/tables.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
// Printed to standard output for --help and to standard error after a mistake. The limits and
// defaults in it are written out by hand, so a change to a range below or to a default in Options
// has to be repeated here.
const char kUsage[] =
    "usage: greenhopmob [--size WxH] [--scale N] [--fullscreen] [--platform PocketPC|Smartphone]\n"
    "       greenhopmob --headless --script FILE [--size WxH] [--touch] [--out DIR]\n"
    "       greenhopmob --headless --autoplay [--holes N] [--players N] [--practice H]\n"
    "                   [--size WxH]\n"
    "\n"
    "  --size WxH       window size in screen pixels (default 480x640; 480 or more wide\n"
    "                   shows every game pixel as 2x2 screen pixels)\n"
    "  --fullscreen     fill the screen\n"
    "  --scale N        each game pixel as N x N screen pixels (3 or 4), for big screens\n"
    "  --platform P     PocketPC (stylus-first labels) or Smartphone (key digits, default)\n"
    "  --touch          a touch screen: larger game pixels, menu rows a finger tall\n"
    "  --headless       no window and no sound: a virtual clock and scripted input\n"
    "  --script FILE    the input script (see the README)\n"
    "  --out DIR        folder for screenshots (default: the current folder)\n"
    "  --autoplay       a computer player plays the course\n"
    "  --holes N        holes for the autoplayer to finish (1 to 18, default 18)\n"
    "  --players N      the autoplayer plays a round for N players (1 to 4, default 1)\n"
    "  --practice H     the autoplayer practises hole H (1 to 18) --holes times (default 1)\n"
    "  --threads N      threads that render the terrain (1 to 8; default: the cores\n"
    "                   available, at most 8)\n"
    "  -h, --help       this text\n"
    "  -v, --version    the program's version\n";

// Accepts a decimal number only when it fills the whole text: "12" passes, "12a" fails because
// `end` stops at the 'a'. On failure `value` keeps what it had.
bool parseNumber(const char* text, int32_t low, int32_t high, int32_t& value) {
    // strtol would read an empty text as 0 with nothing left over, which the check of `end` could
    // not tell from a real 0.
    if (!*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The range is tested while the number is still a long, before it is narrowed. A number too
    // large for long comes back as the largest long, which is above the limits used here.
    if (*end || v < low || v > high) return false;
    value = int32_t(v);
    return true;
}

// Both the upper bound of --threads and the cap on the detected core count.
constexpr int32_t kMostRenderThreads = 8;

// The result is always false, so that a caller can report and leave in one return statement.
bool fail(const char* what, const char* detail) {
    std::fprintf(stderr, "greenhopmob: %s%s\n%s", what, detail, kUsage);
    return false;
}
}  // namespace

int32_t renderThreads(const Options& options) {
    // Zero means that --threads was not given; a given value was already held to 1 to 8 by
    // parseOptions.
    if (options.threads > 0) return options.threads;
    // hardware_concurrency may return 0 when the count is unknown; the clamp below turns that into
    // 1.
    int32_t cores = int32_t(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    // The affinity mask counts the cores this process may run on: one confined to 2 of 16 cores
    // gets 2 threads, not 8. If the call fails, the count from above stands.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
#endif
    return std::clamp(cores, 1, kMostRenderThreads);
}

// Splits at the first 'x', so "480x640" gives 480 and 640, while "480x640x2" fails because "640x2"
// is not a number. The width is already written when the height turns out bad.
bool parseSize(const std::string& text, int32_t& width, int32_t& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x).c_str(), 1, 10000, width) &&
           parseNumber(text.substr(x + 1).c_str(), 1, 10000, height);
}

bool parseOptions(int argc, char** argv, Options& options, int& exitStatus) {
    // Set ahead of the loop so that every failing return gives 2; only --help and --version change
    // it to 0. When the result is true, the value left here has no meaning.
    exitStatus = 2;
    bool holesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Steps `i` past the value, so that the loop does not read it as an option of its own. The
        // next argument is taken as it stands, even when it begins with a dash.
        auto needValue = [&]() {
            if (!value) return fail("missing value after ", arg);
            ++i;
            return true;
        };
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            std::fputs(kUsage, stdout);
            exitStatus = 0;
            return false;
        } else if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) {
            std::puts("greenhopmob 1.06");
            exitStatus = 0;
            return false;
        } else if (!std::strcmp(arg, "--headless")) {
            options.headless = true;
        } else if (!std::strcmp(arg, "--touch")) {
            options.touch = true;
        } else if (!std::strcmp(arg, "--fullscreen")) {
            options.fullscreen = true;
        } else if (!std::strcmp(arg, "--autoplay")) {
            options.autoplay = true;
        } else if (!std::strcmp(arg, "--size")) {
            if (!needValue()) return false;
            if (!parseSize(value, options.width, options.height))
                return fail("bad size (want WxH): ", value);
            // Width and height have defaults, so only this flag tells a typed 480x640 from no
            // --size at all.
            options.sizeGiven = true;
        } else if (!std::strcmp(arg, "--scale")) {
            if (!needValue()) return false;
            if (!parseNumber(value, 3, 4, options.scale))
                return fail("bad scale (3 or 4): ", value);
        } else if (!std::strcmp(arg, "--platform")) {
            if (!needValue()) return false;
            if (!std::strcmp(value, "PocketPC"))
                options.pocketPC = true;
            else if (!std::strcmp(value, "Smartphone"))
                options.pocketPC = false;
            else
                return fail("unknown platform: ", value);
        } else if (!std::strcmp(arg, "--script")) {
            if (!needValue()) return false;
            // An empty name counts as no script in the checks after the loop.
            options.script = value;
        } else if (!std::strcmp(arg, "--out")) {
            if (!needValue()) return false;
            if (!*value) return fail("--out needs a folder", "");
            options.outDir = value;
        } else if (!std::strcmp(arg, "--holes")) {
            if (!needValue()) return false;
            if (!parseNumber(value, 1, kHoleCount, options.holes))
                return fail("bad hole count: ", value);
            // The default of `holes` is 18, so the number alone cannot show whether --holes was
            // typed. With --practice 5 alone, `holes` becomes 1; with --practice 5 --holes 18 it
            // stays 18.
            holesGiven = true;
        } else if (!std::strcmp(arg, "--players")) {
            if (!needValue()) return false;
            if (!parseNumber(value, 1, kMaxPlayers, options.players))
                return fail("bad player count (1 to 4): ", value);
        } else if (!std::strcmp(arg, "--practice")) {
            if (!needValue()) return false;
            if (!parseNumber(value, 1, kHoleCount, options.practice))
                return fail("bad practice hole (1 to 18): ", value);
        } else if (!std::strcmp(arg, "--threads")) {
            if (!needValue()) return false;
            if (!parseNumber(value, 1, kMostRenderThreads, options.threads))
                return fail("bad thread count (1 to 8): ", value);
        } else {
            return fail("unknown argument: ", arg);
        }
    }
    // Without a window, input can come only from a script or the autoplayer, so one of them is
    // required.
    if (options.headless && options.script.empty() && !options.autoplay)
        return fail("--headless needs --script FILE or --autoplay", "");
    // A practice hole is played once unless --holes says how often.
    if (options.practice > 0 && !holesGiven) options.holes = 1;
    if (!options.headless && (!options.script.empty() || options.autoplay))
        return fail("--script and --autoplay need --headless", "");
    // Reached only with --headless set, since the check before it has turned away --autoplay
    // without it.
    if (options.autoplay && !options.script.empty())
        return fail("--script and --autoplay exclude each other", "");
    return true;
}
