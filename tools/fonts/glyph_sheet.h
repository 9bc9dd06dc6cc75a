#pragma once

#include <string>
#include <vector>

#include "tools/courses/rgb_image.h"
#include "tools/fonts/font_file.h"

// Draws text from a font file's own run data the way the game draws it: coverage blending
// of white glyphs with the one-pixel drop shadow, on the game's panel colour.
class GlyphSheet {
  public:
    explicit GlyphSheet(const FontData& font) : font_(font) {}

    // A contact sheet: every character in a grid of cells with its code, then sample lines.
    RgbImage render(const std::vector<std::string>& samples) const;

    // Draws one character with its top-left at (x, y); returns its advance.
    int drawChar(RgbImage& image, int c, int x, int y, uint32_t colour) const;
    int drawText(RgbImage& image, const std::string& text, int x, int y, uint32_t colour) const;
    int textWidth(const std::string& text) const;

  private:
    int charWidth(int c) const;

    const FontData& font_;
};
