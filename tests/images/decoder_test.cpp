/*
 * Checks how run-length coded pictures become pixels, both by decoding to a picture and by writing
 * straight into a frame. Each test builds a library with LibraryWriter, loads it and compares
 * pixel words, which hold alpha in the top byte and colour in the low three. One table of codes
 * drives two parameterised tests: the first compares with words worked out by hand, the second
 * holds the two drawing routes to the same result. The other tests cover a round trip through the
 * encoder, the conditions for the direct route, and its clipping.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "images/blend.h"
#include "images/ilib.h"
#include "tests/images/library_writer.h"

namespace {
constexpr uint32_t kRed = 0xF80000;

// The picture is number 0 of a one-picture library and has both anchors at 0.
Ref<Vilib> runLengthLibrary(int32_t width, int32_t height, const Bytes& codes) {
    LibraryWriter w;
    w.addPicture('r', width, height, 0, 0, codes);
    return loadLibrary(w.bytes());
}

std::vector<uint32_t> decoded(const Ref<Vilib>& library, int32_t n) {
    Ref<Vpicture> p = library->getPixels(n);
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < p->pixels.length(); ++i) out.push_back(uint32_t(p->pixels[i]));
    return out;
}

struct CodeCase {
    const char* name;
    int32_t width, height;
    Bytes codes;
    std::vector<std::pair<int32_t, uint32_t>> pixels;  // index, word; every other pixel is 0
};

// A byte below 0x80 starts a two-byte literal with five bits per channel: 0x7C 0x00 is red 31,
// shifted up by 3 to 0xF8. 0x80 to 0x85 set level 1 to 6 for the next pixel, 0x88 skips two
// pixels, and codes from 0x96 up reuse a cached colour, the latest first.
std::vector<CodeCase> codeCases() {
    // 107 different literals (blue 1..31, then green steps in) wrap the cache; 0x96 then shows
    // the last one.
    Bytes cacheWrap;
    std::vector<std::pair<int32_t, uint32_t>> wrapped;
    for (int32_t i = 0; i < 107; ++i) {
        // Starting at 1 keeps black out of the list, so an unwritten cache entry, which reads as
        // black, cannot pass for one of these colours.
        uint32_t v = uint32_t(i + 1);
        cacheWrap.push_back(0);
        cacheWrap.push_back(uint8_t(v));
        // The low five bits of v are blue and the bits above are green, each moved to the top of
        // its byte: v = 33 gives green 1 and blue 1, so 0xFF000808.
        wrapped.push_back({i, 0xFF000000u | (v >> 5) << 11 | (v & 31) << 3});
    }
    cacheWrap.push_back(0x96);
    wrapped.push_back({107, wrapped.back().second});
    // After 0x86, the second byte holds the skip less 16 in its upper five bits and the next
    // pixel's level in its lower three. 0x0A is 1 and 2, so 17 pixels are skipped and pixel 17
    // gets level 2, top byte 0x40; 0xFF gives 16 + 31 = 47. Level 7 becomes 0xFF in the top byte.
    return {
        {"RedLiteral", 1, 1, {0x7C, 0x00}, {{0, 0xFF000000u | kRed}}},
        {"GreenAndBlueExpand",
         3,
         1,
         {0x03, 0xE0, 0x00, 0x1F, 0x7F, 0xFF},
         {{0, 0xFF00F800u}, {1, 0xFF0000F8u}, {2, 0xFFF8F8F8u}}},
        {"CachedColour",
         2,
         1,
         {0x7C, 0x00, 0x96},
         {{0, 0xFF000000u | kRed}, {1, 0xFF000000u | kRed}}},
        {"UnwrittenCacheIsBlack",
         2,
         1,
         {0x7C, 0x00, 0x97},
         {{0, 0xFF000000u | kRed}, {1, 0xFF000000u}}},
        {"LevelCode", 1, 1, {0x83, 0x7C, 0x00}, {{0, 0x80000000u | kRed}}},
        {"LevelAppliesToOnePixel",
         2,
         1,
         {0x80, 0x7C, 0x00, 0x96},
         {{0, 0x20000000u | kRed}, {1, 0xFF000000u | kRed}}},
        {"SkipKeepsPendingLevel", 3, 1, {0x85, 0x88, 0x7C, 0x00}, {{2, 0xC0000000u | kRed}}},
        {"LongSkipOpaque", 19, 1, {0x86, 0x0F, 0x7C, 0x00}, {{17, 0xFF000000u | kRed}}},
        {"LongSkipWithLevel",
         19,
         1,
         {0x86, 0x0A, 0x7C, 0x00, 0x96},
         {{17, 0x40000000u | kRed}, {18, 0xFF000000u | kRed}}},
        {"LongestSkip", 48, 1, {0x86, 0xFF, 0x7C, 0x00}, {{47, 0xFF000000u | kRed}}},
        {"SkipsRunOverRowEnds", 3, 6, {0x86, 0x07, 0x7C, 0x00}, {{16, 0xFF000000u | kRed}}},
        {"StopsAtTheLastPixel", 1, 1, {0x7C, 0x00, 0x03, 0xE0, 0x96}, {{0, 0xFF000000u | kRed}}},
        {"StopsAfterASkipPastTheEnd", 2, 1, {0x8F, 0x7C, 0x00}, {}},
        {"HalfALiteralIsIgnored", 2, 1, {0x7C, 0x00, 0x7C}, {{0, 0xFF000000u | kRed}}},
        {"HalfALongSkipIsIgnored", 2, 1, {0x7C, 0x00, 0x86}, {{0, 0xFF000000u | kRed}}},
        {"CacheWraps", 108, 1, cacheWrap, wrapped},
    };
}

// gtest finds this overload through the argument's namespace, so a failure prints the case name
// instead of the bytes of the struct.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class RunLengthDecoder : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RunLengthDecoder, DecodesToPictureWords) {
    const CodeCase& c = GetParam();
    // Starting from zeros means that pixels the codes skip or do not reach are checked too.
    std::vector<uint32_t> want(size_t(c.width * c.height), 0);
    for (auto [i, word] : c.pixels) want[size_t(i)] = word;
    EXPECT_EQ(decoded(runLengthLibrary(c.width, c.height, c.codes), 0), want);
}

// Drawn straight into the frame at 1:1, every case gives what decoding and drawing at depth 0
// gives, except that the direct path needs no pixels.
TEST_P(RunLengthDecoder, DirectPathMatchesDecodeAndDraw) {
    const CodeCase& c = GetParam();
    const int32_t bw = c.width + 4, bh = c.height + 4;
    IntArray direct(bw * bh), general(bw * bh);
    // The backdrop is not zero and the frame has a margin on each side, so a stray write or a
    // skipped pixel painted black by just one route shows as a difference.
    for (int32_t i = 0; i < bw * bh; ++i) direct[i] = general[i] = int32_t(0x50808080u);
    Ref<Vilib> library = runLengthLibrary(c.width, c.height, c.codes);
    library->drawImage(0, direct, bw, bh, 2, 1, 2 + c.width, 1 + c.height, toFixed(2), toFixed(1),
                       kOne, 0, kOne);
    // This has to come before getPixels, which creates the pixels.
    EXPECT_FALSE(library->getImage(0)->hasPixels());
    Ref<Vpicture> p = library->getPixels(0);
    p->draw(general, bw, bh, 2, 1, 2 + c.width, 1 + c.height, toFixed(2), toFixed(1), kOne, 0,
            kOne);
    for (int32_t i = 0; i < bw * bh; ++i) ASSERT_EQ(direct[i], general[i]) << i;
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique, so
// the case names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Codes, RunLengthDecoder, ::testing::ValuesIn(codeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunLengthDecoder, EncodedPicturesComeBackWhole) {
    // Every level, long and short skips over row ends, repeated colours, a picture wider than the
    // colour cache is long.
    SourcePicture s{37, 23, {}};
    for (int32_t i = 0; i < s.width * s.height; ++i) {
        // i / 37 is the row, so the level pattern moves on by one extra step per row instead of
        // depending on the column alone.
        uint32_t level = uint32_t((i * 7 / 5 + i / 37) % 8);
        if ((i / 61) % 3 == 1) level = 0;  // runs of transparent pixels up to 61 long
        uint32_t colour = uint32_t(i % 150) * 0x010203u;
        s.pixels.push_back(level << 29 | (colour & kColourMask));
    }
    Ref<Vilib> library = runLengthLibrary(s.width, s.height, encodeRunLength(s));
    EXPECT_EQ(decoded(library, 0), expectedRunLengthPixels(s));
}

TEST(DirectPath, WritesColoursWithDepthZeroAndBlendsPartialLevels) {
    LibraryWriter w;
    // Red, black at level 4, a skip of 17 that leaves level 0 pending, red at that level.
    w.addPicture('r', 20, 1, 0, 0, {0x7C, 0x00, 0x83, 0x00, 0x00, 0x86, 0x08, 0x7C, 0x00});
    w.addPicture('r', 1, 1, 0, 0, {0x86, 0x00, 0x7C, 0x00});  // skip 16 runs off the picture
    Ref<Vilib> library = loadLibrary(w.bytes());
    IntArray frame(20);
    for (int32_t i = 0; i < 20; ++i) frame[i] = int32_t(0xFF808080u);
    // The last red belongs to pixel 2 + 17 = 19, so the loop below includes a pixel that has a
    // colour but level 0. Depth 7 is passed to show that this route writes 0 in the depth byte
    // regardless.
    EXPECT_EQ(library->drawImage(0, frame, 20, 1, 0, 0, 20, 1, 0, 0, kOne, 7, kOne), 0);
    EXPECT_EQ(uint32_t(frame[0]), 0x00F80000u);  // opaque: the colour, depth byte 0
    EXPECT_EQ(uint32_t(frame[1]), 0x00404040u);  // black at level 4: half and half
    for (int32_t i = 2; i < 20; ++i)             // level 0 is transparent on this path too
        EXPECT_EQ(uint32_t(frame[i]), 0xFF808080u) << i;
    EXPECT_EQ(library->getImage(0)->used, 0);
    library->drawImage(1, frame, 20, 1, 0, 0, 1, 1, 0, 0, kOne, 7, kOne);
    EXPECT_EQ(uint32_t(frame[0]), 0x00F80000u);
}

// Each row after the first changes one thing: a narrower rectangle, a shorter one, another scale,
// or less opacity. Any one of these is enough to force decoding.
TEST(DirectPath, OnlyAnExactUnscaledOpaqueDrawSkipsDecoding) {
    struct Case {
        int32_t x1, y1;
        Fixed scale, opacity;
        bool decodes;
    } cases[] = {
        {4, 3, kOne, kOne, false},  {3, 3, kOne, kOne, true},   {4, 2, kOne, kOne, true},
        {4, 3, 0x7FFF, kOne, true}, {4, 3, kOne, 0x4000, true},
    };
    SourcePicture s{4, 3, std::vector<uint32_t>(12, 0xFF00FF00u)};
    for (const Case& c : cases) {
        LibraryWriter w;
        w.addPicture('r', 4, 3, 0, 0, encodeRunLength(s));
        Ref<Vilib> library = loadLibrary(w.bytes());
        IntArray frame(64);
        library->drawImage(0, frame, 8, 8, 0, 0, c.x1, c.y1, 0, 0, c.scale, 0, c.opacity);
        EXPECT_EQ(library->getImage(0)->hasPixels(), c.decodes) << c.x1 << " " << c.y1;
        EXPECT_EQ(library->getImage(0)->used, c.decodes ? 1 : 0);
        // With less opacity the frame holds a blend, so the full colour cannot be expected. Green
        // 0xFF comes back as 0xF8 because a literal keeps five bits.
        if (c.opacity == kOne) {
            EXPECT_EQ(uint32_t(frame[0]) & kColourMask, 0x00F800u);
        }
    }
}

// A picture decoded straight into a small frame shows the matching part of a large one.
TEST(DirectPath, ClipsToTheFrameAtAnyPosition) {
    SourcePicture s{5, 4, {}};
    // Channel steps of 8 survive the five-bit literals unchanged, and each of the 20 pixels gets
    // its own colour, so a shifted picture is noticed.
    for (int32_t i = 0; i < 20; ++i) s.pixels.push_back(0xFF000000u | uint32_t(i * 0x080808));
    LibraryWriter w;
    w.addPicture('r', 5, 4, 0, 0, encodeRunLength(s));
    Ref<Vilib> library = loadLibrary(w.bytes());
    // At -3, -2 a 2 x 2 corner is visible and at 4, 5 a 2 x 1 strip; the other four positions lie
    // wholly outside the small frame.
    const int32_t positions[][2] = {{-3, -2}, {4, 5}, {-5, 0}, {6, 6}, {-100, 3}, {2, 300000}};
    for (const auto& at : positions) {
        IntArray small(36), large(100 * 100);
        library->drawImage(0, small, 6, 6, at[0], at[1], at[0] + 5, at[1] + 4, 0, 0, kOne, 0, kOne);
        // For the two far positions the large frame stays at zero, so the small one must be blank
        // as well.
        if (at[0] > -40 && at[1] < 40)
            library->drawImage(0, large, 100, 100, at[0] + 40, at[1] + 40, at[0] + 45, at[1] + 44,
                               0, 0, kOne, 0, kOne);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x)
                ASSERT_EQ(small[y * 6 + x], large[(y + 40) * 100 + x + 40])
                    << at[0] << "," << at[1];
    }
}
}  // namespace
