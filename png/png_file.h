// PNG files for screenshots, data previews and the source art: the one place that calls libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as 8-bit red, green, blue and straight alpha per pixel, rows top first, with the text
// of its "anchor" chunk (empty when it has none).
struct PngPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    std::string anchor;
};

// Writes width x height pixels as PNG. With alpha, each pixel is 0xAARRGGBB; without, the low
// 24 bits are the colour and the top byte (the depth byte of the frame buffer) is ignored.
// Returns false on failure.
bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              bool alpha);

// The same PNG file made in memory, into `bytes`.
bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, bool alpha,
               std::vector<uint8_t>& bytes);

// Writes 8-bit RGBA with an "anchor" text chunk when `picture.anchor` is not empty. False with
// `error` set on failure.
bool writePng(const std::string& path, const PngPixels& picture, std::string& error);

// Reads any PNG up to 4096 x 4096, not interlaced, converted to 8-bit RGBA. False with `error`
// set on failure.
bool readPng(const std::string& path, PngPixels& picture, std::string& error);
