/*
 * Keeps the pixels in one row-major array and sends drawing and scaling through the bounds checks
 * in get and set.
 */
#include "tools/courses/rgb_image.h"

#include <algorithm>
#include <cstdio>

#include "png/png_file.h"

// Negative sizes become 0. The pixel count uses the clamped members, so they have to stay declared
// before pixels_.
RgbImage::RgbImage(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

uint32_t RgbImage::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void RgbImage::set(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = rgb & 0xFFFFFF;
}

// x1 and y1 are exclusive: 2 to 5 paints columns 2, 3 and 4. An inverted rectangle paints nothing.
void RgbImage::fillRect(int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) set(x, y, rgb);
    }
}

RgbImage RgbImage::scaled(int factor) const {
    factor = std::max(factor, 1);
    RgbImage out(width_ * factor, height_ * factor);
    for (int y = 0; y < out.height_; ++y) {
        // With factor 3, columns 3 to 5 all read source column 1.
        for (int x = 0; x < out.width_; ++x) out.set(x, y, get(x / factor, y / factor));
    }
    return out;
}

bool RgbImage::writePng(const std::string& path) const {
    return ::writePng(path, pixels_.data(), width_, height_, false);
}
