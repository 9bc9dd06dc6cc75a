/*
 * Draws a font's preview: a grid of its glyphs with lines of sample text below. render sizes the
 * image with the same charWidth that later moves the pen, so measuring and drawing agree. drawChar
 * blends with the pixels already in the image, so the panel, box and baseline have to be painted
 * before the glyph.
 */
#include "tools/fonts/glyph_sheet.h"

#include <algorithm>

namespace {

// The half-transparent dark teal of the game's panels over its sky blue.
constexpr uint32_t kPanel = 0x1A7F9E;
constexpr uint32_t kGrid = 0x2C8DAA;

uint32_t half(uint32_t p) {
    // The mask clears the bit each channel shifts into the one below; without it 0x000100 would
    // become 0x000080.
    return (p >> 1) & 0x7F7F7F;
}
uint32_t quarter(uint32_t p) {
    return (p >> 2) & 0x3F3F3F;
}

uint32_t mix(uint32_t d, uint32_t colour, int cov) {
    if (cov == 15) return colour & 0xFFFFFF;
    // Two halves add up to at most 0xFE per channel, so nothing carries into the next one.
    if (cov == 7 || cov == 8) return half(d) + half(colour);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = (d >> shift) & 0xFF;
        const int cc = (colour >> shift) & 0xFF;
        // Coverage 4 takes a channel from 0 towards 255 as far as 1020 >> 4 = 63.
        out |= static_cast<uint32_t>(dc + (((cc - dc) * cov) >> 4)) << shift;
    }
    return out;
}

}  // namespace

int GlyphSheet::charWidth(int c) const {
    // The space has its own width in the font header, as its glyph entry may be empty.
    if ((c & 0xFF) == ' ') return font_.spaceWidth;
    const FontGlyph* g = font_.glyph(c);
    return g ? g->width : 0;
}

int GlyphSheet::drawChar(RgbImage& image, int c, int x, int y, uint32_t colour) const {
    const FontGlyph* g = font_.glyph(c);
    const int w = charWidth(c);
    if (!g || g->runs.empty() || w <= 0) return w;
    int col = x;
    int row = y;
    for (uint8_t run : g->runs) {
        const int length = (run >> 4) == 0 ? 16 : run >> 4;
        const int cov = run & 15;
        for (int i = 0; i < length; ++i) {
            if (cov != 0) {
                image.set(col, row, mix(image.get(col, row), colour, cov));
                const uint32_t s = image.get(col + 1, row + 1);
                // The shadow falls one pixel right and down: strong coverage halves what is there,
                // weak coverage takes off a quarter. Ink drawn there later blends over the
                // darkened pixel.
                image.set(col + 1, row + 1, cov > 7 ? half(s) : s - quarter(s));
            }
            // Runs continue across row ends, so the wrap is tested for each pixel.
            if (++col == x + w) col = x, ++row;
        }
    }
    return w;
}

int GlyphSheet::drawText(RgbImage& image, const std::string& text, int x, int y,
                         uint32_t colour) const {
    int pen = x;
    // Bytes from 0x80 up become negative codes, which have no glyph in a font that starts at 0 or
    // above.
    for (char ch : text) pen += drawChar(image, static_cast<signed char>(ch), pen, y, colour);
    return pen - x;
}

int GlyphSheet::textWidth(const std::string& text) const {
    int w = 0;
    for (char ch : text) w += charWidth(static_cast<signed char>(ch));
    return w;
}

RgbImage GlyphSheet::render(const std::vector<std::string>& samples) const {
    const int cell = font_.cellHeight;
    int widest = 1;
    for (int c = font_.first; c <= font_.last; ++c) widest = std::max(widest, charWidth(c));
    const int boxW = widest + 4;
    const int boxH = cell + 2;
    const int columns = 16;
    // Rounds up: 32..126 gives (94 + 16) / 16 = 6 rows for 95 characters.
    const int gridRows = (font_.last - font_.first + columns) / columns;
    int sampleW = 0;
    for (const std::string& s : samples) sampleW = std::max(sampleW, textWidth(s));
    const int width = std::max(columns * boxW, sampleW) + 8;
    // The 12 spare rows are 4 above the grid, 4 between grid and samples, and 4 below.
    const int height = gridRows * boxH + static_cast<int>(samples.size()) * cell + 12;
    RgbImage image(width, height, kPanel);
    for (int c = font_.first; c <= font_.last; ++c) {
        const int i = c - font_.first;
        const int bx = 4 + (i % columns) * boxW;
        const int by = 4 + (i / columns) * boxH;
        // The advance box in a lighter tone, with the baseline marked, then the glyph over it.
        image.fillRect(bx, by, bx + charWidth(c), by + cell, kGrid);
        image.fillRect(bx, by + font_.baseline, bx + charWidth(c), by + font_.baseline + 1,
                       0x3A9AB8);
        drawChar(image, c, bx, by, 0xFFFFFF);
    }
    int y = 8 + gridRows * boxH;
    for (const std::string& s : samples) {
        drawText(image, s, 4, y, 0xFFFFFF);
        y += cell;
    }
    return image;
}
