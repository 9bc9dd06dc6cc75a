// The help text as the help screen shows it: single-byte text in the fonts' range, lines
// broken by line feeds only, every word fitting the help panel in every font.

#include <gtest/gtest.h>

#include "tests/tools_content/data_files.h"
#include "tools/fonts/font_file.h"

namespace {

TEST(HelpText, IsPrintableTextWithLineFeeds) {
    const std::string text = readText(builtFile("help.txt"));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, readText(sourceFile("help.txt")));
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u == '\n' || (u >= 32 && u <= 126)) << "character " << int(u);
    }
    EXPECT_EQ(text.find("  "), std::string::npos) << "double spaces wrap badly";
}

int wordWidth(const FontData& f, const std::string& word) {
    int w = 0;
    for (char c : word) {
        const FontGlyph* g = f.glyph(c);
        w += c == ' ' ? f.spaceWidth : g ? g->width : 0;
    }
    return w;
}

TEST(HelpText, EveryWordFitsTheHelpPanelOfTheSmallestScreenInEachFont) {
    // The panel is the screen's width up to 232 pixels; the smallest screen is 176 wide.
    const std::string text = readText(builtFile("help.txt"));
    for (const char* name : {"f10.bin", "f13.bin", "f16.bin"}) {
        const auto font = readFontFile(readBytes(builtFile(name)));
        ASSERT_TRUE(font) << name;
        const int panel = std::string(name) == "f10.bin" ? 176 : 232;
        std::string word;
        for (char c : text + "\n") {
            if (c == ' ' || c == '\n') {
                EXPECT_LE(wordWidth(*font, word), panel) << word << " in " << name;
                word.clear();
            } else {
                word += c;
            }
        }
    }
}

TEST(HelpText, NamesOnlyKeysTheGameHas) {
    // The desktop maps the arrows, Enter, F1, F2, Escape and the digits; a mouse click is
    // the stylus. No other key may be offered.
    const std::string text = readText(builtFile("help.txt"));
    for (const char* missing :
         {"Space", "Tab", "F3", "F4", "Shift", "Ctrl", "Alt", "Backspace", "Delete"}) {
        EXPECT_EQ(text.find(missing), std::string::npos) << missing;
    }
    for (const char* named : {"Enter", "F1", "F2", "Escape"}) {
        EXPECT_NE(text.find(named), std::string::npos) << named;
    }
}

}  // namespace
