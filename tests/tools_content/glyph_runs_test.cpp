/*
 * Checks the run coding of glyph pixels in both directions. A table pins the exact bytes the
 * encoder gives, and a round trip checks that the decoder undoes them. Each byte is one run, with
 * the length in the high nibble and the coverage, 0 to 15, in the low one.
 */
#include "tools/fonts/glyph_runs.h"

#include <gtest/gtest.h>

namespace {

struct RunCase {
    const char* what;
    std::vector<uint8_t> coverage;
    std::vector<uint8_t> runs;
};

class GlyphRunsCoding : public ::testing::TestWithParam<RunCase> {};

TEST_P(GlyphRunsCoding, EncodesAsTheFontFileRuns) {
    EXPECT_EQ(encodeGlyphRuns(GetParam().coverage), GetParam().runs) << GetParam().what;
}

std::vector<uint8_t> repeat(int n, uint8_t v) {
    return std::vector<uint8_t>(n, v);
}

std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Twenty blanks become 0x00 (16 pixels) and 0x40 (4 pixels), both at coverage 0, before 0x19 for
// the one pixel at coverage 9.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphRunsCoding,
    ::testing::Values(
        RunCase{"three solid pixels", repeat(3, 15), {0x3F}},
        RunCase{"sixteen solid pixels use the length nibble 0", repeat(16, 15), {0x0F}},
        RunCase{"seventeen split into 16 and 1", repeat(17, 15), {0x0F, 0x1F}},
        RunCase{"two pixels at coverage 5", repeat(2, 5), {0x25}},
        RunCase{"leading blank rows are kept", join(repeat(20, 0), {9}), {0x00, 0x40, 0x19}},
        RunCase{"trailing blank pixels are dropped", join({15, 7}, repeat(30, 0)), {0x1F, 0x17}},
        RunCase{"an empty glyph has no runs", repeat(12, 0), {}}));

TEST(GlyphRuns, DecodingGivesBackTheCoverageInWholeRows) {
    std::vector<uint8_t> coverage;
    for (int i = 0; i < 7 * 9; ++i) coverage.push_back(static_cast<uint8_t>((i * 7 + i / 5) % 16));
    coverage.back() = 3;  // so that nothing is dropped at the end
    EXPECT_EQ(decodeGlyphRuns(encodeGlyphRuns(coverage), 7), coverage);
    // Dropped trailing pixels come back as blanks up to the row end.
    const std::vector<uint8_t> shortRow = decodeGlyphRuns({0x2F}, 5);
    EXPECT_EQ(shortRow, (std::vector<uint8_t>{15, 15, 0, 0, 0}));
    // A width of 0 leaves no row to fill, so the decoder must return nothing.
    EXPECT_TRUE(decodeGlyphRuns({0x2F}, 0).empty());
}

}  // namespace
