// The seven 32 x 32 ground textures, one per surface kind, each seamless in both directions.
#pragma once

#include "tools/ilib/image.h"

namespace art {

constexpr int kTextureSize = 32;

// Surface kinds as the course files code them (the hue of a fill colour) and as the physics
// treats them: the stickier the surface, the more it slows a rolling ball.
enum SurfaceKind {
    kDeepRough = 1,  // red: friction 0.6
    kFairway = 2,    // green: 0.3
    kWater = 3,      // blue: the ball stops dead
    kGreen = 4,      // green and blue: 0.3, the putter's surface, drawn unfiltered
    kTee = 5,        // red and blue: 0.3
    kSand = 6,       // red and green: 0.7, the stickiest
    kRough = 7,      // all three, and the ground outside every shape: 0.5
};

// The texture of a surface kind 1..7; its picture number is the kind.
ilib::RgbaImage drawTexture(int kind);

}  // namespace art
