// greenhop-icons: draws the program's icon from the game's art.
//
//     greenhop-icons OUT_DIR
//
// Writes greenhopmob-N.png for every icon theme size N, greenhopmob.ico (16, 32 and 48 as
// 32-bit bitmaps, 256 as PNG) for Windows, and the web page's icons: greenhop-192.png,
// greenhop-512.png, greenhop-maskable-512.png and favicon.ico (16, 32 and 48).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/ilib/art_icon.h"
#include "tools/ilib/png_file.h"

namespace {

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failure too, so a true result comes with at least one byte.
    return !bytes.empty();
}

bool writePicture(const std::string& path, const ilib::RgbaImage& image) {
    std::string error;
    if (ilib::writePng(path, image, std::nullopt, error)) return true;
    std::fprintf(stderr, "greenhop-icons: %s\n", error.c_str());
    return false;
}

bool writeIco(const std::string& path, const std::vector<ilib::IconEntry>& entries) {
    const std::vector<uint8_t> bytes = ilib::encodeIco(entries);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "greenhop-icons: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: greenhop-icons OUT_DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    std::vector<ilib::IconEntry> ico, favicon;
    for (int size : art::kIconSizes) {
        ilib::RgbaImage image = art::drawIcon(size);
        const std::string path = dir + "/greenhopmob-" + std::to_string(size) + ".png";
        if (!writePicture(path, image)) return 1;
        if (size == 16 || size == 32 || size == 48) {
            ico.push_back({image, {}});
            favicon.push_back({image, {}});
        }
        if (size == 256) {
            ilib::IconEntry entry{image, {}};
            if (!readBytes(path, entry.png)) {
                std::fprintf(stderr, "greenhop-icons: cannot read back %s\n", path.c_str());
                return 1;
            }
            ico.push_back(entry);
        }
    }
    if (!writeIco(dir + "/greenhopmob.ico", ico)) return 1;

    // The page's: its tab's icon, and those a browser puts on a home screen or in a launcher.
    if (!writeIco(dir + "/favicon.ico", favicon)) return 1;
    for (int size : art::kWebIconSizes) {
        if (!writePicture(dir + "/greenhop-" + std::to_string(size) + ".png", art::drawIcon(size)))
            return 1;
    }
    const int maskable = art::kWebIconSizes[std::size(art::kWebIconSizes) - 1];
    if (!writePicture(dir + "/greenhop-maskable-" + std::to_string(maskable) + ".png",
                      art::drawMaskableIcon(maskable)))
        return 1;
    return 0;
}
