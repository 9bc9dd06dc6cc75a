/*
 * Checks the fixed-point colour blending behind the ground texture. Hand-worked corners first pin
 * down the portable functions. Where SSE2 is available, the vector versions are then compared with
 * the portable ones on pseudo-random input, so the portable results act as the reference. One seed
 * feeds every draw, which makes a failing run repeat exactly.
 */
#include "terrain/texel_math.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "terrain/height_map.h"

namespace {
uint32_t next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}
}  // namespace

TEST(TexelMath, BilinearFilterBlendsChannelsAlongXThenZ) {
    // Black, white, red and blue corners; halfway in x and a quarter in z.
    int32_t c = bilinearPortable(0xFF000000, int32_t(0xFFFFFFFF), int32_t(0xFFFF0000),
                                 int32_t(0xFF0000FF), 0x4000, 0x2000);
    // Upper row: 127 grey; lower row: (127, 0, 127); a quarter of the way down.
    EXPECT_EQ(c & 0xFFFFFF, (127 << 16) | (95 << 8) | 127);
    EXPECT_EQ(lerpChannels(0x102030, 0x102030, 0x5555) & 0xFFFFFF, 0x102030);
    // The largest weight stops just short of the second colour: (255 * 0x7FFF) >> 15 is 254, not
    // 255.
    EXPECT_EQ(lerpChannels(0x000000, 0x0000FF, 0x7FFF) & 0xFF, 254);
}

#if defined(__SSE2__)
TEST(TexelMath, VectorArithmeticEqualsThePortableOne) {
    uint32_t seed = 7;
    int32_t texture[32 * 32];
    for (int32_t& texel : texture) texel = int32_t(next(seed));
    int32_t differences = 0;
    for (int32_t i = 0; i < 300000; ++i) {
        int32_t c00 = int32_t(next(seed)), c10 = int32_t(next(seed));
        int32_t c01 = int32_t(next(seed)), c11 = int32_t(next(seed));
        int32_t fx = int32_t(next(seed) & 0x7FFF), fz = int32_t(next(seed) & 0x7FFF);
        // Pins the highest fraction regularly, since a random draw hits it only about once in
        // 32768.
        if (i % 7 == 0) fx = 0x7FFF;
        // The top byte is masked off here, while the shading and ground results below must match
        // in all 32 bits.
        differences += (bilinearVector(c00, c10, c01, c11, fx, fz) & 0xFFFFFF) !=
                       (bilinearPortable(c00, c10, c01, c11, fx, fz) & 0xFFFFFF);
        Fixed amount = Fixed(next(seed)) >> (i % 17);  // mostly beyond the clamp, some inside
        differences += shadeVector(c00, amount) != shadeColour(c00, amount);
        Fixed f = Fixed(next(seed)), g = Fixed(next(seed));
        bool filter = (i & 1) != 0;
        Fixed d = i % 5 == 0 ? 0 : amount;
        differences += groundColourVector(texture, f, g, filter, d) !=
                       groundColourPortable(texture, f, g, filter, d);
    }
    EXPECT_EQ(differences, 0);
}
#endif
