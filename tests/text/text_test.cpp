/*
 * Checks text sprites against sizes and pixels counted by hand from the fixture's font, from
 * measuring through fields and wrapping to painting. The four suite names are aliases of one
 * fixture class, so each test starts with that font loaded as the default, and sprites use it
 * without being given one. Measuring, field and wrap tests read their results straight from the
 * sprite. Most paint tests first go through place(), because the layout pass sets the origin that
 * painting starts from, and then look at single pixels of a Canvas.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/text/text_fixture.h"

namespace {
Ref<StringBuffer> bufferOf(const std::string& text) {
    Ref<StringBuffer> chars = make<StringBuffer>();
    for (char c : text) chars->appendChar(c);
    return chars;
}

std::string fieldOf(Vtext& text) {
    std::string shown;
    for (int32_t i = 0; i < text.getFieldLength(); ++i) shown += char(text.getFieldChar(i));
    return shown;
}

// A null text reads as "(none)", so a failed comparison prints a value where a dereference would
// crash.
std::string textOf(Vtext& text) {
    return text.getText() ? text.getText()->text() : "(none)";
}

Ref<String> str(const std::string& text) {
    return make<String>(text.data(), 0, int32_t(text.size()));
}

// Pixels lie row by row: in a canvas 24 wide, (3, 2) is index 2 * 24 + 3 = 51. at() adds no range
// check of its own, and an x past the width would read from the next row.
struct Canvas {
    Canvas(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(w * h) {
        for (int32_t& p : pixels) p = int32_t(fill);
    }
    uint32_t at(int32_t x, int32_t y) const { return uint32_t(pixels[y * width + x]); }
    void paint(Vtext& text, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        text.paint(pixels, width, height, x0, y0, x1, y1);
    }
    void paint(Vtext& text) { paint(text, 0, 0, width, height); }
    int32_t width;
    int32_t height;
    IntArray pixels;
};

// Lays the text out at (x, y) so that its screen origin is there.
void place(Vtext& text, int32_t x, int32_t y) {
    // The position goes first because the layout pass turns it into the screen origin; the other
    // way round, painting would still use the old one.
    text.setPosition(x, y);
    text.updateLayout(0, 0, kOne);
}
}  // namespace

using TextMeasure = TextTest;
using TextField = TextTest;
using TextWrap = TextTest;
using TextPaint = TextTest;

TEST_F(TextMeasure, SizeFollowsLinesAndWidths) {
    // The literal with the byte above 127 is split because a hex escape swallows all hex digits
    // that follow, so an unsplit B would become part of the code. The byte adds nothing, which
    // leaves 4 + 4 = 8 for A and B.
    struct Case {
        std::string text;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"AB\nC", 8, 2 * kCell},  // widest line
        {"C\nAB", 8, 2 * kCell},  // the last line counts too
        {"", 0, kCell},           // an empty text is one line high
        {"\n", 0, 2 * kCell},     // a line feed alone makes two lines
        {"WiW", 14, kCell},       // widths add up
        {"a b", 12, kCell},       // the space has its own width
        {"A\xC1"
         "B",
         8, kCell},                      // codes above 127 have no width
        {"ab\n\nabc\n", 12, 4 * kCell},  // empty lines still count
    };
    for (const Case& c : cases) {
        Ref<Vtext> text = make<Vtext>(str(c.text));
        EXPECT_EQ(text->getWidth(), c.width) << c.text;
        EXPECT_EQ(text->getHeight(), c.height) << c.text;
    }
}

TEST_F(TextMeasure, TextWithoutAFontKeepsItsSize) {
    setDefaultFont(nullptr);
    Ref<Vtext> text = make<Vtext>(lit("AB"));
    EXPECT_EQ(text->getFont(), nullptr);
    EXPECT_EQ(text->getWidth(), 0);
    text->setSize(30, 5);
    // With no font nothing is measured, so the 30 set by hand stays; the fixture's font would have
    // made it 4 * 4 = 16.
    text->setText(lit("ABCD"));
    EXPECT_EQ(text->getWidth(), 30);
    EXPECT_EQ(text->getContentKey(), 0);
    Canvas canvas(8, 8, 0xFF000000);
    canvas.paint(*text);  // nothing to draw with, and no harm
    EXPECT_EQ(canvas.at(0, 0), 0xFF000000u);
    text->setFontAndText(font, lit("AB"));
    EXPECT_EQ(text->getWidth(), 8);
}

TEST_F(TextMeasure, ContentKeyTracksTextAndField) {
    Ref<Vtext> a = make<Vtext>(lit("AB"));
    Ref<Vtext> b = make<Vtext>(lit("BA"));
    Ref<Vtext> same = make<Vtext>(str("AB"));
    EXPECT_NE(a->getContentKey(), b->getContentKey());  // order matters
    EXPECT_EQ(a->getContentKey(), same->getContentKey());
    EXPECT_EQ(a->stateKey(10, 20, kOne) - same->stateKey(10, 20, kOne), 0);

    // 12 and 13 are equally wide, so only the digits can tell the keys apart. Going back to 12
    // must bring the old key back: it depends on the present content, not on the number of
    // changes.
    a->setFieldWidth(3);
    a->setNumber(12);
    int32_t twelve = a->stateKey(0, 0, kOne);
    a->setNumber(13);
    EXPECT_NE(a->stateKey(0, 0, kOne), twelve);
    a->setNumber(12);
    EXPECT_EQ(a->stateKey(0, 0, kOne), twelve);
}

// Follows lastStateKey over three layout passes. 10 and 11 both take two digits, 8 pixels, so
// neither size nor position changes and the new key has to come from the characters.
TEST_F(TextMeasure, ChangedContentIsRepaintedByTheLayoutPass) {
    Ref<Vtext> text = make<Vtext>(lit("AB"));
    text->setFieldWidth(2);
    text->setNumber(10);
    text->updateLayout(0, 0, kOne);
    int32_t key = text->lastStateKey;
    text->updateLayout(0, 0, kOne);
    EXPECT_EQ(text->lastStateKey, key);  // unchanged: nothing to do
    text->setNumber(11);                 // same size, different digits
    text->updateLayout(0, 0, kOne);
    EXPECT_NE(text->lastStateKey, key);
}

TEST_F(TextField, NumbersShowTheirLowestDigits) {
    // Digits are kept from the low end, so 12345 in a field of 3 shows "345". The digits of a
    // negative number are negative too: -12 gives -1 and -2, and as '0' is 48 these become 47 '/'
    // and 46 '.'.
    struct Case {
        int32_t capacity;
        int32_t number;
        std::string shown;
    } cases[] = {
        {3, 42, "42"},  {3, 12345, "345"}, {3, 0, "0"}, {3, 100, "100"},
        {4, 7, "7"},    {1, 98, "8"},      {0, 42, ""}, {10, INT32_MAX, "2147483647"},
        {2, -5, "+"},  // '0' + (-5): negative numbers give characters below '0'
        {3, -12, "/."},
    };
    for (const Case& c : cases) {
        Ref<Vtext> text = make<Vtext>(lit("Hole "));
        text->setFieldWidth(c.capacity);
        text->setNumber(c.number);
        EXPECT_EQ(fieldOf(*text), c.shown) << c.number << " in " << c.capacity;
    }
}

// A new field counts with its full capacity, 20 + 8 = 28, until something is stored. After that
// only the stored characters count: 7 gives 24, and 18 gives 28 again.
TEST_F(TextField, ReservedWidthLastsUntilTheNextMeasure) {
    Ref<Vtext> text = make<Vtext>(lit("Hole "));
    EXPECT_EQ(text->getWidth(), 20);
    text->setFieldWidth(2);
    EXPECT_EQ(text->getWidth(), 20 + 2 * kCharWidth);
    text->setNumber(7);
    EXPECT_EQ(text->getWidth(), 20 + kCharWidth);
    text->setNumber(18);
    EXPECT_EQ(text->getWidth(), 20 + 2 * kCharWidth);
    // The field continues the last line.
    text->setText(lit("Hole\nWW"));
    // The field still holds 18. WW is 12 wide and the two digits 8, so the last line is 20 and
    // beats the 16 of "Hole".
    EXPECT_EQ(text->getWidth(), 12 + 2 * kCharWidth);
    EXPECT_EQ(text->getHeight(), 2 * kCell);
}

// Until setFieldWidth is called there is no room for a field, so both the number and the
// characters are dropped, the width stays 5 * 4 = 20, and reading past the end gives 0.
TEST_F(TextField, WithoutAFieldNothingIsStored) {
    Ref<Vtext> text = make<Vtext>(lit("Score"));
    text->setNumber(42);
    text->setFieldChars(bufferOf("xyz"));
    EXPECT_EQ(text->getFieldLength(), 0);
    EXPECT_EQ(text->getWidth(), 20);
    EXPECT_EQ(text->getFieldChar(0), 0);
}

TEST_F(TextField, CharsShowTheEndOfTheBuffer) {
    struct Case {
        int32_t capacity;
        std::string chars;
        std::string shown;
    } cases[] = {
        {3, "abcdef", "def"}, {3, "xy", "xy"}, {3, "", ""}, {5, "hello", "hello"}, {0, "ab", ""},
    };
    for (const Case& c : cases) {
        Ref<Vtext> text = make<Vtext>(lit("Name: "));
        text->setFieldWidth(c.capacity);
        text->setFieldChars(bufferOf(c.chars));
        EXPECT_EQ(fieldOf(*text), c.shown) << c.chars;
        EXPECT_EQ(text->getWidth(), 24 + kCharWidth * int32_t(c.shown.size())) << c.chars;
    }
    Ref<Vtext> text = make<Vtext>(lit("Name: "));
    text->setFieldWidth(3);
    text->setFieldChars(nullptr);
    EXPECT_EQ(text->getFieldLength(), 0);
}

TEST_F(TextField, NewFieldReplacesTheOldOne) {
    Ref<Vtext> text = make<Vtext>(lit("S"));
    text->setFieldWidth(5);
    text->setNumber(12345);
    // Setting the width starts an empty field again, so the number has to be set anew.
    text->setFieldWidth(2);
    EXPECT_EQ(text->getFieldLength(), 0);
    text->setNumber(12345);
    EXPECT_EQ(fieldOf(*text), "45");
    text->setFieldWidth(-3);
    EXPECT_EQ(text->getFieldLength(), 0);
    text->setNumber(9);
    EXPECT_EQ(fieldOf(*text), "");
}

TEST_F(TextWrap, BreaksAtTheLastSpaceBeforeTheOverflow) {
    // A line may be exactly as wide as the sprite: "abc def" fills 28, the next space would make
    // 32, and that space becomes the line feed. At 40, "aaaa bbbb" and its space just fit, the
    // next letter would make 44, and the break falls back to the space. A space is replaced, not
    // added to, so the text keeps its length.
    struct Case {
        std::string text;
        int32_t width;
        std::string wrapped;
    } cases[] = {
        // Seven 4-pixel characters fit in 28.
        {"abc def ghi", 28, "abc def\nghi"},
        {"abcdefg hij", 28, "abcdefg\nhij"},                  // the space itself overflows
        {"abcdefghij klm", 28, "abcdefghij\nklm"},            // a long word stays whole
        {"ab c\ndefghijkl mno", 28, "ab c\ndefghijkl\nmno"},  // a line feed resets the state
        {"a b c", 0, "a\nb\nc"},
        {"abc def ghi", 1000, "abc def ghi"},
        {"", 28, ""},
        {"aaaa bbbb cccc dddd", 40, "aaaa bbbb\ncccc dddd"},
        {"WWWW WWW", 28, "WWWW\nWWW"},
    };
    for (const Case& c : cases) {
        Ref<Vtext> text = make<Vtext>(nullptr);
        // Wrapping uses the width the sprite has at that moment, so it must be set before the
        // text.
        text->setSize(c.width, 0);
        text->setWrappedText(bufferOf(c.text));
        EXPECT_EQ(textOf(*text), c.wrapped) << c.text << " at " << c.width;
    }
}

TEST_F(TextWrap, WrappedTextIsMeasured) {
    Ref<Vtext> text = make<Vtext>(nullptr);
    text->setSize(28, 0);
    text->setWrappedText(bufferOf("abc def ghi"));
    EXPECT_EQ(text->getWidth(), 28);
    EXPECT_EQ(text->getHeight(), 2 * kCell);
    text->setWrappedText(nullptr);
    EXPECT_EQ(text->getText(), nullptr);
}

TEST_F(TextWrap, LoadTextWrapsTheFileToTheWidth) {
    scratch.write("help.txt", std::string("abc def ghi\njk"));
    Ref<Vtext> text = make<Vtext>(lit("old"));
    // "old" made the sprite 12 wide, and at that width both spaces in the file would turn into
    // breaks. At 28 only the second does, and the file's own line feed adds the third line.
    text->setSize(28, 0);
    text->loadText(lit("help.txt"));
    EXPECT_EQ(textOf(*text), "abc def\nghi\njk");
    EXPECT_EQ(text->getHeight(), 3 * kCell);
}

TEST_F(TextWrap, MissingTextFileLeavesTheSpriteAsItWas) {
    Ref<Vtext> text = make<Vtext>(lit("old"));
    text->loadText(lit("absent.txt"));
    EXPECT_EQ(textOf(*text), "old");
    EXPECT_EQ(text->getWidth(), 12);
}

TEST_F(TextWrap, TextFileEndsAtAZeroByteAndAtTheSizeLimit) {
    scratch.write("zero.txt", Bytes{'a', 'b', 0, 'c', 'd'});
    Ref<Vtext> text = make<Vtext>(nullptr);
    text->setSize(1000, 0);
    text->loadText(lit("zero.txt"));
    EXPECT_EQ(textOf(*text), "ab");

    // One long word without a space, so wrapping cannot change the length and only the size limit
    // decides it.
    scratch.write("big.txt", std::string(Vtext::kMaxTextFile + 3000, 'x'));
    text->loadText(lit("big.txt"));
    ASSERT_TRUE(text->getText());
    EXPECT_EQ(text->getText()->length(), Vtext::kMaxTextFile);
}

TEST_F(TextPaint, GlyphsAndFieldRunOnFromTheOrigin) {
    Ref<Vtext> text = make<Vtext>(lit("B C"));
    text->setFieldWidth(2);
    text->setNumber(12);
    place(*text, 1, 2);
    Canvas canvas(24, 5, 0xFF000000);
    canvas.paint(*text);
    // Row 2 holds one solid row of each glyph: B at 1..4, the space 5..8, C 9..12, then the
    // field "12" at 13..16 and 17..20 with no gap.
    for (int32_t x = 0; x < 24; ++x) {
        bool glyph = (x >= 1 && x < 5) || (x >= 9 && x < 21);
        EXPECT_EQ(canvas.at(x, 2), glyph ? 0xFFFFFFFFu : 0xFF000000u) << x;
        EXPECT_EQ(canvas.at(x, 1), 0xFF000000u) << x;
    }
}

TEST_F(TextPaint, LinesStepByTheCellHeight) {
    Ref<Vtext> text = make<Vtext>(lit("B\n\nC"));
    place(*text, 0, 0);
    Canvas canvas(4, 3 * kCell, 0xFF000000);
    canvas.paint(*text);
    for (int32_t y = 0; y < 3 * kCell; ++y) {
        bool glyph = y == 0 || y == 2 * kCell;
        EXPECT_EQ(canvas.at(0, y), glyph ? 0xFFFFFFFFu : 0xFF000000u) << y;
    }
}

TEST_F(TextPaint, LinePartlyAboveTheClipIsDrawnClipped) {
    Ref<Vtext> text = make<Vtext>(lit("A"));  // rows: solid, coverage 5, solid
    place(*text, 0, 0);
    Canvas canvas(4, 4, 0xFF000000);
    // The clip begins inside the glyph, so its first row has to be stepped over for the second to
    // land on row 1. There 5/16 of 255, rounded down, is 0x4F, and the blended pixel has a top
    // byte of 0.
    canvas.paint(*text, 0, 1, 4, 4);
    EXPECT_EQ(canvas.at(0, 0), 0xFF000000u);
    EXPECT_EQ(canvas.at(0, 1), 0x004F4F4Fu);
    EXPECT_EQ(canvas.at(0, 2), 0xFFFFFFFFu);
}

TEST_F(TextPaint, BackgroundColourAndOpacity) {
    Ref<Vtext> text = make<Vtext>(lit("B"));
    text->setFillColor(0xFF204060);
    text->setTextColor(0xFFFF0000);
    text->setOpacity(0x4000);
    place(*text, 0, 0);
    // Starts at 0, so the colour at (5, 2), to the right of the 4-pixel glyph, can only come from
    // the background. At (0, 0) the two halves add up to 0x008F2030.
    Canvas canvas(6, 3, 0);
    canvas.paint(*text, 0, 0, 6, 3);
    // Background over the whole rectangle, then half-and-half red glyph pixels, no shadow.
    EXPECT_EQ(canvas.at(0, 0), 0x00102030u + 0x007F0000u);
    EXPECT_EQ(canvas.at(5, 2), 0xFF204060u);
    EXPECT_EQ(canvas.at(1, 1), 0xFF204060u);
}

TEST_F(TextPaint, ScaleDoesNotResizeTheGlyphs) {
    Ref<Vtext> text = make<Vtext>(lit("B"));
    text->setScale(2 * kOne);
    place(*text, 0, 0);
    Canvas canvas(10, 3, 0xFF000000);
    canvas.paint(*text);
    EXPECT_EQ(canvas.at(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(4, 0), 0xFF000000u);
}

TEST_F(TextPaint, FarAwayOriginsDrawNothingAndStaySafe) {
    std::string lines;
    for (int i = 0; i < 5000; ++i) lines += "ABCWi\n";
    Ref<Vtext> text = make<Vtext>(str(lines));
    text->setFieldWidth(3);
    text->setNumber(999);
    Canvas canvas(16, 16, 0x12345678);
    // The origins are set directly, without a layout pass. The first paint is far off both ways;
    // the second only in x, so lines do reach the canvas in height and the horizontal limits have
    // to hold on their own.
    for (Fixed origin : {INT32_MIN, -toFixed(60000), toFixed(60000), INT32_MAX}) {
        text->originX = origin;
        text->originY = origin;
        canvas.paint(*text);
        text->originY = 0;
        canvas.paint(*text);
    }
    text->originX = toFixed(-2);
    text->originY = toFixed(-10 * kCell);
    canvas.paint(*text);
    EXPECT_EQ(canvas.at(12, 10), 0xFFFFFFFFu);  // lines that reach the canvas are drawn
}

TEST_F(TextTest, LayoutHelpersMakeTextSprites) {
    Ref<Vsprite> panel = make<Vsprite>();
    Ref<Vsprite> label = panel->addTextBelow(lit("Score"));
    Ref<Vsprite> field = panel->addFieldBelow(lit("Hole "), 2);
    ASSERT_TRUE(label && field);
    EXPECT_EQ(label->describe()->equals(lit("Score")), 1);
    EXPECT_EQ(field->getWidth(), 20 + 2 * kCharWidth);
    // The helper returns the base type, so this cast holds only as long as addFieldBelow builds a
    // Vtext.
    Ref<Vtext> hole = staticRef<Vtext>(field);
    hole->setNumber(7);
    EXPECT_EQ(fieldOf(*hole), "7");
    panel->removeAllChildren();
}
