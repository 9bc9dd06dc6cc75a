/*
 * Checks how Vfont reads metrics and glyph runs from a font file and paints them with coverage,
 * opacity, shadow and clipping. A FontSpec is encoded to bytes, written to a ScratchFolder and
 * loaded back; the folder must exist before the load because it sets the base path. Most tests
 * then paint into a Canvas through draw(), which clips to the whole canvas, while those needing
 * another clip or guard rows call drawChar directly. A run byte holds its length in the high four
 * bits, with 0 meaning 16, and its coverage in the low four.
 */
#include "text/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/text/font_file.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;

// 'A' 4 wide, 'B' 3 wide, 'C' no glyph, 'D' 5 wide; space 3, cell 10, third 8.
FontSpec sampleSpec() {
    FontSpec recipe;
    recipe.glyphs = {{4, {0x0F}}, {3, {0x3F, 0x30, 0x3F}}, {0, {}}, {5, {0x5F}}};
    return recipe;
}

// Rewrites the same file on each call, so a loop over cases can share one folder. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
Ref<Vfont> loadFont(ScratchFolder& scratch, const Bytes& bytes) {
    scratch.write("font.bin", bytes);
    Ref<Vfont> font = make<Vfont>();
    EXPECT_EQ(font->load(lit("font.bin")), 1);
    return font;
}

// A one-glyph font: character 'A' of the given width and runs.
Ref<Vfont> glyphFont(ScratchFolder& scratch, int32_t width, Bytes runs) {
    FontSpec recipe;
    recipe.glyphs = {{width, std::move(runs)}};
    return loadFont(scratch, encodeFont(recipe));
}

struct Canvas {
    Canvas(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(w * h) {
        std::fill(pixels.begin(), pixels.end(), int32_t(fill));
    }
    // Rows are packed without padding: (1, 2) on a canvas 4 wide is entry 9.
    uint32_t at(int32_t x, int32_t y) const { return uint32_t(pixels[y * width + x]); }
    int32_t width;
    int32_t height;
    IntArray pixels;
};

// The default opacity is full, which also turns on the drop shadow, so pixels to the lower right
// of the glyph can change as well.
void draw(Vfont& font, Canvas& canvas, int32_t c, Fixed x, Fixed y, uint32_t colour = kWhite,
          Fixed opacity = kOne) {
    font.drawChar(c, canvas.pixels, canvas.width, canvas.height, 0, 0, canvas.width, canvas.height,
                  x, y, colour, opacity);
}

// White at coverage cov over black.
uint32_t whiteAt(int32_t cov) {
    // Full coverage stores the colour word itself; the blend formula would reach only (255 * 15)
    // >> 4 = 239.
    if (cov == 15) return kWhite;
    if (cov == 0) return 0;
    uint32_t c = uint32_t((255 * cov) >> 4);
    // Coverages 7 and 8 both count as one half. The formula alone would give 111 for 7, but 127
    // for 8.
    if (cov == 7 || cov == 8) c = 0x7F;
    return (c << 16) | (c << 8) | c;
}
}  // namespace

TEST(FontMetrics, HeaderAndWidthsComeFromTheFile) {
    ScratchFolder scratch;
    Ref<Vfont> font = loadFont(scratch, encodeFont(sampleSpec()));
    EXPECT_FALSE(font->isDamaged());
    EXPECT_EQ(font->getCellHeight(), 10);
    EXPECT_EQ(font->spaceWidth(), 3);
    EXPECT_EQ(font->thirdMetric(), 8);
    EXPECT_EQ(font->firstChar(), 'A');
    EXPECT_EQ(font->lastChar(), 'D');
    // Covers both neighbours of the range 'A' to 'D' and codes beyond one byte. 0xC1 and -63 are
    // the same signed byte; keeping only its low 7 bits would turn it into 'A' and wrongly give 4.
    struct Case {
        int32_t c;
        int32_t width;
    } cases[] = {
        {'A', 4},       {'B', 3}, {'C', 0}, {'D', 5},
        {'@', 0},       {'E', 0}, {' ', 3}, {' ' + 256, 3},  // space on the low 8 bits
        {'A' + 256, 4},                                      // characters are signed bytes
        {0xC1, 0},      {-63, 0}, {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(font->charWidth(c.c), c.width) << "char " << c.c;
}

TEST(FontMetrics, SpaceInsideTheRangeStillUsesTheSpaceWidth) {
    ScratchFolder scratch;
    FontSpec recipe;
    recipe.first = ' ';
    recipe.space = 6;
    recipe.glyphs = {{2, {0x2F}}, {4, {0x4F}}};
    Ref<Vfont> font = loadFont(scratch, encodeFont(recipe));
    // The glyph stored for the space is 2 wide, yet the header's 6 wins. '!' still finds the
    // second entry, so the space keeps its slot in the table.
    EXPECT_EQ(font->charWidth(' '), 6);
    EXPECT_EQ(font->charWidth('!'), 4);
}

TEST(FontMetrics, StringWidthSumsCharacterWidths) {
    ScratchFolder scratch;
    Ref<Vfont> font = loadFont(scratch, encodeFont(sampleSpec()));
    EXPECT_EQ(font->stringWidth(lit("AB D")), 4 + 3 + 3 + 5);
    // 'C' has no glyph, and 'E' and 0xC1 lie outside the range, so only 'A' adds width. The escape
    // comes last because a hex escape swallows any hex digits after it.
    EXPECT_EQ(font->stringWidth(lit("ACE\xC1")), 4);
    EXPECT_EQ(font->stringWidth(lit("")), 0);
    EXPECT_EQ(font->stringWidth(nullptr), 0);
}

TEST(FontLoad, MissingFileLeavesAnEmptyFont) {
    ScratchFolder scratch;
    Ref<Vfont> font = make<Vfont>();
    // A missing file gives 0, whereas a file that exists but is damaged still loads with 1.
    EXPECT_EQ(font->load(lit("absent.bin")), 0);
    EXPECT_EQ(font->charWidth(' '), 0);
    EXPECT_EQ(font->charWidth('A'), 0);
    EXPECT_EQ(font->getCellHeight(), 0);
    Canvas canvas(4, 4, 0x123456);
    for (int32_t c = -128; c < 128; ++c) draw(*font, canvas, c, 0, 0);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(uint32_t(canvas.pixels[i]), 0x123456u);
}

TEST(FontLoad, ReloadingReplacesTheGlyphs) {
    ScratchFolder scratch;
    Ref<Vfont> font = loadFont(scratch, encodeFont(sampleSpec()));
    FontSpec other;
    other.first = 'X';
    other.glyphs = {{7, {0x1F}}};
    scratch.write("other.bin", encodeFont(other));
    // The leading slash still resolves inside the scratch folder.
    EXPECT_EQ(font->load(lit("/other.bin")), 1);
    // The new range is 'X' alone, so nothing of the old glyph table may remain reachable.
    EXPECT_EQ(font->charWidth('A'), 0);
    EXPECT_EQ(font->charWidth('X'), 7);
}

TEST(FontDraw, RunsFillRowsOfTheAdvanceWidth) {
    // Each case: glyph width, runs, expected picture ('.' untouched black, '#' solid, a hex
    // digit for that coverage of white over black).
    struct Case {
        // Runs ignore row ends. In "run across rows", three solid pixels at width 2 fill the first
        // row and one pixel of the second, and the coverage 4 pixel follows there. The final row
        // of dots in each picture shows that drawing stops with the last run.
        const char* name;
        int32_t width;
        Bytes runs;
        std::vector<std::string> rows;
    } cases[] = {
        {"three solid", 5, {0x3F}, {"###..", "....."}},
        {"sixteen solid", 5, {0x0F}, {"#####", "#####", "#####", "#....", "....."}},
        {"coverage five", 4, {0x25}, {"55..", "...."}},
        {"gap then solid", 3, {0x1F, 0x20, 0x2A, 0x1F}, {"#..", "AA#", "..."}},
        {"run across rows", 2, {0x3F, 0x14}, {"##", "#4", ".."}},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        Ref<Vfont> font = glyphFont(scratch, c.width, c.runs);
        // A black canvas hides the drop shadow, since darkening 0 leaves 0, so only the runs
        // themselves show.
        Canvas canvas(c.width, int32_t(c.rows.size()), 0);
        draw(*font, canvas, 'A', 0, 0);
        for (int32_t y = 0; y < canvas.height; ++y) {
            for (int32_t x = 0; x < canvas.width; ++x) {
                char e = c.rows[y][x];
                uint32_t want = e == '.'   ? 0
                                : e == '#' ? kWhite
                                           : whiteAt(std::stoi(std::string(1, e), nullptr, 16));
                EXPECT_EQ(canvas.at(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(FontDraw, CoverageBlendsChannelByChannel) {
    // Opacity scales the coverage first, and the blend then uses the reduced value. For red to
    // blue at coverage 12, red is 255 + ((-255 * 12) >> 4) = 255 - 192 = 63, while blue is (255 *
    // 12) >> 4 = 191. Blended pixels end up with a zero top byte.
    struct Case {
        uint32_t target;
        uint32_t colour;
        int32_t cov;
        Fixed opacity;
        uint32_t expected;
    } cases[] = {
        {0x00000000, 0xFFFFFFFF, 4, kOne, 0x003F3F3F},   // (255 * 4) >> 4 = 63
        {0x00000000, 0xFFFFFFFF, 15, kOne, 0xFFFFFFFF},  // the colour word, alpha as depth
        {0x7F000000, 0x80112233, 15, kOne, 0x80112233},
        {0xFF808080, 0xFFFFFFFF, 7, kOne, 0x00BFBFBF},  // half and half
        {0xFF808080, 0xFFFFFFFF, 8, kOne, 0x00BFBFBF},
        {0x05FFFFFF, 0xFF000000, 1, kOne, 0x00EFEFEF},      // 255 + (-255 >> 4)
        {0x00FF0000, 0xFF0000FF, 12, kOne, 0x003F00BF},     // arithmetic shift rounds down
        {0x00808080, 0xFFFFFFFF, 15, 0x4000, 0x00BFBFBF},   // 0.5 makes 15 into 7
        {0x00000000, 0xFFFFFFFF, 15, 0x2000, 0x002F2F2F},   // 0.25 makes 15 into 3
        {0x00ABCDEF, 0xFFFFFFFF, 1, 0x4000, 0x00ABCDEF},    // coverage 1 at 0.5 is 0
        {0x00000000, 0xFFFFFFFF, 15, 0x10000, 0xFFFFFFFF},  // above 1.0 stays solid
        {0x00ABCDEF, 0xFFFFFFFF, 15, -0x8000, 0x00ABCDEF},  // below 0 draws nothing
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        // A single run of one pixel, so (0, 0) shows exactly one blend.
        Ref<Vfont> font = glyphFont(scratch, 1, {uint8_t(0x10 | c.cov)});
        Canvas canvas(3, 3, c.target);
        draw(*font, canvas, 'A', 0, 0, c.colour, c.opacity);
        EXPECT_EQ(canvas.at(0, 0), c.expected)
            << std::hex << c.target << " cov " << c.cov << " opacity " << c.opacity;
    }
}

TEST(FontDraw, DropShadowDarkensTheLowerRightNeighbour) {
    // Coverages 8 and 7 lie on either side of the step in shadow strength: 0x80 drops to 0x40 or
    // only to 0x60. Opacity 0x7FFF is one unit below full and already removes the shadow.
    struct Case {
        int32_t cov;
        Fixed opacity;
        uint32_t shadow;
    } cases[] = {
        {15, kOne, 0x00404040},                              // half
        {8, kOne, 0x00404040},    {7, kOne, 0x00606060},     // three quarters
        {4, kOne, 0x00606060},    {15, 0x7FFF, 0xFF808080},  // translucent text has no shadow
        {15, 0x4000, 0xFF808080},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        Ref<Vfont> font = glyphFont(scratch, 1, {uint8_t(0x10 | c.cov)});
        Canvas canvas(3, 3, 0xFF808080);
        draw(*font, canvas, 'A', 0, 0, kWhite, c.opacity);
        EXPECT_EQ(canvas.at(1, 1), c.shadow) << "cov " << c.cov << " opacity " << c.opacity;
        // The shadow falls on the diagonal neighbour alone; the pixels directly right and below
        // keep even their top byte.
        EXPECT_EQ(canvas.at(1, 0), 0xFF808080u);
        EXPECT_EQ(canvas.at(0, 1), 0xFF808080u);
    }
}

TEST(FontDraw, ShadowOnlyOutlinesTheLowerRightAndStaysInsideTheClip) {
    ScratchFolder scratch;
    Ref<Vfont> font = glyphFont(scratch, 2, {0x4F});  // a 2 x 2 solid block
    Canvas canvas(4, 4, 0xFF808080);
    draw(*font, canvas, 'A', 0, 0);
    // Each glyph pixel shades the one diagonally below it, so the block shifted by (1, 1) would
    // shade four cells. One of them belongs to the glyph and stays white, which leaves three.
    const char* expected[] = {"##..", "##s.", ".ss.", "...."};
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            char e = expected[y][x];
            uint32_t want = e == '#' ? kWhite : e == 's' ? 0x00404040 : 0xFF808080;
            EXPECT_EQ(canvas.at(x, y), want) << x << "," << y;
        }
    }
    // With the clip ending right after the glyph, no shadow is drawn outside it.
    Canvas clipped(4, 4, 0xFF808080);
    // The clip's right and bottom ends are exclusive. The shadow cells at column 2 or row 2 are
    // inside the buffer but outside the clip, so they must keep their colour.
    font->drawChar('A', clipped.pixels, 4, 4, 0, 0, 2, 2, 0, 0, kWhite, kOne);
    for (int32_t i = 0; i < 16; ++i) {
        int32_t x = i % 4, y = i / 4;
        EXPECT_EQ(clipped.at(x, y), x < 2 && y < 2 ? kWhite : 0xFF808080u) << x << "," << y;
    }
}

TEST(FontDraw, ClippedGlyphKeepsItsRowsAligned) {
    ScratchFolder scratch;
    // 4 wide, 3 rows: solid, coverage 5, solid.
    Ref<Vfont> font = glyphFont(scratch, 4, {0x4F, 0x45, 0x4F});
    // Clipped pixels must still use up their share of a run. If they were skipped without
    // counting, the coverage 5 row would slide into its solid neighbours.
    struct Case {
        Fixed x;
        Fixed y;
        int32_t clip[4];
        int32_t firstColumn;  // screen column of the glyph's column 0
        int32_t firstRow;
    } cases[] = {
        {toFixed(6), 0, {0, 0, 8, 8}, 6, 0},                        // straddles the right edge
        {toFixed(-2), toFixed(1), {0, 0, 8, 8}, -2, 1},             // straddles the left edge
        {toFixed(2), toFixed(-1), {0, 0, 8, 8}, 2, -1},             // straddles the top
        {toFixed(2) + 0x7FFF, toFixed(3) + 1, {0, 0, 8, 8}, 2, 3},  // fractions are cut
        {-0x4000, 0, {0, 0, 8, 8}, -1, 0},                          // -0.5 is column -1
        {toFixed(1), toFixed(1), {2, 2, 4, 3}, 1, 1},               // inner clip
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8, 0xFF000000);
        font->drawChar('A', canvas.pixels, 8, 8, c.clip[0], c.clip[1], c.clip[2], c.clip[3], c.x,
                       c.y, 0xFFFF0000, 0x7000);  // translucent: no shadow to account for
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                // Maps the screen pixel back to glyph coordinates, so one expectation serves all
                // cases. For the inner clip only (2, 2) and (3, 2) remain, both in the middle row,
                // with red at (255 * 4) >> 4 = 63.
                int32_t gx = x - c.firstColumn, gy = y - c.firstRow;
                bool inGlyph = gx >= 0 && gx < 4 && gy >= 0 && gy < 3;
                bool inClip = x >= c.clip[0] && x < c.clip[2] && y >= c.clip[1] && y < c.clip[3];
                uint32_t want = 0xFF000000;
                if (inGlyph && inClip) {
                    // opacity 0x7000: 15 -> 13, 5 -> 4
                    want = gy == 1 ? uint32_t(((255 * 4) >> 4) << 16)
                                   : uint32_t(((255 * 13) >> 4) << 16);
                }
                EXPECT_EQ(canvas.at(x, y), want) << "glyph at " << c.firstColumn << ","
                                                 << c.firstRow << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(FontDraw, AnyPositionAndClipStaysInsideTheBuffer) {
    ScratchFolder scratch;
    // 16 + 16 + 16 + 3 solid pixels make 17 rows of 3, far taller than the 5-row buffer.
    Ref<Vfont> font = glyphFont(scratch, 3, {0x0F, 0x0F, 0x0F, 0x3F});
    const int32_t w = 6, h = 5;
    // The array holds two guard rows after the h rows the buffer is said to have.
    IntArray pixels(w * (h + 2));
    std::fill(pixels.begin(), pixels.end(), 0x11223344);
    // Beyond the exact clip come an oversized one, the full integer range, a reversed one that is
    // empty, and one that reaches into the guard rows. The last shows that the buffer height
    // limits drawing even when the clip allows more.
    const int32_t clips[][4] = {{0, 0, w, h},
                                {-100, -100, 100, 100},
                                {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                {3, 3, 2, 2},
                                {0, 0, w, h + 2}};
    for (const auto& clip : clips) {
        // At -20 the 17 rows end above the buffer, and at h + 2 they start below it, so both
        // complete misses and partial overlaps occur.
        for (int32_t y = -20; y <= h + 2; ++y) {
            for (int32_t x = -6; x <= w + 2; ++x) {
                font->drawChar('A', pixels, w, h, clip[0], clip[1], clip[2], clip[3], toFixed(x),
                               toFixed(y), kWhite, kOne);
            }
        }
        // These are columns and rows -65536 and 65535 after the fraction is cut, where adding
        // glyph sizes in fixed point could overflow.
        for (Fixed extreme : {INT32_MIN, INT32_MAX}) {
            font->drawChar('A', pixels, w, h, clip[0], clip[1], clip[2], clip[3], extreme, extreme,
                           kWhite, kOne);
        }
    }
    // A zero width, a negative width and an empty array each leave nothing to draw into.
    font->drawChar('A', pixels, 0, h, 0, 0, w, h, 0, 0, kWhite, kOne);
    font->drawChar('A', pixels, -w, h, 0, 0, w, h, 0, 0, kWhite, kOne);
    font->drawChar('A', IntArray(), w, h, 0, 0, w, h, 0, 0, kWhite, kOne);
    int32_t changed = 0;
    for (int32_t i = 0; i < w * h; ++i) changed += pixels[i] != 0x11223344;
    // Proves that the loops really drew: every pixel inside the buffer was reached, so the
    // untouched guard rows mean something.
    EXPECT_EQ(changed, w * h);
    for (int32_t i = w * h; i < w * (h + 2); ++i) EXPECT_EQ(uint32_t(pixels[i]), 0x11223344u);
}

TEST(FontDraw, BufferShorterThanItsClaimedHeightIsCutToTheArray) {
    ScratchFolder scratch;
    Ref<Vfont> font = glyphFont(scratch, 3, {0x0F, 0x0F, 0x0F, 0x3F});
    const int32_t w = 6, h = 5;
    IntArray pixels(w * h);
    // The claimed height of 1000 goes far beyond the 30 entries. From y = -4 the glyph covers
    // every row of the array, and at y = h it starts just past the end.
    for (int32_t y = -4; y <= h; ++y)
        font->drawChar('A', pixels, w, 1000, 0, 0, w, 1000, toFixed(1), toFixed(y), kWhite, kOne);
    // Cutting to the array must not cost a row that fits completely.
    EXPECT_EQ(uint32_t(pixels[(h - 1) * w + 1]), kWhite);  // the last row is still drawn
}
