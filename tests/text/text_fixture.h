// A small font for text and menu tests: every printable character 4 pixels wide (one solid
// row), except 'W' (6), 'i' (2) and 'A' (4 wide, three rows: solid, coverage 5, solid); the
// space is 4 wide and the cell 10 high. It becomes the default font while the fixture lives.
#pragma once

#include <gtest/gtest.h>

#include "tests/text/font_file.h"
#include "text/font.h"
#include "text/text.h"

constexpr int32_t kCell = 10;
constexpr int32_t kCharWidth = 4;

inline FontSpec testFontSpec() {
    FontSpec recipe;
    recipe.space = kCharWidth;
    recipe.cell = kCell;
    recipe.first = '!';
    for (int32_t c = '!'; c <= '~'; ++c) {
        int32_t w = c == 'W' ? 6 : c == 'i' ? 2 : kCharWidth;
        Bytes runs = {uint8_t((w << 4) | 0xF)};
        if (c == 'A') runs = {0x4F, 0x45, 0x4F};
        recipe.glyphs.push_back({w, runs});
    }
    return recipe;
}

class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.write("test.bin", encodeFont(testFontSpec()));
        font = make<Vfont>();
        ASSERT_EQ(font->load(lit("test.bin")), 1);
        setDefaultFont(font);
        setDefaultTextColor(0xFFFFFFFF);
    }
    void TearDown() override { setDefaultFont(nullptr); }

    ScratchFolder scratch;
    Ref<Vfont> font;
};
