// Looks at the game's Wine window on an X server for the Windows tests:
//   wine_window_probe match REF.png OUT.png  waits until the window shows REF (a headless
//                                             screenshot in game pixels, doubled when the window
//                                             is twice its size); writes what it saw to OUT.png
//   wine_window_probe differs REF.png OUT.png waits until the window no longer shows REF
//   ... match|differs REF.png OUT.png X0 Y0 X1 Y1   the same for that box of REF only
//   wine_window_probe count                   how many windows are called "Greenhop"
//   wine_window_probe close                   asks the window to close, as a close button does
// match and differs wait 120 seconds unless "--within SECONDS" comes first: a loaded machine
// may take that long to start Wine and draw a frame.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "png/png_file.h"
#include "tests/shell/png_read.h"

namespace {
using Clock = std::chrono::steady_clock;

// Windows come and go while the tree is walked (a box opening or closing): a request about one
// that is gone fails with BadWindow, which must not end the probe as Xlib's own handler does.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// The server may still be starting; it is asked again until the deadline.
Display* openDisplay(Clock::time_point deadline) {
    for (;;) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        if (Clock::now() >= deadline) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void findWindows(Display* display, Window window, std::vector<Window>& found) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        XWindowAttributes attributes;
        if (std::strcmp(name, "Greenhop") == 0 &&
            XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            found.push_back(window);
        XFree(name);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    if (!children) return;
    for (unsigned int i = 0; i < count; ++i) findWindows(display, children[i], found);
    XFree(children);
}

std::vector<Window> gameWindows(Display* display) {
    std::vector<Window> found;
    findWindows(display, DefaultRootWindow(display), found);
    return found;
}

bool grab(Display* display, Picture& g) {
    std::vector<Window> windows = gameWindows(display);
    if (windows.empty()) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, windows[0], &attributes)) return false;
    XImage* image = XGetImage(display, windows[0], 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image) return false;
    g.width = attributes.width;
    g.height = attributes.height;
    g.pixels.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.pixels[size_t(y) * g.width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        if (d > gap) gap = d;
    }
    return gap;
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
};

// Empty when the window shows the reference (within `box` of it) within the tolerance: every
// pixel within 4 levels per channel, except at most one in a thousand (where scaling may round
// differently).
std::string mismatch(const Picture& window, const Picture& reference, Box box) {
    int scale =
        window.width == 2 * reference.width && window.height == 2 * reference.height ? 2 : 1;
    if (window.width != reference.width * scale || window.height != reference.height * scale)
        return "window is " + std::to_string(window.width) + "x" + std::to_string(window.height) +
               ", the picture " + std::to_string(reference.width) + "x" +
               std::to_string(reference.height);
    box.x1 = std::min(box.x1, reference.width);
    box.y1 = std::min(box.y1, reference.height);
    size_t off = 0, all = 0;
    for (int y = box.y0 * scale; y < box.y1 * scale; ++y)
        for (int x = box.x0 * scale; x < box.x1 * scale; ++x, ++all)
            if (channelGap(window.at(x, y), reference.at(x / scale, y / scale)) > 4) ++off;
    if (all == 0) return "the box is empty";
    if (off * 1000 > all)
        return std::to_string(off) + " of " + std::to_string(all) + " pixels differ";
    return "";
}

int closeWindow(Display* display) {
    std::vector<Window> windows = gameWindows(display);
    if (windows.empty()) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windows[0];
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, windows[0], False, NoEventMask, &event);
    XFlush(display);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int seconds = 120;
    if (argc >= 3 && std::strcmp(argv[1], "--within") == 0) {
        seconds = std::atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 2 || seconds <= 0) return 2;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    XSetErrorHandler(ignoreError);
    Display* display = openDisplay(Clock::now() + std::chrono::seconds(10));
    if (!display) {
        std::fprintf(stderr, "wine_window_probe: no X display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY unset)");
        return 1;
    }
    std::string mode = argv[1];
    if (mode == "count") {
        std::printf("%zu\n", gameWindows(display).size());
        return 0;
    }
    if (mode == "close") return closeWindow(display);
    if ((mode != "match" && mode != "differs") || (argc != 4 && argc != 8)) return 2;
    Box box;
    if (argc == 8)
        box = Box{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
    Picture reference;
    if (!readPng(argv[2], reference)) {
        std::fprintf(stderr, "wine_window_probe: cannot read %s\n", argv[2]);
        return 1;
    }
    const bool wantMatch = mode == "match";
    std::string last = "no window called Greenhop";
    Picture seen;
    // Wine needs a moment to start, and the game to draw its frames.
    while (Clock::now() < deadline) {
        Picture g;
        if (grab(display, g)) {
            seen = g;
            last = mismatch(g, reference, box);
            if (last.empty() == wantMatch) {
                writePng(argv[3], g.pixels.data(), g.width, g.height, false);
                return 0;
            }
            if (last.empty()) last = "the window still shows the picture";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!seen.pixels.empty()) writePng(argv[3], seen.pixels.data(), seen.width, seen.height, false);
    std::fprintf(stderr, "wine_window_probe: %s\n", last.c_str());
    return 1;
}
