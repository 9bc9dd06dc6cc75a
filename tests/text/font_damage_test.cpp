// Damaged font files: whatever the bytes, loading ends, allocates within bounds, and drawing
// every character stays inside the buffer and the glyph data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/text/font_file.h"
#include "text/font.h"

namespace {
int64_t gLargestRequest = 0;
// Returns false for each request, so the hook measures without refusing anything.
bool recordRequest(int64_t size) {
    gLargestRequest = std::max(gLargestRequest, size);
    return false;
}

// Records the largest heap request made while it lives.
class RequestWatch {
  public:
    // The total is global and the destructor removes the hook, so two watches must not overlap:
    // the second would reset the first one's record.
    RequestWatch() {
        gLargestRequest = 0;
        setHeapRefusalForTesting(recordRequest);
    }
    ~RequestWatch() { setHeapRefusalForTesting(nullptr); }
    int64_t largest() const { return gLargestRequest; }
};

// Glyphs '!' to '$', of which '"' has no runs. Every number is below 128 and takes one byte, so
// the file is 19 bytes: 5 of header, 7 of glyph table, 1 for the data length and 6 of run data.
FontSpec validSpec() {
    FontSpec recipe;
    recipe.first = '!';
    recipe.glyphs = {{4, {0x0F, 0x8A}}, {0, {}}, {3, {0x3F, 0x35, 0x3F}}, {2, {0x4F}}};
    return recipe;
}

// Draws every character at several positions into a buffer with guard rows after it and
// checks the guards; also asks every width.
void exercise(Vfont& font) {
    const int32_t w = 8, h = 6;
    IntArray pixels(w * (h + 1));
    std::fill(pixels.begin(), pixels.end(), 0x0BADF00D);
    // Runs past both ends of the signed and unsigned byte ranges, so codes that need wrapping are
    // drawn too.
    for (int32_t c = -200; c < 300; ++c) {
        font.charWidth(c);
        // With '!' at 4 wide and 6 rows, these positions cross the top, bottom, left and right
        // edges in turn.
        for (int32_t y : {-3, 0, 4}) {
            for (int32_t x : {-2, 0, 5}) {
                font.drawChar(c, pixels, w, h, 0, 0, w, h, toFixed(x), toFixed(y), 0xFFFFFFFF,
                              kOne);
            }
        }
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with its next case.
    for (int32_t i = w * h; i < w * (h + 1); ++i) ASSERT_EQ(pixels[i], 0x0BADF00D);
    EXPECT_GE(font.getCellHeight(), 0);
    EXPECT_LE(font.getCellHeight(), Vfont::kMaxSize);
    EXPECT_GE(font.charWidth(' '), 0);
    EXPECT_LE(font.charWidth(' '), Vfont::kMaxSize);
}

// Also used for the glyph table and run data: a value below 0x80 encodes as that same single byte,
// so 0x1F lands in the file as a run.
Bytes header(std::vector<uint64_t> numbers) {
    Bytes out;
    for (uint64_t n : numbers) putVar(out, n);
    return out;
}
}  // namespace

TEST(FontDamage, EveryTruncationLoadsWhatIsThereAndDrawsSafely) {
    ScratchFolder scratch;
    const Bytes whole = encodeFont(validSpec());
    // Starts at 0, an existing but empty file, and ends with the whole file, the one length that
    // must not be flagged.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        scratch.write("cut.bin", Bytes(whole.begin(), whole.begin() + long(n)));
        Ref<Vfont> font = make<Vfont>();
        ASSERT_EQ(font->load(lit("cut.bin")), 1) << n;
        EXPECT_EQ(font->isDamaged(), n < whole.size()) << "cut after " << n << " bytes";
        exercise(*font);
    }
}

TEST(FontDamage, TruncatedGlyphDataKeepsWidthsAndDrawsNothingMissing) {
    ScratchFolder scratch;
    Bytes bytes = encodeFont(validSpec());
    // Only 0x0F is left of the six run bytes. The widths sit in the table ahead of the data, so
    // they survive the cut.
    bytes.resize(bytes.size() - 5);  // the last two glyphs lose their data
    scratch.write("short.bin", bytes);
    Ref<Vfont> font = make<Vfont>();
    ASSERT_EQ(font->load(lit("short.bin")), 1);
    EXPECT_TRUE(font->isDamaged());
    EXPECT_EQ(font->charWidth('#'), 3);
    EXPECT_EQ(font->charWidth('$'), 2);
    IntArray pixels(16);
    font->drawChar('$', pixels, 4, 4, 0, 0, 4, 4, 0, 0, 0xFFFFFFFF, kOne);
    for (int32_t p : pixels) EXPECT_EQ(p, 0);
}

TEST(FontDamage, AbsurdNumbersAreBoundedAndFlagged) {
    // Does not fit in 32 bits, so a reader that narrows it too early would see 0.
    const uint64_t huge = uint64_t(1) << 40;
    // The numbers follow the order of encodeFont: space, cell, third, first, last, then a length
    // per glyph with a width unless the length is 0, then the data length and the data. In
    // "lengths overflow the sum", 0x7FFFFFFF + 0x7FFFFFFF + 3 would wrap to 1 in 32 bits and look
    // harmless.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"reversed range", header({3, 10, 8, 'Z', 'A', 0, 0})},
        {"range past 255", header({3, 10, 8, 0, 1000, 0})},
        {"huge first", header({3, 10, 8, huge, huge + 2})},
        {"huge last", header({3, 10, 8, 'A', huge})},
        {"huge space and cell", header({huge, uint64_t(1) << 31, 8, 'A', 'A', 1, 2, 1, 0x1F})},
        {"huge glyph length",
         header({3, 10, 8, 'A', 'B', 0x7FFFFFFF, 2, 1, 2, 0x7FFFFFFF, 0x1F, 0x2F, 0x3F})},
        {"lengths overflow the sum",
         header({3, 10, 8, 'A', 'C', 0x7FFFFFFF, 2, 0x7FFFFFFF, 2, 3, 2, 5, 0x1F, 0x2F})},
        {"huge data length", header({3, 10, 8, 'A', 'A', 1, 2, 0x7FFFFFF0, 0x1F})},
        {"data shorter than table", header({3, 10, 8, 'A', 'B', 6, 2, 6, 2, 2, 0x1F, 0x1F})},
        {"huge width", header({3, 10, 8, 'A', 'A', 1, 100000, 1, 0x1F})},
        {"endless number", Bytes(64, 0xFF)},
        {"empty file", Bytes{}},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        scratch.write("bad.bin", c.bytes);
        Ref<Vfont> font = make<Vfont>();
        {
            // The inner block limits the watch to load(), so the allocations made by the drawing
            // checks are not counted.
            RequestWatch watch;
            ASSERT_EQ(font->load(lit("bad.bin")), 1) << c.name;
            // Bounds the largest single request, not the sum of all of them.
            EXPECT_LE(watch.largest(), 64 * 1024) << c.name;
        }
        EXPECT_TRUE(font->isDamaged()) << c.name;
        for (int32_t ch = -128; ch < 128; ++ch) {
            EXPECT_GE(font->charWidth(ch), 0) << c.name;
            EXPECT_LE(font->charWidth(ch), Vfont::kMaxSize) << c.name;
        }
        // A repeated character would push the sum below zero if an unbounded width got through.
        EXPECT_GE(font->stringWidth(lit("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")), 0) << c.name;
        exercise(*font);
    }
}

TEST(FontDamage, WellFormedFileIsNotFlagged) {
    ScratchFolder scratch;
    scratch.write("good.bin", encodeFont(validSpec()));
    Ref<Vfont> font = make<Vfont>();
    ASSERT_EQ(font->load(lit("good.bin")), 1);
    EXPECT_FALSE(font->isDamaged());
    EXPECT_EQ(font->charWidth('!'), 4);
    // An entry without runs has no width in the file, so it reads as 0.
    EXPECT_EQ(font->charWidth('"'), 0);
    EXPECT_EQ(font->charWidth('#'), 3);
}
