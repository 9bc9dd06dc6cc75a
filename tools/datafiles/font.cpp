// greenhop-data font FILE OUT.png [TEXT]: draws a text (by default every character of the
// font, 16 to a line) with the game's own text sprite, white on black at 1:1, and prints the
// font's metrics.
#include "text/font.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"
#include "text/text.h"
#include "tools/datafiles/command.h"

namespace {
constexpr int32_t kPerLine = 16;
constexpr int64_t kLargestPicture = int64_t(16) << 20;  // pixels

// Every character from first to last; the 0 byte and the line feed cannot be shown as such.
std::string everyCharacter(const Vfont& font) {
    std::string text;
    int32_t onLine = 0;
    for (int32_t c = font.firstChar(); c <= font.lastChar(); ++c) {
        if (c == 0 || c == '\n') continue;
        if (onLine == kPerLine) {
            text += '\n';
            onLine = 0;
        }
        text += char(c);
        ++onLine;
    }
    return text;
}

int fail(const std::string& file, const char* why) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), why);
    return 1;
}
}  // namespace

static int run(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: greenhop-data font FILE OUT.png [TEXT]\n");
        return 2;
    }
    const std::string& file = args[0];
    const std::string name = useFolderOf(file);
    Ref<Vfont> font = make<Vfont>();
    if (!font->load(make<String>(name.data(), 0, int32_t(name.size()))))
        return fail(file, "cannot open the font file");
    if (font->isDamaged()) return fail(file, "not a well-formed font file");

    const std::string text = args.size() == 3 ? args[2] : everyCharacter(*font);
    setDefaultFont(font);
    Ref<Vtext> sprite = make<Vtext>(make<String>(text.data(), 0, int32_t(text.size())));
    sprite->setTextColor(0xFFFFFFFF);
    const int32_t width = std::max(sprite->getWidth(), 1);
    const int32_t height = std::max(sprite->getHeight(), 1);
    if (int64_t(width) * height > kLargestPicture) return fail(file, "text too large to draw");
    IntArray pixels(width * height);
    if (pixels.length() != width * height) return fail(file, "text too large to draw");
    for (int32_t& p : pixels) p = int32_t(0xFF000000u);
    sprite->computeBox(0, 0, kOne);
    sprite->paint(pixels, width, height, 0, 0, width, height);
    if (!writePng(args[1], reinterpret_cast<const uint32_t*>(pixels.data()), width, height,
                  false)) {
        return fail(args[1], "cannot write the picture");
    }
    std::printf("space %d cell %d metric %d first %d last %d\n", font->spaceWidth(),
                font->getCellHeight(), font->thirdMetric(), font->firstChar(), font->lastChar());
    return 0;
}

static CommandRegistration reg("font", "FILE OUT.png [TEXT]", run);
