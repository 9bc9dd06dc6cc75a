// Reads a PNG screenshot back for the end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png/png_file.h"

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

inline bool readPng(const std::string& path, Picture& picture) {
    PngPixels png;
    std::string error;
    if (!readPng(path, png, error)) return false;
    picture.width = png.width;
    picture.height = png.height;
    picture.pixels.resize(size_t(png.width) * png.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* p = &png.rgba[i * 4];
        picture.pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

// The sky gradient of the title: fill colour `a` at the top row, `b` towards the bottom.
inline uint32_t gradientRow(uint32_t a, uint32_t b, int32_t row, int32_t height) {
    int32_t step = 0x8000 / height;
    int32_t f = row * step;
    uint32_t colour = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        int32_t ca = int32_t((a >> shift) & 0xFF), cb = int32_t((b >> shift) & 0xFF);
        colour |= uint32_t(ca + (((cb - ca) * f) >> 15)) << shift;
    }
    return colour;
}
