/*
 * Checks the colour key that holds a surface and its height in one colour. The tests pack a pair
 * with surfaceColour, take it apart with decodeSurfaceColour and compare the result with what went
 * in. They also pin the clamping of heights to 1..255 and the meaning of some plain colours.
 */
#include "tools/courses/surface_key.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    Surface surface;
    int kind;
};

TEST(SurfaceKey, EverySurfaceDecodesToItsKindAndHeight) {
    using namespace SurfaceKind;
    const KeyCase cases[] = {
        {Surface::DeepRough, kDeepRough}, {Surface::Fairway, kFairway}, {Surface::Water, kWater},
        {Surface::Green, kGreen},         {Surface::Tee, kTee},         {Surface::Sand, kSand},
        {Surface::Rough, kRough}};
    for (const KeyCase& c : cases) {
        // 1 and 255 are the ends of the range that is kept unchanged.
        for (int height : {1, 100, 128, 131, 255}) {
            const SurfaceCode code = decodeSurfaceColour(surfaceColour(c.surface, height));
            EXPECT_EQ(code.kind, c.kind) << surfaceName(c.surface) << " " << height;
            EXPECT_EQ(code.height, height) << surfaceName(c.surface);
        }
    }
}

TEST(SurfaceKey, HeightsAreKeptToAByteThatKeepsTheHue) {
    // A height of 0 would clear the height channel and turn fairway into black ground.
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Fairway, 0)).kind, SurfaceKind::kFairway);
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Fairway, -20)).height, 1);
    EXPECT_EQ(decodeSurfaceColour(surfaceColour(Surface::Sand, 400)).height, 255);
}

TEST(SurfaceKey, DecodesColoursWithoutAHueAsTheGameDoes) {
    EXPECT_EQ(decodeSurfaceColour(0).kind, SurfaceKind::kRough);
    EXPECT_EQ(decodeSurfaceColour(0).height, 128);
    // Differs from colour 0 in the top byte alone, yet gives height 0 and not 128, so that byte
    // must reach the decoder.
    EXPECT_EQ(decodeSurfaceColour(0xFF000000).height, 0);
    EXPECT_EQ(decodeSurfaceColour(0x0000FF).kind, SurfaceKind::kWater);
    EXPECT_EQ(decodeSurfaceColour(0x0000FF).height, 255);
}

TEST(SurfaceKey, NamesRoundTrip) {
    for (int kind = SurfaceKind::kFirst; kind <= SurfaceKind::kLast; ++kind) {
        // The cast relies on Surface and SurfaceKind numbering the surfaces alike.
        const Surface s = static_cast<Surface>(kind);
        EXPECT_EQ(surfaceByName(surfaceName(s)), s);
    }
    // An unknown name gives an empty result, not a default surface.
    EXPECT_FALSE(surfaceByName("lava"));
}

}  // namespace
