/*
 * Measures and renders characters through FreeType and packs them into a FontData. The methods
 * share one face, so open has to succeed first. inkExtent leaves its pixel size set on that face,
 * and build relies on this for the glyphs it loads afterwards. Each load overwrites the face's
 * single glyph slot, so a glyph is used up before the next one is loaded.
 */
#include "tools/fonts/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/fonts/glyph_runs.h"

GlyphRasterizer::GlyphRasterizer() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

GlyphRasterizer::~GlyphRasterizer() {
    // The face goes first, because closing the library would free it and leave face_ dangling.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool GlyphRasterizer::open(const std::string& path) {
    if (!library_) return error_ = "FreeType could not start", false;
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        return error_ = "cannot read font " + path, false;
    }
    return true;
}

bool GlyphRasterizer::load(int c) {
    // Only one-byte grey bitmaps are accepted, since build reads one byte per pixel.
    return FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0 &&
           face_->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

GlyphRasterizer::Extent GlyphRasterizer::inkExtent(int pixelSize, int first, int last) {
    Extent e;
    // With no face, or a size FreeType refuses, the extent stays 0 and 0.
    if (!face_ || FT_Set_Pixel_Sizes(face_, 0, pixelSize) != 0) return e;
    for (int c = first; c <= last; ++c) {
        if (!load(c) || face_->glyph->bitmap.rows == 0) continue;
        const int top = face_->glyph->bitmap_top;
        e.ascent = std::max(e.ascent, top);
        // bitmap_top counts rows from the baseline up: 10 rows with a top of 8 leave 2 below.
        e.descent = std::max(e.descent, static_cast<int>(face_->glyph->bitmap.rows) - top);
    }
    return e;
}

int GlyphRasterizer::fittingPixelSize(int cellHeight, int first, int last) {
    int best = 1;
    // Sizes are tried up to twice the cell without stopping at a misfit, and the last one that
    // fits wins; if none does, the result is 1.
    for (int size = 2; size <= cellHeight * 2; ++size) {
        const Extent all = inkExtent(size, first, last);
        const Extent upper = inkExtent(size, 'A', 'Z');
        const Extent lower = inkExtent(size, 'a', 'z');
        const Extent digits = inkExtent(size, '0', '9');
        const int letters = std::max({upper.ascent, lower.ascent, digits.ascent}) +
                            std::max({upper.descent, lower.descent, digits.descent});
        // In a 16-row cell letters and digits may take 15 rows, while other characters may fill
        // all 16.
        if (all.ascent + all.descent <= cellHeight && letters + 1 <= cellHeight) best = size;
    }
    return best;
}

FontData GlyphRasterizer::build(int pixelSize, int cellHeight, int first, int last) {
    FontData font;
    font.cellHeight = cellHeight;
    font.first = first;
    font.last = last;
    const Extent e = inkExtent(pixelSize, first, last);
    // With room for both, one spare row goes above the ink and one below for the shadow.
    font.baseline = e.ascent + (cellHeight - e.ascent - e.descent >= 2 ? 1 : 0);
    for (int c = first; c <= last; ++c) {
        FontGlyph g;
        if (!load(c)) {
            // An empty entry keeps glyph c at index c - first.
            font.glyphs.push_back(g);
            continue;
        }
        const FT_GlyphSlot slot = face_->glyph;
        // The advance is in 1/64 pixels and 32 rounds it: 500 gives 532 >> 6 = 8.
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (c == ' ') {
            font.spaceWidth = advance;
            font.glyphs.push_back(g);
            continue;
        }
        const FT_Bitmap& bm = slot->bitmap;
        const int shift = std::max(-slot->bitmap_left, 0);
        // With bitmap_left -2, 9 columns of ink and an advance of 6, shift is 2 and width is
        // max(6, 7) + 2 = 9, so the ink starts at column 0.
        const int width = std::max(advance, slot->bitmap_left + static_cast<int>(bm.width)) + shift;
        std::vector<uint8_t> coverage(static_cast<size_t>(width) * cellHeight, 0);
        for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
            const int row = font.baseline - slot->bitmap_top + r;
            if (row < 0 || row >= cellHeight) continue;
            for (int col = 0; col < static_cast<int>(bm.width); ++col) {
                const int x = slot->bitmap_left + shift + col;
                const int grey = bm.buffer[r * bm.pitch + col];
                // Scales 0..255 to 0..15: 128 gives 7.53, stored as 8.
                coverage[static_cast<size_t>(row) * width + x] =
                    static_cast<uint8_t>(std::lround(grey * 15.0 / 255.0));
            }
        }
        g.width = std::max(width, 1);
        g.runs = encodeGlyphRuns(coverage);
        if (g.runs.empty()) g.runs.push_back(0x10);  // an inkless glyph still has a width
        font.glyphs.push_back(g);
    }
    return font;
}
