#include "tools/courses/surface_key.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    Surface surface;
    int kind;
};

TEST(SurfaceKey, EverySurfaceDecodesToItsKindAndHeight) {
    const KeyCase cases[] = {{Surface::DeepRough, 1}, {Surface::Fairway, 2}, {Surface::Water, 3},
                             {Surface::Green, 4},     {Surface::Tee, 5},     {Surface::Sand, 6},
                             {Surface::Rough, 7}};
    for (const KeyCase& c : cases) {
        for (int height : {1, 100, 128, 131, 255}) {
            const SurfaceCode code = decodeSurfaceColour(surfaceColour(c.surface, height));
            EXPECT_EQ(code.kind, c.kind) << surfaceName(c.surface) << " " << height;
            EXPECT_EQ(code.height, height) << surfaceName(c.surface);
        }
    }
}

TEST(SurfaceKey, HeightsAreKeptToAByteThatKeepsTheHue) {
    // A height of 0 would clear the height channel and turn fairway into black ground.
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Fairway, 0)).kind, 2);
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Fairway, -20)).height, 1);
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Sand, 400)).height, 255);
}

TEST(SurfaceKey, DecodesColoursWithoutAHueAsTheGameDoes) {
    EXPECT_EQ(decodeSurfaceColour(0).kind, 7);
    EXPECT_EQ(decodeSurfaceColour(0).height, 128);
    EXPECT_EQ(decodeSurfaceColour(0xFF000000).height, 0);
    EXPECT_EQ(decodeSurfaceColour(0x0000FF).kind, 3);
    EXPECT_EQ(decodeSurfaceColour(0x0000FF).height, 255);
}

TEST(SurfaceKey, NamesRoundTrip) {
    for (int kind = 1; kind <= 7; ++kind) {
        const Surface s = static_cast<Surface>(kind);
        EXPECT_EQ(surfaceByName(surfaceName(s)), s);
    }
    EXPECT_FALSE(surfaceByName("lava"));
}

}  // namespace
