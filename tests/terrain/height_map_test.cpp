/*
 * Checks the height map's arithmetic on small hand-worked inputs: interpolation between four
 * corner bytes, colour shading, the transposing blur and the filling of a row from region
 * crossings. Positions carry 16 fraction bits and name a cell by their whole part, while heights
 * carry 12. The last test takes the lookup in the plain map as its reference and requires the
 * prepared cell table to agree with it exactly, so a change to either lookup has to be made in
 * both.
 */
#include "terrain/height_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// h10 is the next corner along x and h01 the next along z, one row of 256 further on. cx and cz
// must stay below 255 for all four corners to lie in the map; everything else is 0.
std::vector<uint8_t> mapWithCell(int32_t cx, int32_t cz, uint8_t h00, uint8_t h10, uint8_t h01,
                                 uint8_t h11) {
    std::vector<uint8_t> map(kHeightMapBytes, 0);
    map[cz * 256 + cx] = h00;
    map[cz * 256 + cx + 1] = h10;
    map[cz * 256 + cx + 256] = h01;
    map[cz * 256 + cx + 257] = h11;
    return map;
}
}  // namespace

// For "both axes", x is halfway and z a quarter: the top edge gives 150, the bottom 0, so the
// result is 112.5, or 460800 with its fraction. The steep case shows that only the upper 12 bits
// of the position's fraction count: 0xFFF0 acts as 0xFFF.
TEST(HeightMap, InterpolatesInsideACell) {
    struct Case {
        const char* what;
        uint8_t h00, h10, h01, h11;
        Fixed x, z;  // inside cell (3, 5)
        Fixed expected;
    } cases[] = {
        {"halfway from 0 to 16 along x", 0, 16, 0, 16, 0x30000 + 0x8000, 0x50000, 8 << 12},
        {"flat cell is exact", 77, 77, 77, 77, 0x3ABCD, 0x5F00F, 77 << 12},
        {"cell corner", 10, 200, 30, 40, 0x30000, 0x50000, 10 << 12},
        {"halfway along z", 0, 0, 16, 16, 0x30000, 0x58000, 8 << 12},
        // top = 100 << 12 + 100 * 0x800, bottom = 0 + 0; then a quarter of the way down.
        {"both axes", 100, 200, 0, 0, 0x38000, 0x54000,
         (100 << 12) + 100 * 0x800 - (((100 << 12) + 100 * 0x800) >> 2)},
        {"steep drop keeps its sign", 0, 0, 255, 255, 0x30000, 0x5FFF0, (255 * 0xFFF)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> map = mapWithCell(3, 5, c.h00, c.h10, c.h01, c.h11);
        EXPECT_EQ(heightInMap(map.data(), 999, c.x, c.z), c.expected) << c.what;
    }
}

// Cell 255 has no neighbour to interpolate with, so the map ends after cell 254 and 0xFEFFFF is
// the last position inside.
TEST(HeightMap, OutsideTheMapGivesTheDefault) {
    std::vector<uint8_t> map(kHeightMapBytes, 50);
    const Fixed defaultHeight = 12345;
    for (auto [x, z] : std::vector<std::pair<Fixed, Fixed>>{{-1, 0x10000},
                                                            {0x10000, -1},
                                                            {0xFF0000, 0x10000},  // cell 255
                                                            {0x10000, 0xFF0000},
                                                            {INT32_MIN, INT32_MAX},
                                                            {0x1000000, 0}}) {
        EXPECT_EQ(heightInMap(map.data(), defaultHeight, x, z), defaultHeight) << x << "," << z;
    }
    EXPECT_EQ(heightInMap(map.data(), defaultHeight, 0xFEFFFF, 0xFEFFFF), 50 << 12);
}

// Amounts have 15 fraction bits, so 0x4000 is a half and 0x2000 a quarter: 100 + 25 = 125, or
// 0x7D. Each channel is limited separately: 0xF0 and 0xC8 stop at 255 while 0x64 still reaches
// 0x96.
TEST(HeightMap, ShadeBrightensAndDarkensWithinLimits) {
    struct Case {
        int32_t colour;
        Fixed amount;
        int32_t expected;
    } cases[] = {
        {0x646464, 0x6000, 0x969696},             // above 0.5 brightens by exactly half: 100 -> 150
        {0xF0C864, 0x4000, 0xFFFF96},             // never above 255
        {0x646464, -0x4000, 0x323232},            // -0.5 halves
        {0x646464, -0x7FFF, 0x323232},            // clamped to -0.5
        {0x010203, -0x4000, 0x000101},            // rounds towards minus infinity, never below 0
        {int32_t(0xFF646464), 0x2000, 0x7D7D7D},  // the top byte is dropped
        {0x102030, 0, 0x102030},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadeColour(c.colour, c.amount), c.expected) << std::hex << c.colour;
}

TEST(HeightMap, BlurPassFiltersRowsIntoColumns) {
    // A 4 x 2 source; the destination is 2 x 4 (transposed).
    const uint8_t source[8] = {100, 0, 40, 200, 8, 8, 8, 9};
    uint8_t d[8] = {};
    // Source column x of row y lands at d[x * 2 + y], because the destination's rows are as long
    // as the source is high.
    blurPassTransposed(d, source, 4, 2);
    // Row 0: first (3*100 + 0) / 4, then 1-2-1 inside, last kept.
    EXPECT_EQ(d[0 * 2 + 0], 75);
    EXPECT_EQ(d[1 * 2 + 0], (100 + 0 + 40) >> 2);
    EXPECT_EQ(d[2 * 2 + 0], (0 + 80 + 200) >> 2);
    EXPECT_EQ(d[3 * 2 + 0], 200);
    // Row 1 becomes column 1.
    EXPECT_EQ(d[0 * 2 + 1], 8);
    // 33 / 4 is cut to 8, so the blur rounds down.
    EXPECT_EQ(d[2 * 2 + 1], (8 + 16 + 9) >> 2);
    EXPECT_EQ(d[3 * 2 + 1], 9);
}

TEST(HeightMap, TwoBlurPassesComeBackInTheFirstOrientation) {
    std::vector<uint8_t> map(kHeightMapBytes, 0), scratch(kHeightMapBytes, 0);
    map[10 * 256 + 20] = 160;  // one spike at (20, 10)
    // Each pass blurs along rows and swaps the axes, so the second one filters z and restores the
    // layout. The first turns the spike into 40, 80, 40; the second makes the centre 2 * 80 / 4 =
    // 40 and a diagonal 40 / 4 = 10.
    blurPassTransposed(scratch.data(), map.data(), 256, 256);
    blurPassTransposed(map.data(), scratch.data(), 256, 256);
    // 160 spread by [1 2 1] / 4 along each axis: centre 160 / 4, its x and z neighbours 160 / 8.
    EXPECT_EQ(map[10 * 256 + 20], 40);
    EXPECT_EQ(map[10 * 256 + 21], 20);
    EXPECT_EQ(map[10 * 256 + 19], 20);
    EXPECT_EQ(map[11 * 256 + 20], 20);
    EXPECT_EQ(map[9 * 256 + 20], 20);
    EXPECT_EQ(map[9 * 256 + 19], 10);
    EXPECT_EQ(map[12 * 256 + 20], 0);
}

TEST(HeightMap, FillHeightRowFollowsCrossingsInBufferOrder) {
    // The low 13 bits hold the crossing's position, at 32 units to a column, and the bits above
    // hold the region that begins there: 1600 starts column 50. Positions must not exceed 8191 or
    // they would spill into the index.
    auto word = [](int32_t x16, int32_t index) { return x16 | (index << 13); };
    const int32_t palette[4] = {128, 10, 20, 30};
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        std::vector<std::pair<int32_t, uint8_t>> expected;  // column, value
    } cases[] = {
        {"no crossings: all region 0", {}, {{0, 128}, {255, 128}}},
        {"two regions closed at the right end",
         {word(0, 1), word(1600, 2), word(8191, 0)},
         {{0, 10}, {49, 10}, {50, 20}, {254, 20}, {255, 128}}},
        {"second row's crossings behind the column only change the value",
         {word(0, 1), word(1600, 2), word(4000, 0), word(0, 3), word(3200, 1)},
         {{0, 10}, {50, 20}, {124, 20}, {125, 10}, {255, 10}}},
        {"index beyond the palette counts as region 0", {word(320, 9)}, {{9, 128}, {10, 128}}},
    };
    for (const Case& c : cases) {
        // The filler 0xEE is in no palette entry, so a checked column left unwritten would fail.
        // In the third case column 125 takes the word at 4000, then the two behind it at once, and
        // ends with region 1, value 10.
        uint8_t row[256];
        std::fill(row, row + 256, 0xEE);
        fillHeightRow(row, c.words.data(), int32_t(c.words.size()), palette, 4);
        for (auto [column, value] : c.expected)
            EXPECT_EQ(row[column], value) << c.what << " @" << column;
    }
}

TEST(HeightMap, CellTableInterpolatesExactlyLikeTheMap) {
    std::vector<uint8_t> map(kHeightMapBytes);
    uint32_t seed = 99;
    for (uint8_t& h : map) {
        seed = seed * 1103515245u + 12345u;
        h = uint8_t(seed >> 24);  // neighbours differ by up to 255: the widest products
    }
    std::vector<HeightCell> cells(kHeightMapBytes);
    buildHeightCells(cells.data(), map.data());
    int32_t differences = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Half of the values are negative on each axis, so roughly a quarter of the 200000 points
        // fall inside the map and the rest test the default.
        Fixed x = Fixed(seed) >> 7;  // about -16M .. 16M: inside and outside the map
        seed = seed * 1103515245u + 12345u;
        Fixed z = Fixed(seed) >> 7;
        // Mismatches are counted so that a broken table gives one failure rather than thousands.
        differences +=
            heightInCells(cells.data(), 4321, x, z) != heightInMap(map.data(), 4321, x, z);
    }
    EXPECT_EQ(differences, 0);
    // The last position inside, the first outside, the first inside and one just before it, since
    // random points would rarely hit these exactly.
    for (Fixed edge : {0xFEFFFF, 0xFF0000, 0, -1})
        EXPECT_EQ(heightInCells(cells.data(), 4321, edge, edge),
                  heightInMap(map.data(), 4321, edge, edge));
}
