#include "images/picture.h"

#include "images/blend.h"

namespace {
// The part of a clip rectangle that lies inside the buffer; empty when the buffer is unusable.
struct Clip {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipToBuffer(const IntArray& buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0,
                  int32_t x1, int32_t y1) {
    if (bw <= 0 || bh <= 0 || int64_t(bw) * bh > buffer.length()) return {};
    Clip c{x0 < 0 ? 0 : x0, y0 < 0 ? 0 : y0, x1 > bw ? bw : x1, y1 > bh ? bh : y1};
    return c;
}

// Distance in source pixels between two adjacent target pixels.
Fixed sourceStep(Fixed scale) {
    return scale == kOne ? kOne : reciprocal(scale);
}

// Whole-pixel coordinate minus a Fixed position, wrapping like the 32-bit original.
Fixed offsetFrom(int32_t pixel, Fixed position) {
    return Fixed(uint32_t(toFixed(pixel)) - uint32_t(position));
}
}  // namespace

int32_t Vpicture::draw(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                       int32_t y0, int32_t x1, int32_t y1, Fixed screenX, Fixed screenY,
                       Fixed scale, int32_t depth, Fixed opacity) {
    if (scale == 0) return 1;
    IntArray source = pixels;  // keeps the pixels alive even if the cache drops them meanwhile
    if (!hasPixels()) return 0;
    Clip c = clipToBuffer(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1);
    if (c.empty()) return 0;

    const int64_t inv = sourceStep(scale);
    const int64_t sx0 = mul(offsetFrom(c.x0, screenX), Fixed(inv));
    int64_t sy = mul(offsetFrom(c.y0, screenY), Fixed(inv));
    const int64_t total = source.length();
    const uint32_t depthBits = uint32_t(depth) << 24;
    int32_t hidden = 0;
    for (int32_t y = c.y0; y < c.y1; ++y) {
        int64_t t = (sy >> 15) * width * kOne + sx0;
        uint32_t* target = reinterpret_cast<uint32_t*>(buffer.data()) + int64_t(y) * bufferWidth;
        for (int32_t x = c.x0; x < c.x1; ++x, t += inv) {
            int64_t index = t >> 15;
            if (index < 0 || index >= total) continue;  // outside the picture: transparent
            uint32_t s = uint32_t(source[int32_t(index)]);
            int32_t level = alphaLevel(s);
            if (level == 0) continue;
            uint32_t d = target[x];
            if (depth > depthByte(d)) {
                ++hidden;
                continue;
            }
            target[x] = blendLevel(d, s, effectiveLevel(level, opacity)) | depthBits;
        }
        sy += inv;
    }
    return hidden;
}

void Vpicture::drawShadow(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, Fixed screenX, Fixed screenY,
                          Fixed scale, int32_t depth, Fixed strength) {
    IntArray source = pixels;
    if (scale == 0 || !hasPixels()) return;
    Clip c = clipToBuffer(buffer, bufferWidth, bufferHeight, x0, y0, x1, y1);
    if (c.empty()) return;

    const int64_t inv = sourceStep(scale);
    const int64_t rowStep = 2 * inv;  // the shadow is half as high as the picture
    int64_t sy = (int64_t(offsetFrom(y0, screenY)) * rowStep) >> 15;
    // The slant is fixed by the caller's first row, so rows and columns cut away by the buffer
    // edge are stepped over, not re-based.
    const int64_t xs = (int64_t(x0) - (sy >> 16)) * kOne - screenX;
    const int64_t skipRows = int64_t(c.y0) - y0;
    sy += skipRows * rowStep;
    const uint32_t depthBits = uint32_t(depth) << 24;
    for (int64_t k = skipRows; y0 + k < c.y1; ++k, sy += rowStep) {
        int64_t row = sy >> 15;
        if (row < 0 || row >= height) continue;
        const int32_t* sourceRow = source.data() + row * width;
        uint32_t* target =
            reinterpret_cast<uint32_t*>(buffer.data()) + (y0 + k) * int64_t(bufferWidth);
        // The product wraps at tiny scales (inv near 2^30): form it unsigned so the wrap is
        // defined; the column check below keeps any such sample inside the row.
        int64_t sx = (int64_t(uint64_t(xs - k * kOne) * uint64_t(inv)) >> 15) +
                     int64_t(uint64_t(int64_t(c.x0) - x0) * uint64_t(inv));
        for (int32_t x = c.x0; x < c.x1; ++x, sx += inv) {
            int64_t column = sx >> 15;
            if (column < 0) continue;
            if (column >= width) break;
            int32_t level = alphaLevel(uint32_t(sourceRow[column]));
            if (level == 0) continue;
            uint32_t d = target[x];
            if (uint32_t(depthByte(d)) - uint32_t(depth) > 4u) continue;
            target[x] = shadeLevel(d, effectiveLevel(level, strength)) | depthBits;
        }
    }
}

bool Vpicture::hasPixels() const {
    return width > 0 && height > 0 && pixels.length() == int32_t(width) * height;
}
