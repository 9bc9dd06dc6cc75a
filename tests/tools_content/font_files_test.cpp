// The three font files as the game reads them: five numbers, a glyph table, the data length
// and the run-coded glyph data, for the characters 32..126 at least.

#include <gtest/gtest.h>

#include "tests/tools_content/data_files.h"

namespace {

// A reader of the font file written from its description, separate from the font tools.
struct ParsedFont {
    bool ok = false;
    int space = 0, cell = 0, third = 0, first = 0, last = 0;
    std::vector<int> widths;
    std::vector<std::vector<uint8_t>> glyphs;
};

ParsedFont parseFont(const std::vector<uint8_t>& b) {
    ParsedFont f;
    size_t pos = 0;
    bool bad = false;
    auto number = [&]() {
        int v = 0;
        while (pos < b.size()) {
            const uint8_t c = b[pos++];
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        bad = true;
        return 0;
    };
    f.space = number();
    f.cell = number();
    f.third = number();
    f.first = number();
    f.last = number();
    if (bad || f.last < f.first) return f;
    std::vector<int> lengths;
    for (int c = f.first; c <= f.last; ++c) {
        lengths.push_back(number());
        f.widths.push_back(lengths.back() ? number() : 0);
    }
    const int total = number();
    int sum = 0;
    for (int n : lengths) sum += n;
    if (bad || total != sum || b.size() - pos != static_cast<size_t>(total)) return f;
    for (int n : lengths) {
        f.glyphs.emplace_back(b.begin() + pos, b.begin() + pos + n);
        pos += n;
    }
    f.ok = true;
    return f;
}

// Rows of the glyph box holding ink: the first and one past the last.
std::pair<int, int> inkRows(const std::vector<uint8_t>& runs, int width) {
    int pixel = 0, top = 1 << 20, bottom = -1;
    for (uint8_t r : runs) {
        const int n = (r >> 4) ? (r >> 4) : 16;
        if (r & 15) {
            top = std::min(top, pixel / width);
            bottom = std::max(bottom, (pixel + n - 1) / width + 1);
        }
        pixel += n;
    }
    return {top, bottom};
}

class FontFiles : public ::testing::TestWithParam<int> {
  protected:
    ParsedFont font() const {
        // Built in place: g++ 12 gives a false -Wrestrict warning for "f" + std::to_string(...).
        std::string name = std::to_string(GetParam());
        name.insert(0, 1, 'f');
        return parseFont(readBytes(builtFile(name.append(".bin"))));
    }
};

TEST_P(FontFiles, HoldEveryPrintableCharacterInTheNamedCellHeight) {
    const ParsedFont f = font();
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.cell, GetParam());
    EXPECT_LE(f.first, 32);
    EXPECT_GE(f.last, 126);
    EXPECT_GT(f.space, 0);
    for (int c = 33; c <= 126; ++c) {
        const int i = c - f.first;
        EXPECT_FALSE(f.glyphs[i].empty()) << "no glyph for '" << char(c) << "'";
        EXPECT_GT(f.widths[i], 0) << char(c);
    }
}

TEST_P(FontFiles, GlyphsStayInsideTheirLineAndSitOnTheBaseline) {
    const ParsedFont f = font();
    ASSERT_TRUE(f.ok);
    ASSERT_GT(f.third, 0);
    ASSERT_LT(f.third, f.cell);
    const int baseline = f.third;
    for (int c = 33; c <= 126; ++c) {
        const int i = c - f.first;
        const auto [top, bottom] = inkRows(f.glyphs[i], f.widths[i]);
        EXPECT_GE(top, 0) << char(c);
        EXPECT_LE(bottom, f.cell) << char(c);
    }
    for (char c : std::string("gjpqy")) {
        EXPECT_GT(inkRows(f.glyphs[c - f.first], f.widths[c - f.first]).second, baseline) << c;
    }
    for (char c : std::string("acemnoxHIT0")) {
        EXPECT_LE(inkRows(f.glyphs[c - f.first], f.widths[c - f.first]).second, baseline) << c;
    }
    // Wide letters are wider than narrow ones.
    EXPECT_GT(f.widths['M' - f.first], f.widths['i' - f.first]);
}

TEST(FontFiles, GrowWithTheScreenClass) {
    const ParsedFont small = parseFont(readBytes(builtFile("f10.bin")));
    const ParsedFont middle = parseFont(readBytes(builtFile("f13.bin")));
    const ParsedFont large = parseFont(readBytes(builtFile("f16.bin")));
    ASSERT_TRUE(small.ok && middle.ok && large.ok);
    const int w = 'W' - 32;
    EXPECT_LT(small.widths[w], middle.widths[w]);
    EXPECT_LT(middle.widths[w], large.widths[w]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontFiles, ::testing::Values(10, 13, 16));

}  // namespace
