// Reads a PNG screenshot back for the end-to-end tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
};

inline bool readPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> buffer(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
    picture.width = int32_t(image.width);
    picture.height = int32_t(image.height);
    picture.pixels.resize(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i) picture.pixels[i] = buffer[i] & 0xFFFFFF;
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
