#pragma once

#include <string>

#include "tools/fonts/font_file.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Turns a TrueType font into bitmap glyphs with FreeType: light hinting, 256 grey levels
// reduced to the 16 coverage levels of the game's fonts.
class GlyphRasterizer {
  public:
    GlyphRasterizer();
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Opens the font file; false (with a message in error()) when FreeType cannot read it.
    bool open(const std::string& path);
    const std::string& error() const { return error_; }

    // Rows of ink above the baseline (ascent) and below it (descent) over characters
    // first..last at the given pixel size.
    struct Extent {
        int ascent = 0;
        int descent = 0;
    };
    Extent inkExtent(int pixelSize, int first, int last);

    // The largest pixel size at which the ink of every character fits the cell and that of the
    // letters and digits leaves a row below for the drop shadow.
    int fittingPixelSize(int cellHeight, int first, int last);

    // Renders first..last into a font with lines of cellHeight rows. Each glyph box is the
    // advance width, widened where ink would stick out on either side, so no ink is lost.
    FontData build(int pixelSize, int cellHeight, int first, int last);

  private:
    bool load(int c);

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::string error_;
};
