/*
 * Converts between the PNG module's pixel struct and the tools' own image and anchor types; the
 * anchor travels as the text "x y".
 */
#include "tools/ilib/png_file.h"

#include <cstdio>

#include "png/png_file.h"

namespace ilib {

std::optional<PngPicture> readPng(const std::string& path, std::string& error) {
    PngPixels pixels;
    // The leading :: calls the PNG module's function, not this one.
    if (!::readPng(path, pixels, error)) return std::nullopt;
    PngPicture picture;
    picture.image.width = pixels.width;
    picture.image.height = pixels.height;
    picture.image.rgba = std::move(pixels.rgba);
    Anchor a;
    // Both numbers must parse; text such as "12" leaves the anchor unset.
    if (std::sscanf(pixels.anchor.c_str(), "%d %d", &a.x, &a.y) == 2) picture.anchor = a;
    return picture;
}

bool writePng(const std::string& path, const RgbaImage& image, std::optional<Anchor> anchor,
              std::string& error) {
    PngPixels pixels{image.width, image.height, image.rgba, ""};
    if (anchor) pixels.anchor = std::to_string(anchor->x) + " " + std::to_string(anchor->y);
    return ::writePng(path, pixels, error);
}

}  // namespace ilib
