#include "terrain/poly_terrain.h"

#include <gtest/gtest.h>

#include <vector>

#include "terrain/course_surface.h"
#include "terrain/height_map.h"
#include "tests/terrain/terrain_fixtures.h"

TEST(CourseSurface, HueChoosesTheSurfaceAndAChannelTheHeight) {
    using namespace SurfaceKind;
    struct Case {
        int32_t colour;
        int32_t kind, height;
    } cases[] = {
        {0x00300000, kDeepRough, 0x30},      // red only
        {0x00004100, kFairway, 0x41},        // green only
        {0x000000FF, kWater, 255},           // blue only
        {0x00002030, kGreen, 0x30},          // green and blue
        {0x00500060, kTee, 0x60},            // red and blue
        {0x00708000, kSand, 0x70},           // red and green
        {0x00010203, kRough, 0x03},          // all three
        {0, kRough, 128},                    // outside every shape, or a black fill
        {int32_t(0xFF000000), kRough, 0},    // only an alpha byte
        {int32_t(0xFF0000FF), kWater, 255},  // alpha does not change the hue
    };
    for (const Case& c : cases) {
        CourseSurface s = courseSurface(c.colour);
        const SurfaceRow* row = findSurface(c.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(s.kind, c.kind) << std::hex << c.colour;
        EXPECT_EQ(s.height, c.height) << std::hex << c.colour;
        EXPECT_EQ(s.friction, row->friction) << std::hex << c.colour;
        EXPECT_EQ(s.bounce, row->bounce) << std::hex << c.colour;
    }
}

// Every surface's colour at any height decodes to that surface and height; a number that is no
// kind has no colour.
TEST(CourseSurface, ColoursOfEveryKindDecodeToIt) {
    for (const SurfaceRow& row : kSurfaces) {
        for (int32_t height : {1, 100, 128, 255}) {
            CourseSurface s = courseSurface(int32_t(surfaceColour(row.kind, height)));
            EXPECT_EQ(s.kind, row.kind) << row.name << " " << height;
            EXPECT_EQ(s.height, height) << row.name;
        }
    }
    EXPECT_EQ(surfaceColour(0, 100), 0u);
    EXPECT_EQ(surfaceColour(SurfaceKind::kLast + 1, 100), 0u);
}

// Only the green is drawn unfiltered; fairway, green and tee are smooth enough to putt over.
TEST(CourseSurface, FilteredAndPuttableKinds) {
    using namespace SurfaceKind;
    for (int32_t kind = kFirst - 1; kind <= kLast + 1; ++kind) {
        EXPECT_EQ(surfaceFiltered(kind), kind != kGreen) << kind;
        EXPECT_EQ(surfacePuttable(kind), kind == kFairway || kind == kGreen || kind == kTee)
            << kind;
    }
}

TEST(PolyTerrain, SurfaceKeyFillsTheTables) {
    // Left half water, right half a green; index 0 outside.
    Ref<VpolyTerrain> terrain = makeTerrain(
        {0, 0x0000FF, 0x0040A0},
        [](int32_t x, int32_t row) {
            if (row < 8) return 0;
            return x < 256 ? 1 : 2;
        },
        nullptr);
    ASSERT_EQ(terrain->colorCount(), 3);
    EXPECT_EQ(terrain->paletteColor(0), 128);
    EXPECT_EQ(terrain->kindOf(0), SurfaceKind::kRough);
    EXPECT_EQ(terrain->paletteColor(1), 255);
    EXPECT_EQ(terrain->kindOf(1), SurfaceKind::kWater);
    EXPECT_EQ(terrain->frictionOf(1), kOne);
    EXPECT_EQ(terrain->bounceOf(1), 0);
    EXPECT_EQ(terrain->paletteColor(2), 0xA0);
    EXPECT_EQ(terrain->kindOf(2), SurfaceKind::kGreen);
    EXPECT_EQ(terrain->frictionOf(2), 9830);
    EXPECT_EQ(terrain->bounceOf(47), 0);    // unused entries stay zero
    EXPECT_EQ(terrain->frictionOf(48), 0);  // beyond the table

    struct Case {
        Fixed x, y;
        int32_t kind;
    } cases[] = {{toFixed(10), toFixed(100), 3},  {toFixed(300), toFixed(100), 4},
                 {toFixed(300), toFixed(2), 7},   {-1, toFixed(100), 7},
                 {toFixed(512), toFixed(100), 7}, {toFixed(100), toFixed(512), 7}};
    for (const Case& c : cases)
        EXPECT_EQ(terrain->textureAt(c.x, c.y), c.kind) << c.x << "," << c.y;
}

TEST(PolyTerrain, HeightMapIsTheBlurredRegionHeights) {
    // Regions on even pixel boundaries, so each map cell lies in one region.
    auto regionOf = [](int32_t x, int32_t row) {
        if (x >= 100 && x < 140 && row >= 60 && row < 90) return 2;
        if (x >= 300 && row >= 300) return 3;
        return 1;
    };
    Ref<VpolyTerrain> terrain = makeTerrain({0, 0x002000, 0x00C000, 0x600000}, regionOf, nullptr);
    ASSERT_EQ(terrain->heightMap.length(), kHeightMapBytes);

    // Independent reference: the raw cells, then the filter along x and along z, twice.
    std::vector<int32_t> cells(kHeightMapBytes);
    const int32_t heights[4] = {128, 0x20, 0xC0, 0x60};
    for (int32_t z = 0; z < 256; ++z)
        for (int32_t x = 0; x < 256; ++x) cells[z * 256 + x] = heights[regionOf(2 * x, 2 * z)];
    // Each row ends on the closing crossing at 8191, which leaves the last column region 0's.
    for (int32_t z = 0; z < 256; ++z) cells[z * 256 + 255] = 128;
    auto filter = [](std::vector<int32_t>& v, int32_t step, int32_t stride) {
        std::vector<int32_t> out(v);
        for (int32_t line = 0; line < 256; ++line) {
            auto at = [&](int32_t k) { return v[line * stride + k * step]; };
            out[line * stride] = (3 * at(0) + at(1)) >> 2;
            for (int32_t k = 1; k < 255; ++k)
                out[line * stride + k * step] = (at(k - 1) + 2 * at(k) + at(k + 1)) >> 2;
        }
        v = out;
    };
    for (int32_t pass = 0; pass < 2; ++pass) {
        filter(cells, 1, 256);  // along x
        filter(cells, 256, 1);  // along z
    }
    int32_t differences = 0;
    for (int32_t i = 0; i < kHeightMapBytes; ++i) differences += terrain->heightMap[i] != cells[i];
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(terrain->defaultHeight, terrain->heightMap[0] << 12);
    EXPECT_EQ(terrain->heightAt(-kOne, 0), terrain->defaultHeight);
    EXPECT_EQ(terrain->heightAt(0x200000, 0x200000), terrain->heightMap[32 * 256 + 32] << 12);
}

TEST(PolyTerrain, RebuildingReusesTheMap) {
    Ref<VpolyTerrain> terrain = makeFlatTerrain(0x005000);
    ByteArray first = terrain->heightMap;
    EXPECT_EQ(terrain->heightAt(toFixed(200), toFixed(200)), 0x50 << 12);
    terrain->setColor(1, 0x60);
    terrain->buildHeightMap();
    EXPECT_TRUE(terrain->heightMap.sameStorage(first));
    EXPECT_EQ(terrain->heightAt(toFixed(200), toFixed(200)), 0x60 << 12);
}

TEST(PolyTerrain, BlurPassRefusesArraysTooSmall) {
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    ByteArray small(100), map(kHeightMapBytes);
    map[5] = 77;
    terrain->blurPass(small, map, 256, 256, 2);
    terrain->blurPass(map, small, 256, 256, 2);
    terrain->smooth(small, map, 2);
    EXPECT_EQ(map[5], 77);
    EXPECT_EQ(small[0], 0);
}

TEST(PolyTerrain, UnloadedTerrainAnswersSafely) {
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    EXPECT_EQ(terrain->heightAt(toFixed(10), toFixed(10)), 0);
    EXPECT_EQ(terrain->textureAt(toFixed(10), toFixed(10)), 0);
    EXPECT_EQ(terrain->surfaceIndexAt(toFixed(10), toFixed(10)), 0);
    terrain->buildHeightMap();  // no polygon at all: everything is region 0 with height 0
    EXPECT_EQ(terrain->heightAt(toFixed(10), toFixed(10)), 0);
    terrain->applySurfaceKey(nullptr);
    EXPECT_EQ(terrain->heightAt(toFixed(10), toFixed(10)), 0);
}

TEST(PolyTerrain, PaintShowsTexturesShadedBySlope) {
    std::string folder = makeTempFolder();
    Ref<Vilib> images = writeTextureLibrary(folder);
    // A ramp rising towards +x in 32-step stripes: the map is shaded where it slopes.
    std::vector<int32_t> colours = {0};
    for (int32_t k = 0; k < 8; ++k) colours.push_back((40 + 24 * k) << 8);
    Ref<VpolyTerrain> terrain = makeTerrain(
        colours, [](int32_t x, int32_t) { return 1 + std::min(7, x / 64); }, images);
    terrain->computeBox(0, 0, kOne);
    IntArray buffer(512 * 512);
    terrain->paint(buffer, 512, 512, 0, 0, 512, 512);
    Ref<Vpicture> fairway = images->getPixels(2);
    int32_t plain = 0, shaded = 0;
    for (int32_t y = 0; y < 512; y += 7) {
        for (int32_t x = 0; x < 500; x += 5) {
            int32_t texel = fairway->pixels[(x & 31) + 32 * (y & 31)];
            Fixed d = (terrain->heightAt(toFixed(x), toFixed(y)) -
                       terrain->heightAt(toFixed(x + 1), toFixed(y + 1))) >>
                      1;
            int32_t expected = d != 0 ? shadeColour(texel, d) : texel;
            EXPECT_EQ(buffer[y * 512 + x], expected) << x << "," << y;
            (d != 0 ? shaded : plain) += 1;
        }
    }
    EXPECT_GT(plain, 100);
    EXPECT_GT(shaded, 100);
}
