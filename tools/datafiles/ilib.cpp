// greenhop-data ilib FILE OUTDIR: decodes every picture of an image library the way the game does
// and writes each as OUTDIR/NNN.png, with one summary line per picture on standard output.
#include "images/ilib.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "images/blend.h"
#include "tools/datafiles/command.h"

namespace {
int fail(const std::string& file, const std::string& why) {
    std::printf("greenhop-data ilib: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

std::string typeName(uint8_t type) {
    if (type == Vpicture::kRunLength || type == Vpicture::kCompressed)
        return std::string(1, char(type));
    return std::to_string(type);
}

// Picture words to 0xAARRGGBB: the colour bits, alpha = level x 255 / 7 rounded.
std::vector<uint32_t> toRgba(const IntArray& pixels) {
    std::vector<uint32_t> rgba(size_t(pixels.length()));
    for (int32_t i = 0; i < pixels.length(); ++i) {
        uint32_t p = uint32_t(pixels[i]);
        uint32_t alpha = (uint32_t(alphaLevel(p)) * 255 + 3) / 7;
        rgba[size_t(i)] = alpha << 24 | (p & kColourMask);
    }
    return rgba;
}

std::string pictureFile(const std::string& folder, int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.png", n);
    return (std::filesystem::path(folder) / name).string();
}

int run(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: greenhop-data ilib FILE OUTDIR\n");
        return 2;
    }
    const std::string& file = args[0];
    const std::string& folder = args[1];
    std::string name = useFolderOf(file);
    const std::string suffix = ".bin";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return fail(file, "an image library's name ends in .bin");
    name.resize(name.size() - suffix.size());

    Ref<String> libraryName = make<String>(name.c_str(), 0, int32_t(name.size()));
    Ref<Vilib> library = make<Vilib>(nullptr, libraryName, 0);
    if (library->loadProblem()) return fail(file, library->loadProblem());

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string lines;  // printed once every picture has been decoded and written
    for (int32_t n = 0; n < library->pictureCount(); ++n) {
        Ref<Vpicture> p = library->getPixels(n);
        char line[96];
        std::snprintf(line, sizeof line, "%d %s %dx%d anchor %d %d bytes %d\n", n,
                      typeName(p->type).c_str(), p->width, p->height, p->anchorX, p->anchorY,
                      p->data.length());
        lines += line;
        if (p->width <= 0 || p->height <= 0) continue;  // nothing to show
        if (!p->hasPixels())
            return fail(file, "picture " + std::to_string(n) + " is too large to decode");
        std::vector<uint32_t> rgba = toRgba(p->pixels);
        std::string out = pictureFile(folder, n);
        if (!writePng(out, rgba.data(), p->width, p->height, true))
            return fail(out, "cannot be written");
        p->pixels = IntArray();  // one picture in memory at a time
    }
    std::fputs(lines.c_str(), stdout);
    return 0;
}

CommandRegistration reg("ilib", "FILE OUTDIR", run);
}  // namespace
