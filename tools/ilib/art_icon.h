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
// The web page's icon sizes; the maskable icon has the largest.
inline constexpr int kWebIconSizes[] = {192, 512};

// The icon at size x size pixels.
ilib::RgbaImage drawIcon(int size);

// The icon as a web page's "maskable" icon: the whole square opaque (the game's sky), the disc
// inside the middle circle of 80 % of the width that every mask shape keeps.
ilib::RgbaImage drawMaskableIcon(int size);

// The sky colour behind the maskable icon: the game's sky at the horizon's top, which is also
// the page's background and theme colour.
inline constexpr uint32_t kIconSky = 0x005995;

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
