/*
 * Places pictures in rows, then fills one cairo surface in two stages. Picture pixels go straight
 * into its memory, blended over a checker with integer arithmetic; numbers and hot spot crosses
 * are then drawn through cairo. layOut runs first because the surface needs its final size.
 * Entries and pictures are held by pointer, so they must stay in place during the call.
 */
#include "tools/ilib/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace ilib {
namespace {

constexpr int kGap = 10;
constexpr int kLabelHeight = 16;

// The shift moves all three channels at once; the mask drops the bits that fell in from the
// channel above, leaving at most 63 in each.
uint32_t quarter(uint32_t p) {
    return (p >> 2) & 0x3F3F3F;
}
uint32_t half(uint32_t p) {
    return (p >> 1) & 0x7F7F7F;
}

uint32_t checker(int x, int y) {
    return ((x / 8 + y / 8) & 1) ? 0xC8C8C8 : 0x989898;
}

struct Placed {
    const SheetEntry* entry;
    int x, y;
};

// Shelf packing: left to right, a new row when the row is full.
std::vector<Placed> layOut(const std::vector<SheetEntry>& entries, const SheetStyle& style,
                           int& width, int& height) {
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    width = 0;
    for (const SheetEntry& e : entries) {
        // At least 24 wide, so that a three-digit label, 22 pixels, fits.
        int w = std::max(e.picture->width * style.zoom, 24);
        int h = e.picture->height * style.zoom + kLabelHeight;
        // The first test keeps a picture wider than the row from leaving an empty row above it.
        // With a row width of 1000, two 500-wide pictures go to x = 10 and, as 520 + 500 is over
        // 1000, to a new row.
        if (x > kGap && x + w > style.rowWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&e, x, y});
        x += w + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, h);
    }
    height = y + rowHeight + kGap;
    return placed;
}

void paintPicture(uint32_t* sheet, int stride, const Placed& p, const SheetStyle& style) {
    const LevelImage& pic = *p.entry->picture;
    for (int y = 0; y < pic.height * style.zoom; ++y) {
        for (int x = 0; x < pic.width * style.zoom; ++x) {
            uint32_t word = pic.pixels[size_t(y / style.zoom) * pic.width + x / style.zoom];
            uint32_t* target = &sheet[size_t(p.y + y) * stride + p.x + x];
            *target = 0xFF000000 | blendLevel(checker(x, y), word);
        }
    }
}

// Picture numbers in a small built-in digit font (3 x 5 cells, drawn 2 x 2), so previews need
// no system fonts.
void drawLabel(cairo_t* cr, const Placed& p, const SheetStyle& style) {
    static const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                            "111001111001111", "101101111001001", "111100111001111",
                                            "111100111101111", "111001010010010", "111101111101111",
                                            "111101111001111"};
    char text[16];
    std::snprintf(text, sizeof text, "%d", p.entry->number);
    double x = p.x, y = p.y + p.entry->picture->height * style.zoom + 3;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (const char* c = text; *c; ++c, x += 8) {
        // The number must not be negative, as only digits have glyphs.
        const char* cells = kDigits[*c - '0'];
        for (int i = 0; i < 15; ++i) {
            if (cells[i] == '1') cairo_rectangle(cr, x + (i % 3) * 2, y + (i / 3) * 2, 2, 2);
        }
    }
    cairo_fill(cr);
}

void drawAnchor(cairo_t* cr, const Placed& p, const SheetStyle& style) {
    // Adding 0.5 aims at the middle of the enlarged pixel: 10 at zoom 3 gives 31.5, the centre of
    // sheet pixels 30 to 32.
    double ax = p.x + (p.entry->anchor.x + 0.5) * style.zoom;
    double ay = p.y + (p.entry->anchor.y + 0.5) * style.zoom;
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, ax - 4, ay);
    cairo_line_to(cr, ax + 4, ay);
    cairo_move_to(cr, ax, ay - 4);
    cairo_line_to(cr, ax, ay + 4);
    cairo_stroke(cr);
}

}  // namespace

uint32_t blendLevel(uint32_t d, uint32_t word) {
    int level = int(word >> 29);
    uint32_t s = word & 0xFFFFFF;
    if (level == 0) return d & 0xFFFFFF;
    if (level == 7) return s;
    // Shares are cut down before they are added, so no channel carries into the next: at most 63 +
    // 127 + 63 = 253. White at level 2 over 0x989898 gives 0x26 + 0x4C + 0x3F = 0xB1 per channel.
    if (level <= 2) return quarter(d) + half(d) + quarter(s);
    if (level <= 4) return half(d) + half(s);
    return quarter(d) + quarter(s) + half(s);
}

bool writeContactSheet(const std::string& path, const std::vector<SheetEntry>& entries,
                       const SheetStyle& style, std::string& error) {
    int width = 0, height = 0;
    std::vector<Placed> placed = layOut(entries, style, width, height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.90);
    cairo_paint(cr);
    // cairo needs a flush before its pixels are touched directly, and mark_dirty before it draws
    // again.
    cairo_surface_flush(surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (const Placed& p : placed) paintPicture(pixels, stride, p, style);
    cairo_surface_mark_dirty(surface);
    // Labels and crosses wait until every picture is painted, so no neighbouring picture covers
    // them.
    for (const Placed& p : placed) {
        drawLabel(cr, p, style);
        if (style.markAnchors) drawAnchor(cr, p, style);
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace ilib
