// The two in-memory forms of a picture inside the image library tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ilib {

// Source art: 8-bit red, green, blue and straight (not premultiplied) alpha per pixel, row-major.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// What the game's decoder makes of a picture: one word per pixel, the alpha level 0..7 in the top
// three bits and the colour 0xRRGGBB below. Level 7 is written as top byte 0xFF, a transparent
// pixel is the word 0, and the other levels are level << 29.
struct LevelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    LevelImage() = default;
    LevelImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
};

inline int levelOf(uint32_t word) {
    return int(word >> 29);
}
inline uint32_t colourOf(uint32_t word) {
    return word & 0xFFFFFF;
}
inline uint32_t makeWord(int level, uint32_t colour) {
    if (level <= 0) return 0;
    return (level >= 7 ? 0xFF000000u : uint32_t(level) << 29) | (colour & 0xFFFFFF);
}

}  // namespace ilib
