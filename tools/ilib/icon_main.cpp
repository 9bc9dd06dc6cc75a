// greenhop-icons: draws the program's icon from the game's art.
//
//     greenhop-icons OUT_DIR
//
// Writes greenhopmob-N.png for every icon theme size N and greenhopmob.ico (16, 32 and 48 as
// 32-bit bitmaps, 256 as PNG) for Windows.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: greenhop-icons OUT_DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    std::vector<ilib::IconEntry> ico;
    // Entries join the icon file in the order of kIconSizes. The first error ends the run, and PNG
    // files already written stay in the directory.
    for (int size : art::kIconSizes) {
        ilib::RgbaImage image = art::drawIcon(size);
        const std::string path = dir + "/greenhopmob-" + std::to_string(size) + ".png";
        std::string error;
        if (!ilib::writePng(path, image, std::nullopt, error)) {
            std::fprintf(stderr, "greenhop-icons: %s\n", error.c_str());
            return 1;
        }
        // The png bytes stay empty for the sizes that are stored as bitmaps.
        if (size == 16 || size == 32 || size == 48) ico.push_back({image, {}});
        if (size == 256) {
            ilib::IconEntry entry{image, {}};
            // Takes the bytes of the PNG written just above, so this must come after writePng; the
            // icon entry then carries the same data as the separate file.
            if (!readBytes(path, entry.png)) {
                std::fprintf(stderr, "greenhop-icons: cannot read back %s\n", path.c_str());
                return 1;
            }
            ico.push_back(entry);
        }
    }
    const std::vector<uint8_t> bytes = ilib::encodeIco(ico);
    const std::string icoPath = dir + "/greenhopmob.ico";
    std::ofstream out(icoPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered and sets the fail state if that goes wrong; a test
    // made before it would miss such an error.
    out.close();
    if (!out) {
        std::fprintf(stderr, "greenhop-icons: cannot write %s\n", icoPath.c_str());
        return 1;
    }
    return 0;
}
