// Drawing helpers shared by the art generator: colours, a Cairo canvas that hands back straight
// RGBA, and tileable noise for the ground textures.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "tools/ilib/image.h"

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(uint32_t rgb);
Rgb shade(Rgb c, double factor);  // factor > 1 lightens towards white, < 1 darkens
Rgb mix(Rgb a, Rgb b, double t);
void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// An ARGB Cairo surface of a fixed size.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The canvas as straight-alpha RGBA.
    ilib::RgbaImage image() const;

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The smallest box holding every pixel with alpha above zero, widened by margin and kept
// inside the image. Gives false for an empty image.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
bool visibleBox(const ilib::RgbaImage& image, int margin, Box& box);
ilib::RgbaImage crop(const ilib::RgbaImage& image, const Box& box);

// Value noise that repeats every `period` lattice cells, sampled in cell units.
class TileNoise {
  public:
    TileNoise(int period, uint32_t seed);
    double at(double x, double y) const;  // -1 .. 1

  private:
    int period_;
    std::vector<double> lattice_;
};

// A hash of integer coordinates to 0 .. 1, for per-pixel grain.
double grain(int x, int y, uint32_t seed);

}  // namespace art
