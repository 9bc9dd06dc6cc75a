// One picture of an image library: its encoded bytes, size and hot spot, and once decoded its
// pixels (see images/blend.h for the pixel formats).
//
// Pictures are made only by Vilib's loader. Get one with pixels through Vilib::getPixels; the
// pixels may be dropped again by the library's cache sweep when memory runs short, so hold the
// Ref (or a copy of the pixels Array) for as long as you draw from it.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/v.h"

class Vpicture : public V {
  public:
    static constexpr uint8_t kRunLength = 'r';     // 114: run-length coded 15-bit colour
    static constexpr uint8_t kCompressed = 'j';    // 106: compressed colour plus alpha runs
    static constexpr int32_t kHeaderLength = 623;  // shared compressed-stream header

    // Scaled blit of the pixels into a frame buffer of bufferWidth x bufferHeight words, clipped
    // to (x0, y0)-(x1, y1) (exclusive) and to the buffer. The picture's top-left corner lands at
    // (screenX, screenY); scale 1.0 is 0x8000. Nearest-neighbour sampling; levels are scaled by
    // the opacity; a target word whose depth byte is below `depth` is left alone and counted.
    // Returns the number of pixels hidden by the depth test (1 at scale 0, where nothing is
    // drawn). A picture without pixels draws nothing.
    virtual int32_t draw(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                         int32_t y0, int32_t x1, int32_t y1, Fixed screenX, Fixed screenY,
                         Fixed scale, int32_t depth, Fixed opacity);
    // Darkens the buffer under a half-height, slanted projection of the picture, only on target
    // words whose depth byte lies in depth ... depth + 4; writes `depth` into what it darkens.
    virtual void drawShadow(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0,
                            int32_t y0, int32_t x1, int32_t y1, Fixed screenX, Fixed screenY,
                            Fixed scale, int32_t depth, Fixed strength);

    // True when the pixels are decoded (width x height words).
    bool hasPixels() const;

    int32_t compressedLength = 0;  // 'j' only: leading bytes of data that are the colour stream
    ByteArray data;                // encoded picture as stored in the library file
    IntArray pixels;               // width x height words, row-major; empty until decoded
    uint8_t type = 0;              // kRunLength, kCompressed, anything else decodes to nothing
    uint8_t used = 0;              // set by every getPixels, cleared by the cache sweep
    int16_t width = 0;
    int16_t height = 0;
    int16_t anchorX = 0;  // hot spot, copied into a sprite by setImage
    int16_t anchorY = 0;
};
