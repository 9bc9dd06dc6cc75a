#include "tools/fonts/font_file.h"

#include <gtest/gtest.h>

namespace {

FontData tinyFont() {
    FontData f;
    f.spaceWidth = 3;
    f.cellHeight = 10;
    f.baseline = 8;
    f.first = 32;
    f.last = 34;
    f.glyphs = {{}, {2, {0x2F, 0x1F}}, {300, {0x05}}};
    return f;
}

TEST(FontFile, WritesHeaderGlyphTableLengthAndData) {
    const std::vector<uint8_t> bytes = writeFontFile(tinyFont());
    const std::vector<uint8_t> expected = {
        3,    10,   8,    32, 34,  // space width, cell height, third number, first, last
        0,                         // ' ' has no glyph
        2,    2,                   // '!' : two bytes of runs, width 2
        1,    0x82, 0x2C,          // '"' : one byte, width 300 in two 7-bit groups
        3,                         // total data length
        0x2F, 0x1F, 0x05,          // the runs in character order
    };
    EXPECT_EQ(bytes, expected);
}

TEST(FontFile, ReadsBackWhatItWrote) {
    const auto font = readFontFile(writeFontFile(tinyFont()));
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->spaceWidth, 3);
    EXPECT_EQ(font->baseline, 8);
    ASSERT_EQ(font->glyphs.size(), 3u);
    EXPECT_EQ(font->glyphs[2].width, 300);
    EXPECT_EQ(font->glyphs[1].runs, (std::vector<uint8_t>{0x2F, 0x1F}));
}

TEST(FontFile, RefusesEveryTruncationOfAFile) {
    const std::vector<uint8_t> bytes = writeFontFile(tinyFont());
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(readFontFile(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n))) << n;
    }
}

}  // namespace
