// The program's icon: the pin flag and the ball from the game's own art on a disc of the green's
// texture, drawn afresh at each size so that small sizes stay sharp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ilib/image.h"

namespace art {

// The sizes of the icon theme's pictures, smallest first.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon at size x size pixels.
ilib::RgbaImage drawIcon(int size);

}  // namespace art

namespace ilib {

// One picture of a Windows icon file: held as a 32-bit bitmap with its mask, or as PNG bytes
// (the form Windows wants for the 256-pixel picture).
struct IconEntry {
    RgbaImage image;
    std::vector<uint8_t> png;  // when not empty, the entry is these PNG bytes
};

// The bytes of a Windows icon file (".ico") holding the entries in order.
std::vector<uint8_t> encodeIco(const std::vector<IconEntry>& entries);

}  // namespace ilib
