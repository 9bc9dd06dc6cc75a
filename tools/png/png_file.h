// Writing 32-bit pixels as a PNG file, for screenshots and data previews.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels as PNG. With alpha, each pixel is 0xAARRGGBB; without, the low
// 24 bits are the colour and the top byte (the depth byte of the frame buffer) is ignored.
// Returns false on failure.
bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              bool alpha);
