// One source picture turned into its library record, together with the pixels the game's
// decoder gives back for it, which the previews show and the build checks.
#pragma once

#include <string>

#include "tools/ilib/image.h"
#include "tools/ilib/library_writer.h"
#include "tools/ilib/png_file.h"

namespace ilib {

struct PictureResult {
    EncodedPicture encoded;
    LevelImage decoded;      // levels and colours as the game will see them
    double colourError = 0;  // compressed kind: root mean square error over visible pixels
};

// False with error set when the picture cannot be encoded or does not decode as meant.
bool encodePicture(const RgbaImage& image, char kind, Anchor anchor, PictureResult& result,
                   std::string& error);

}  // namespace ilib
