// Makes one of the game's bitmap font files from a TrueType font, and a preview sheet.
//
//   font_maker <font.ttf> <cell height> <out.bin> <preview.png> [pixel size]
//
// Without a pixel size the largest one whose glyphs fit the cell is used.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/fonts/glyph_rasterizer.h"
#include "tools/fonts/glyph_sheet.h"

namespace {

// The 95 printable ASCII characters, space to tilde; both the size fitting and the rendering use
// this range.
constexpr int kFirst = 32;
constexpr int kLast = 126;

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened skips the write and stays failed, so this one test covers
    // opening and writing.
    return static_cast<bool>(out);
}

}  // namespace

// Exit status 2 means bad arguments, 1 a file that could not be read or written, and 0 success.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(
            stderr,
            "usage: font_maker <font.ttf> <cell height> <out.bin> <preview.png> [pixel size]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, which the range test then refuses.
    const int cell = std::atoi(argv[2]);
    if (cell < 4 || cell > 64) {
        std::fprintf(stderr, "font_maker: cell height %s is out of range 4..64\n", argv[2]);
        return 2;
    }
    GlyphRasterizer rasterizer;
    if (!rasterizer.open(argv[1])) {
        std::fprintf(stderr, "font_maker: %s\n", rasterizer.error().c_str());
        return 1;
    }
    // A size given on the command line is used without a fitting test; build leaves out ink rows
    // that fall outside the cell.
    const int size =
        argc > 5 ? std::atoi(argv[5]) : rasterizer.fittingPixelSize(cell, kFirst, kLast);
    const FontData font = rasterizer.build(size, cell, kFirst, kLast);
    // Written ahead of the preview, so the font file stays in place when only the preview fails.
    if (!writeBytes(argv[3], writeFontFile(font))) {
        std::fprintf(stderr, "font_maker: cannot write %s\n", argv[3]);
        return 1;
    }
    const GlyphSheet sheet(font);
    const RgbImage preview = sheet.render(
        {"Hole 7  Yards 135  Wind 3  PT-100", "The quick brown fox jumps over the lazy dog.",
         "New game  Resume game  Sound on  Help", "0123456789 +-*/#=()[]{}<>?!.,;:'\"@$%&_~|\\^`"});
    if (!preview.scaled(3).writePng(argv[4])) {
        std::fprintf(stderr, "font_maker: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("font_maker: %s cell %d, pixel size %d, baseline %d, space %d\n", argv[3], cell,
                size, font.baseline, font.spaceWidth);
    return 0;
}
