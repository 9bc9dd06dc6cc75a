// The seven 32 x 32 ground textures, one per surface kind, each seamless in both directions.
#pragma once

#include "tools/ilib/image.h"

namespace art {

constexpr int kTextureSize = 32;

// Surface kinds as the course files give them: 1 sand, 2 fairway, 3 water, 4 green, 5 tee,
// 6 rough, 7 deep rough (also the ground outside every shape).
ilib::RgbaImage drawTexture(int kind);

}  // namespace art
