#include "shell/web/web_display.h"

#include <emscripten.h>

#include <algorithm>

#include "runtime/stream.h"
#include "shell/entry.h"

// The page's side of the display lives in page.js, as the object `greenhopPage`.
EM_JS(void, pagePaint,
      (const void* picture, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1,
       int32_t y1, int32_t cssWidth, int32_t cssHeight),
      { greenhopPage.paint(picture, width, height, x0, y0, x1, y1, cssWidth, cssHeight); });
EM_JS(void, pagePlaySound, (const char* name), { greenhopPage.playSound(UTF8ToString(name)); });
EM_JS(void, pageStoreFile, (const char* name, const uint8_t* bytes, int32_t length),
      { greenhopPage.storeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)); });
EM_JS(void, pageEnded, (int32_t status), { greenhopPage.ended(status); });

int32_t WebDisplay::writeFile(Ref<String> name, ByteArray bytes) {
    int32_t written = ShellDisplay::writeFile(name, bytes);
    // The in-memory file lasts only as long as the page; local storage keeps it for the next.
    if (written && name) {
        const char* file = name->text()[0] == '/' ? name->text() + 1 : name->text();
        pageStoreFile(file, bytes.data(), bytes.length());
    }
    return written;
}

int32_t WebDisplay::playSound(Ref<String> name) {
    // The same path rule as on the handheld: a name that would not fit is not played.
    if (name && std::char_traits<char>::length(basePath()) + name->length() <= size_t(kMaxPath))
        pagePlaySound(name->text());
    return 1;
}

void WebDisplay::present(const int32_t* frame, int32_t width, int32_t height, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1) {
    if (!frame || width <= 0 || height <= 0) return;
    if (width != width_ || height != height_) {
        picture_.assign(size_t(width) * height, 0xFF000000u);
        width_ = width;
        height_ = height;
        dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    }
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, width), y1 = std::min(y1, height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(frame) + size_t(y) * width;
        uint32_t* to = picture_.data() + size_t(y) * width;
        for (int32_t x = x0; x < x1; ++x) {
            // 0xDDRRGGBB (the depth byte ignored) to the canvas's bytes R, G, B, opaque.
            uint32_t v = from[x];
            to[x] = 0xFF000000u | (v & 0xFFu) << 16 | (v & 0xFF00u) | (v >> 16 & 0xFFu);
        }
    }
    if (dirtyX0_ >= dirtyX1_) {
        dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
    } else {
        dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
        dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
    }
}

void WebDisplay::flush() {
    if (dirtyX0_ >= dirtyX1_) return;
    // Each game pixel as a whole number of CSS pixels: the window's remainder stays uncovered
    // rather than stretching the picture unevenly.
    int32_t cssWidth = width_ * pixelFactor();
    int32_t cssHeight = height_ * pixelFactor();
    pagePaint(picture_.data(), width_, height_, dirtyX0_, dirtyY0_, dirtyX1_, dirtyY1_, cssWidth,
              cssHeight);
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
}

void WebDisplay::exitProcess(int32_t status) {
    flush();
    pageEnded(status);
    // Unwinds the game's stack for good: nothing of the game runs after this.
    emscripten_force_exit(status);
}
