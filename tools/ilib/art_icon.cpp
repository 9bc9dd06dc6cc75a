#include "tools/ilib/art_icon.h"

#include <cairo.h>

#include <cmath>

#include "tools/ilib/art_canvas.h"
#include "tools/ilib/art_props.h"
#include "tools/ilib/art_textures.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A straight-alpha picture as a premultiplied Cairo surface, for painting scaled.
cairo_surface_t* surfaceOf(const ilib::RgbaImage& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            uint32_t a = p[3];
            auto pre = [a](uint8_t c) { return (uint32_t(c) * a + 127) / 255; };
            row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Paints `picture` with its top left at (x, y), `scale` screen pixels per picture pixel.
void paintPicture(cairo_t* cr, const ilib::RgbaImage& picture, double x, double y, double scale) {
    cairo_surface_t* s = surfaceOf(picture);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

}  // namespace

ilib::RgbaImage drawIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double s = size;
    // The rim's stroke lies half outside the disc's edge: the disc stops short by that half,
    // so that the rim is round all the way and not cut flat by the picture's edges.
    const double rim = std::max(1.0, s / 24);
    const double c = s / 2, r = s / 2 - rim / 2;

    // The disc: the green's own texture, lit from the top left, with a darker rim.
    cairo_surface_t* turf = surfaceOf(drawTexture(kGreen));
    cairo_pattern_t* turfPattern = cairo_pattern_create_for_surface(turf);
    cairo_pattern_set_extend(turfPattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 64.0 / s, 64.0 / s);  // two texture tiles across the disc
    cairo_pattern_set_matrix(turfPattern, &m);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_set_source(cr, turfPattern);
    cairo_fill_preserve(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(c * 0.7, c * 0.6, 0, c, c, r);
    addStop(light, 0, hex(0xFFFFFF), 0.22);
    addStop(light, 0.7, hex(0x000000), 0);
    addStop(light, 1, hex(0x0A2A0A), 0.45);
    cairo_set_source(cr, light);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(light);
    setSource(cr, hex(0x1E5A1E));
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(turfPattern);
    cairo_surface_destroy(turf);

    // The cup, with the flag standing in it: the flag picture is 32 x 64, its pole at x = 3.
    const Drawn flag = drawFlag();
    const double flagScale = (s * 0.62) / flag.image.height;
    const double cupX = s * 0.46, cupY = s * 0.74;
    cairo_save(cr);
    cairo_translate(cr, cupX, cupY);
    cairo_scale(cr, 1, 0.4);
    cairo_arc(cr, 0, 0, s * 0.09, 0, 2 * kPi);
    cairo_restore(cr);
    setSource(cr, hex(0x0C1A0C), 0.85);
    cairo_fill(cr);
    paintPicture(cr, flag.image, cupX - flag.anchor.x * flagScale, cupY - flag.anchor.y * flagScale,
                 flagScale);

    // The ball, large enough to read at 16 pixels, lying in front of the cup.
    const Drawn ball = drawBall(std::max(5, int(std::lround(s * 0.3))));
    paintPicture(cr, ball.image, std::round(s * 0.16), std::round(s * 0.58), 1);
    return canvas.image();
}

ilib::RgbaImage drawMaskableIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, size);
    addStop(sky, 0, hex(kIconSky));
    addStop(sky, 1, hex(0x3399FF));
    cairo_rectangle(cr, 0, 0, size, size);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    const int disc = int(std::lround(size * 0.79));
    const double corner = std::round((size - disc) / 2.0);
    paintPicture(cr, drawIcon(disc), corner, corner, 1);
    return canvas.image();
}

}  // namespace art

namespace ilib {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 32-bit bitmap as an icon holds it: the header gives twice the height (picture and mask),
// the rows run bottom up in blue, green, red, alpha, then the 1-bit mask (set = transparent)
// with each row padded to 32 bits.
std::vector<uint8_t> dibOf(const RgbaImage& image) {
    std::vector<uint8_t> out;
    const uint32_t w = uint32_t(image.width), h = uint32_t(image.height);
    const uint32_t maskRow = (w + 31) / 32 * 4;
    put32(out, 40);
    put32(out, w);
    put32(out, 2 * h);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, w * h * 4 + maskRow * h);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = int(h) - 1; y >= 0; --y) {
        for (int x = 0; x < int(w); ++x) {
            const uint8_t* p = image.at(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = int(h) - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < int(w); ++x)
            if (image.at(x, y)[3] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<uint8_t> encodeIco(const std::vector<IconEntry>& entries) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const IconEntry& e : entries) bodies.push_back(e.png.empty() ? dibOf(e.image) : e.png);
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const RgbaImage& image = entries[i].image;
        // Width and height 256 are written as 0.
        out.push_back(uint8_t(image.width >= 256 ? 0 : image.width));
        out.push_back(uint8_t(image.height >= 256 ? 0 : image.height));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, uint32_t(bodies[i].size()));
        put32(out, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace ilib
