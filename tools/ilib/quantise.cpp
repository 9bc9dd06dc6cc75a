/*
 * Rounds alpha to eight levels and colours to five bits a channel, pixel by pixel, for the two
 * picture kinds.
 */
#include "tools/ilib/quantise.h"

#include <algorithm>

namespace ilib {

int alphaLevel(uint8_t alpha) {
    // Adding 127 rounds to the nearest level: alpha 18 gives 253 / 255 = 0, alpha 19 gives 260 /
    // 255 = 1.
    return (alpha * 7 + 127) / 255;
}

static int to5(uint8_t c) {
    // Rounds to the nearest multiple of 8; from 252 up the sum reaches 32, which does not fit five
    // bits, hence the cap.
    return std::min(31, (c + 4) >> 3);
}

uint16_t toColour15(uint8_t r, uint8_t g, uint8_t b) {
    return uint16_t((to5(r) << 10) | (to5(g) << 5) | to5(b));
}

uint32_t expandColour15(uint16_t c) {
    return (uint32_t((c >> 10) & 31) << 19) | (uint32_t((c >> 5) & 31) << 11) |
           (uint32_t(c & 31) << 3);
}

LevelImage quantiseRunLength(const RgbaImage& image) {
    LevelImage out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            uint32_t colour = expandColour15(toColour15(p[0], p[1], p[2]));
            out.pixels[size_t(y) * image.width + x] = makeWord(alphaLevel(p[3]), colour);
        }
    }
    return out;
}

LevelImage quantiseLevels(const RgbaImage& image) {
    LevelImage out(image.width, image.height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = makeWord(alphaLevel(image.rgba[i * 4 + 3]), 0);
    }
    return out;
}

}  // namespace ilib
