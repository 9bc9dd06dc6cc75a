// Looks at the game's window on an X server for the window test:
//   window_probe check W H          the window is W x H, every game pixel doubled, the sky
//                                   gradient in its left column; prints a hash of the picture
//   window_probe changed W H HASH   waits until the picture differs from HASH
//   window_probe count              prints how many windows are called "Greenhop"
//   window_probe class              prints the window class (WM_CLASS) of each of them
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/png_read.h"

namespace {
void findWindows(Display* display, Window window, std::vector<Window>& found) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        if (std::strcmp(name, "Greenhop") == 0) found.push_back(window);
        XFree(name);
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) findWindows(display, children[i], found);
    if (children) XFree(children);
}

struct Grab {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool grab(Display* display, Grab& g) {
    std::vector<Window> windows;
    findWindows(display, DefaultRootWindow(display), windows);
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

unsigned long hashOf(const Grab& g) {
    unsigned long h = 1469598103934665603ul;
    for (uint32_t p : g.pixels) h = (h ^ p) * 1099511628211ul;
    return h;
}

// Empty when the picture is right, else what is wrong.
std::string problem(const Grab& g, int width, int height) {
    if (g.width != width || g.height != height)
        return "window is " + std::to_string(g.width) + "x" + std::to_string(g.height);
    for (int y = 0; y + 1 < height; y += 2)
        for (int x = 0; x + 1 < width; x += 2) {
            uint32_t p = g.pixels[size_t(y) * width + x];
            if (g.pixels[size_t(y) * width + x + 1] != p ||
                g.pixels[size_t(y + 1) * width + x] != p ||
                g.pixels[size_t(y + 1) * width + x + 1] != p)
                return "pixel block at " + std::to_string(x) + "," + std::to_string(y) +
                       " not doubled";
        }
    int gameHeight = height / 2;
    for (int y = 0; y < gameHeight; ++y) {
        uint32_t want = gradientRow(0x005995, 0x3399FF, y, gameHeight);
        uint32_t got = g.pixels[size_t(2 * y) * width];
        if (got != want) {
            char text[96];
            std::snprintf(text, sizeof text, "row %d is %06X, the gradient says %06X", y, got,
                          want);
            return text;
        }
    }
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: no X display\n");
        return 1;
    }
    std::string mode = argv[1];
    if (mode == "count") {
        std::vector<Window> windows;
        findWindows(display, DefaultRootWindow(display), windows);
        std::printf("%zu\n", windows.size());
        return 0;
    }
    if (mode == "class") {
        std::vector<Window> windows;
        findWindows(display, DefaultRootWindow(display), windows);
        for (Window window : windows) {
            XClassHint hint{};
            if (!XGetClassHint(display, window, &hint)) continue;
            std::printf("%s\n", hint.res_class ? hint.res_class : "");
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        return 0;
    }
    if (argc < 4) return 2;
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    unsigned long previous = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 0;
    std::string last = "no window called Greenhop";
    // The window needs a moment to appear and to show its first frames.
    for (int attempt = 0; attempt < 150; ++attempt) {
        Grab g;
        if (grab(display, g)) {
            last = problem(g, width, height);
            if (last.empty() && (mode == "check" || hashOf(g) != previous)) {
                std::printf("%lu\n", hashOf(g));
                return 0;
            }
            if (last.empty()) last = "picture did not change";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "window_probe: %s\n", last.c_str());
    return 1;
}
