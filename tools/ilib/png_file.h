// Source art files: 8-bit RGBA PNG with the picture's anchor (hot spot) in a text chunk
// "anchor" holding "x y", read and written through the PNG module.
#pragma once

#include <optional>
#include <string>

#include "tools/ilib/image.h"

namespace ilib {

struct Anchor {
    int x = 0;
    int y = 0;
};

struct PngPicture {
    RgbaImage image;
    std::optional<Anchor> anchor;
};

// Reads any PNG, converted to 8-bit RGBA. Empty optional with error set on failure.
std::optional<PngPicture> readPng(const std::string& path, std::string& error);

// Writes 8-bit RGBA; the anchor chunk is written when given. False with error set on failure.
bool writePng(const std::string& path, const RgbaImage& image, std::optional<Anchor> anchor,
              std::string& error);

}  // namespace ilib
