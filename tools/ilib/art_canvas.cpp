/*
 * Colour arithmetic, a Cairo surface wrapper, cropping and hash-based noise for generated art.
 * Callers draw through the context from `Canvas::cr()`, then `image()` converts Cairo's
 * premultiplied pixels into a separate straight-alpha picture. `visibleBox` finds the drawn part
 * of such a picture and `crop` copies it out. `TileNoise` fills its lattice from `grain` once, and
 * `at` only reads it, so equal seeds and periods give equal noise.
 */
#include "tools/ilib/art_canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb shade(Rgb c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f};
    // A factor of 1.22 mixes in 22% white, and anything from 2 upwards gives pure white.
    double t = std::min(1.0, f - 1);
    return mix(c, Rgb{1, 1, 1}, t);
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setSource(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

ilib::RgbaImage Canvas::image() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    ilib::RgbaImage out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            // Cairo stores ARGB32 as a native-endian 32-bit word with alpha in the top byte, so
            // shifts work on either byte order.
            uint32_t p = row[x];
            int a = int(p >> 24);
            uint8_t* o = out.at(x, y);
            o[3] = uint8_t(a);
            // Also keeps the division below away from zero.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                int v = int((p >> (16 - 8 * c)) & 0xFF);
                // Undoes the premultiplication, with a / 2 rounding to nearest: v = 64 at a = 128
                // gives (16320 + 64) / 128 = 128.
                o[c] = uint8_t(std::min(255, (v * 255 + a / 2) / a));
            }
        }
    }
    return out;
}

bool visibleBox(const ilib::RgbaImage& image, int margin, Box& box) {
    // Starts inside out so the first visible pixel sets all four edges. x1 and y1 are exclusive.
    // If nothing is visible the box stays inverted and must not be passed to `crop`.
    box = {image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y)[3] == 0) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    if (box.x1 < 0) return false;
    box.x0 = std::max(0, box.x0 - margin);
    box.y0 = std::max(0, box.y0 - margin);
    box.x1 = std::min(image.width, box.x1 + margin);
    box.y1 = std::min(image.height, box.y1 + margin);
    return true;
}

ilib::RgbaImage crop(const ilib::RgbaImage& image, const Box& box) {
    ilib::RgbaImage out(box.x1 - box.x0, box.y1 - box.y0);
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(image.at(box.x0, box.y0 + y), size_t(out.width) * 4, out.at(0, y));
    }
    return out;
}

static uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

double grain(int x, int y, uint32_t seed) {
    // The unsigned casts make negative coordinates and overflow wrap in a defined way.
    uint32_t h = hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ hash32(seed));
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

TileNoise::TileNoise(int period, uint32_t seed) : period_(period), lattice_(period * period) {
    for (int y = 0; y < period; ++y) {
        for (int x = 0; x < period; ++x) lattice_[y * period + x] = grain(x, y, seed) * 2 - 1;
    }
}

double TileNoise::at(double x, double y) const {
    double fx = std::floor(x), fy = std::floor(y);
    double tx = x - fx, ty = y - fy;
    // Smoothstep has zero slope at 0 and 1, so neighbouring cells join without a visible crease.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto cell = [this](int cx, int cy) {
        // C++ % keeps the sign, so the period is added back: with period 8, cell -1 becomes 7.
        cx = ((cx % period_) + period_) % period_;
        cy = ((cy % period_) + period_) % period_;
        return lattice_[cy * period_ + cx];
    };
    int ix = int(fx), iy = int(fy);
    double top = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * tx;
    double bottom = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace art
