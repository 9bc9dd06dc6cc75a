/*
 * Checks drawing pictures and their shadows into a frame of 32-bit words, each with a depth in the
 * top byte and a colour below. Small hand-made pictures are drawn straight into a Frame, without a
 * library or decoding, and single words or whole areas are compared afterwards. The tests cover
 * scaling, blending by alpha level, the depth test and clipping. Clipping is checked by drawing
 * the same thing into a larger frame and comparing the part both share. Scales, positions and
 * opacities are fixed-point numbers with 15 fraction bits, so 0x4000 is one half.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "images/blend.h"
#include "images/picture.h"

namespace {
constexpr uint32_t kGrey = 0x808080;

// Fills in a picture as if it were already decoded. The words go row by row, and there must be at
// least width * height of them.
Ref<Vpicture> pictureOf(int32_t width, int32_t height, const std::vector<uint32_t>& words) {
    Ref<Vpicture> p = make<Vpicture>();
    p->type = Vpicture::kRunLength;
    p->width = int16_t(width);
    p->height = int16_t(height);
    p->pixels = IntArray(width * height);
    for (int32_t i = 0; i < width * height; ++i) p->pixels[i] = int32_t(words[size_t(i)]);
    return p;
}

// A picture whose opaque pixels are all different: colour = 1 + index.
Ref<Vpicture> numbered(int32_t width, int32_t height) {
    std::vector<uint32_t> words;
    // Starting at 1 keeps the first pixel apart from a black background, and unique colours reveal
    // which source pixel ended up where.
    for (int32_t i = 0; i < width * height; ++i) words.push_back(0xFF000000u | uint32_t(i + 1));
    return pictureOf(width, height, words);
}

// A target whose words all start with the same depth and colour. A fill of 0xFF on top is depth
// 255, so drawing at any depth up to 255 passes the depth test.
struct Frame {
    int32_t width, height;
    IntArray words;
    Frame(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), words(w * h) {
        for (int32_t i = 0; i < w * h; ++i) words[i] = int32_t(fill);
    }
    uint32_t at(int32_t x, int32_t y) const { return uint32_t(words[y * width + x]); }
    void set(int32_t x, int32_t y, uint32_t v) { words[y * width + x] = int32_t(v); }
};

// The clip runs from x0, y0 up to but not including x1, y1, and sx, sy is the fixed-point position
// of the picture's top left corner. The result is the number of pixels hidden by the depth test,
// or 1 at scale zero.
int32_t drawAt(const Ref<Vpicture>& p, Frame& f, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
               Fixed sx, Fixed sy, Fixed scale = kOne, int32_t depth = 0, Fixed opacity = kOne) {
    return p->draw(f.words, f.width, f.height, x0, y0, x1, y1, sx, sy, scale, depth, opacity);
}
}  // namespace

TEST(PictureDraw, CopiesOpaquePixelsAtScaleOneAndWritesTheDepth) {
    Ref<Vpicture> p = numbered(3, 2);
    Frame f(20, 30, 0xFF000000u | kGrey);
    EXPECT_EQ(drawAt(p, f, 10, 20, 13, 22, toFixed(10), toFixed(20), kOne, 42), 0);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            bool inside = x >= 10 && x < 13 && y >= 20 && y < 22;
            // At (11, 21) the source is column 1 of row 1, so its number is 1 * 3 + 1 + 1 = 5 and
            // the whole word is 0x2A000005. Pixels outside keep both depth and colour.
            uint32_t want =
                inside ? 42u << 24 | uint32_t((y - 20) * 3 + (x - 10) + 1) : 0xFF000000u | kGrey;
            ASSERT_EQ(f.at(x, y), want) << x << "," << y;
        }
}

// The scale is also given as a whole-number ratio, so the test can find the source pixel without
// fixed-point arithmetic. The target size is the picture's four pixels times the scale.
struct ScaleCase {
    Fixed scale;
    int32_t targetSize;
    int32_t divide;  // target pixel (x, y) shows source (x * multiply / divide, ...)
    int32_t multiply;
};

// GoogleTest finds this by argument type, so it has to be in the same namespace as the struct;
// without it a failure would show raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "scale " << std::hex << c.scale;
}

class PictureScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, SamplesNearestNeighbourFromTheTopLeftCorner) {
    const ScaleCase c = GetParam();
    Ref<Vpicture> p = numbered(4, 4);
    Frame f(c.targetSize, c.targetSize, 0xFF000000u);
    drawAt(p, f, 0, 0, c.targetSize, c.targetSize, 0, 0, c.scale);
    for (int32_t y = 0; y < c.targetSize; ++y)
        for (int32_t x = 0; x < c.targetSize; ++x) {
            // Integer division rounds down: at double size, target x = 5 shows source 5 * 1 / 2 =
            // 2, so source pixel 2 covers targets 4 and 5.
            int32_t sx = x * c.multiply / c.divide, sy = y * c.multiply / c.divide;
            ASSERT_EQ(f.at(x, y) & kColourMask, uint32_t(sy * 4 + sx + 1)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Scales, PictureScale,
                         ::testing::Values(ScaleCase{kOne, 4, 1, 1},     // 1:1
                                           ScaleCase{0x4000, 2, 1, 2},   // every second pixel
                                           ScaleCase{0x10000, 8, 2, 1},  // 2 x 2 blocks
                                           ScaleCase{0x20000, 16, 4, 1}));

// One picture pixel drawn over one target pixel. The level is in the top three bits of the source,
// so 0x80 on top is level 4 and 0x3F is level 1.
struct BlendCase {
    uint32_t source;  // picture word with its level on top
    uint32_t target;
    Fixed opacity;
    uint32_t want;  // colour afterwards
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << std::hex << c.source << " over " << c.target << " at " << c.opacity;
}

class PictureBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PictureBlend, AppliesTheLevelRuleAndStoresTheDepth) {
    const BlendCase c = GetParam();
    Ref<Vpicture> p = pictureOf(1, 1, {c.source});
    Frame f(1, 1, 0xFF000000u | c.target);
    drawAt(p, f, 0, 0, 1, 1, 0, 0, kOne, 9, c.opacity);
    // Only the picture's own level decides whether a pixel is skipped, and a skipped pixel keeps
    // its old depth too. A level that opacity brings down to 0 still draws, with a quarter of the
    // source.
    if (alphaLevel(c.source) == 0) {
        EXPECT_EQ(f.at(0, 0), 0xFF000000u | c.target);
    } else {
        EXPECT_EQ(f.at(0, 0), 9u << 24 | c.want);
    }
}

// Shares are cut to whole numbers before they are added. At level 5 over grey, white gives 127 +
// 63 and the target 32, which makes 222 (0xDE) rather than 223. Level 1 gives 64 + 32 + 63 = 159
// (0x9F). Opacity multiplies the level and rounds down: 7 * 0x4000 >> 15 is 3, and 7 * 0x7FFF >>
// 15 is 6.
INSTANTIATE_TEST_SUITE_P(
    Levels, PictureBlend,
    ::testing::Values(BlendCase{0x80000000u, kGrey, kOne, 0x404040},    // black at 4 over grey
                      BlendCase{0xFFFFFFFFu, kGrey, kOne, 0xFFFFFF},    // 7 replaces
                      BlendCase{0xE0123456u, kGrey, kOne, 0x123456},    // top bits 111 are 7 too
                      BlendCase{0x3FFFFFFFu, kGrey, kOne, 0x9F9F9F},    // 1: 3/4 target
                      BlendCase{0x5FFFFFFFu, kGrey, kOne, 0x9F9F9F},    // 2: 3/4 target
                      BlendCase{0x7FFFFFFFu, kGrey, kOne, 0xBFBFBF},    // 3: half
                      BlendCase{0xBFFFFFFFu, kGrey, kOne, 0xDEDEDE},    // 5: 3/4 source
                      BlendCase{0xDFFFFFFFu, kGrey, kOne, 0xDEDEDE},    // 6: 3/4 source
                      BlendCase{0x1FFFFFFFu, kGrey, kOne, 0},           // 0: untouched
                      BlendCase{0xFFFFFFFFu, kGrey, 0x4000, 0xBFBFBF},  // 7 at 0.5 is 3
                      BlendCase{0xFFFFFFFFu, kGrey, 0, 0x9F9F9F},       // opacity 0 is level 0: 1/4
                      BlendCase{0xFFFFFFFFu, kGrey, 0x7FFF, 0xDEDEDE},  // just below 1.0 is 6
                      BlendCase{0x80010101u, 0x030303, kOne, 0x010101},    // channels never borrow
                      BlendCase{0x80FF00FFu, 0x00FF00, kOne, 0x7F7F7F}));  // half of each channel

// A larger depth is farther away, and equal depths draw. The comparison uses the full number: 256
// is behind 255 instead of wrapping to 0, and -1 is in front of 0.
TEST(PictureDraw, DepthTestHidesAndCountsOnlyVisiblePixels) {
    struct Case {
        uint32_t source;
        int32_t targetDepth, depth;
        bool drawn;
        int32_t hidden;
    } cases[] = {
        {0xFF00FF00u, 3, 5, false, 1},  // farther than what is there
        {0xFF00FF00u, 3, 3, true, 0},   // same depth draws
        {0xFF00FF00u, 3, 0, true, 0},   // nearer draws
        {0x0000FF00u, 3, 5, false, 0},  // transparent is never counted
        {0xFF00FF00u, 255, 256, false, 1}, {0xFF00FF00u, 0, -1, true, 0},
    };
    for (const Case& c : cases) {
        Ref<Vpicture> p = pictureOf(1, 1, {c.source});
        Frame f(1, 1, uint32_t(c.targetDepth) << 24 | kGrey);
        EXPECT_EQ(drawAt(p, f, 0, 0, 1, 1, 0, 0, kOne, c.depth), c.hidden) << c.depth;
        // The stored depth is the low byte of the given one, so -1 leaves 0xFF on top.
        if (c.drawn)
            EXPECT_EQ(f.at(0, 0), uint32_t(c.depth) << 24 | 0x00FF00);
        else
            EXPECT_EQ(f.at(0, 0), uint32_t(c.targetDepth) << 24 | kGrey);
    }
}

TEST(PictureDraw, ScaleZeroDrawsNothingAndAnswersOne) {
    Ref<Vpicture> p = numbered(2, 2);
    Frame f(4, 4, 0xFF000000u);
    // The target is at depth 255 and the picture would be drawn at 0, so the answer 1 does not
    // come from a pixel hidden by depth.
    EXPECT_EQ(drawAt(p, f, 0, 0, 4, 4, 0, 0, 0), 1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(uint32_t(f.words[i]), 0xFF000000u);
}

TEST(PictureDraw, SamplesPastTheLastPixelAreTransparent) {
    Ref<Vpicture> p = numbered(2, 2);
    Frame f(4, 4, 0xFF000000u);
    drawAt(p, f, 0, 0, 4, 4, 0, 0);
    // Pixel (1, 1) is the last of the picture, number 4. The clip goes on for two more rows, where
    // the source index would be 4 or more, and those words must keep their depth as well as their
    // colour.
    EXPECT_EQ(f.at(1, 1) & kColourMask, 4u);
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(f.at(x, 2), 0xFF000000u);
        EXPECT_EQ(f.at(x, 3), 0xFF000000u);
    }
}

TEST(PictureDraw, PictureWithoutPixelsDrawsNothing) {
    // The size is set but no pixel array is, as for a picture not yet decoded. Unlike scale zero,
    // this answers 0.
    Ref<Vpicture> p = make<Vpicture>();
    p->width = 2;
    p->height = 2;
    Frame f(4, 4, 0xFF000000u);
    EXPECT_EQ(drawAt(p, f, 0, 0, 4, 4, 0, 0), 0);
    EXPECT_EQ(uint32_t(f.words[0]), 0xFF000000u);
}

// Drawing into a small frame at any position, with any clip, must show exactly the part of what
// the same drawing puts into a large frame around it, and touch nothing else.
struct PlacementCase {
    // Signed, since a picture may start left of or above the frame.
    int32_t x, y;            // picture position in the small frame
    int32_t x0, y0, x1, y1;  // clip in the small frame
    Fixed scale;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << "at " << c.x << "," << c.y << " clip " << c.x0 << "," << c.y0 << "-" << c.x1 << ","
        << c.y1 << " scale " << std::hex << c.scale;
}

class PictureClip : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PictureClip, SmallFrameShowsTheMatchingPartOfALargeOne) {
    const PlacementCase c = GetParam();
    // The margin moves each case well inside the larger frame, which is 8 + 2 * 40 = 88 pixels on
    // a side. Small pixel (x, y) must then equal large pixel (x + 40, y + 40).
    constexpr int32_t kSmall = 8, kMargin = 40;
    Ref<Vpicture> p = numbered(6, 5);
    Frame small(kSmall, kSmall, 0xFF000000u);
    Frame large(kSmall + 2 * kMargin, kSmall + 2 * kMargin, 0xFF000000u);
    drawAt(p, small, c.x0, c.y0, c.x1, c.y1, toFixed(c.x), toFixed(c.y), c.scale, 1);
    // Works in 64 bits and cuts the moved clip to the large frame: -1000000 becomes 0 and 1000000
    // becomes 88. The reference drawing then does not depend on how draw treats a clip outside its
    // frame.
    auto clampTo = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    int32_t lx0 = int32_t(clampTo(int64_t(c.x0) + kMargin, 0, large.width));
    int32_t ly0 = int32_t(clampTo(int64_t(c.y0) + kMargin, 0, large.height));
    int32_t lx1 = int32_t(clampTo(int64_t(c.x1) + kMargin, 0, large.width));
    int32_t ly1 = int32_t(clampTo(int64_t(c.y1) + kMargin, 0, large.height));
    drawAt(p, large, lx0, ly0, lx1, ly1, toFixed(c.x + kMargin), toFixed(c.y + kMargin), c.scale,
           1);
    for (int32_t y = 0; y < kSmall; ++y)
        for (int32_t x = 0; x < kSmall; ++x)
            ASSERT_EQ(small.at(x, y), large.at(x + kMargin, y + kMargin)) << x << "," << y;
}

// The cases cross each edge of the frame, miss it completely at (9, 9) and (-20, -20), and use
// clips far larger than it. In the first, frame pixel (0, 0) lies over source column 2 of row 3,
// so it shows 3 * 6 + 2 + 1 = 21.
INSTANTIATE_TEST_SUITE_P(
    Positions, PictureClip,
    ::testing::Values(PlacementCase{-2, -3, -2, -3, 4, 2, kOne},
                      PlacementCase{5, 6, 5, 6, 11, 11, kOne},
                      PlacementCase{-30, 2, -30, 2, 30, 7, 0x40000},
                      PlacementCase{3, -30, -30, -30, 30, 30, 0x30000},
                      PlacementCase{9, 9, 9, 9, 15, 14, kOne},
                      PlacementCase{-20, -20, -20, -20, -14, -15, kOne},
                      PlacementCase{1, 1, -1000000, -1000000, 1000000, 1000000, 0x4000},
                      PlacementCase{0, 0, INT32_MIN / 2, 0, INT32_MAX / 2, 8, kOne}));

TEST(PictureDraw, UnusableTargetsAreLeftAlone) {
    Ref<Vpicture> p = numbered(2, 2);
    // A 2 x 2 target needs four words. With three, nothing may be written, not even the first
    // pixel, which would otherwise become 1.
    IntArray tooShort(3);
    EXPECT_EQ(p->draw(tooShort, 2, 2, 0, 0, 2, 2, 0, 0, kOne, 0, kOne), 0);
    EXPECT_EQ(tooShort[0], 0);
    EXPECT_EQ(p->draw(IntArray(), 0, 0, 0, 0, 2, 2, 0, 0, kOne, 0, kOne), 0);
    p->drawShadow(tooShort, 2, 2, 0, 0, 2, 2, 0, 0, kOne, 0, kOne);
    EXPECT_EQ(tooShort[0], 0);
}

// Found by fuzzing: at the tiniest scales the slant of each shadow row overflowed its 64-bit
// product (undefined behaviour, reported by the sanitizers). Whatever such a shadow darkens,
// it stays inside the frame.
TEST(PictureShadow, TinyScalesStayDefinedAndInsideTheFrame) {
    for (Fixed scale : {1, 2, 7, 64}) {
        Ref<Vpicture> p = pictureOf(2, 2, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});
        // The ground is at depth 5 and the shadow at 0. That is one step beyond the four depths a
        // shadow reaches, so the colours must stay grey at each scale; what is exercised is the
        // row arithmetic.
        Frame f(96, 80, 0x05000000u | kGrey);
        // Position (48, 40) is the middle of the frame, written out in fixed point.
        p->drawShadow(f.words, 96, 80, 0, 0, 96, 80, 48 << 15, 40 << 15, scale, 0, 128);
        for (int32_t i = 0; i < 96 * 80; ++i)
            EXPECT_EQ(uint32_t(f.words[i]) & 0xFFFFFF, kGrey | 0u) << scale;
    }
}

// Ground is darkened when its depth minus the shadow's is 0 to 4: 13 against 9 still is, 14 is
// not, and neither is ground in front at 8. Darkened words also take over the shadow's depth.
TEST(PictureShadow, DarkensOnlyGroundWithinFourDepthsBehind) {
    struct Case {
        int32_t groundDepth, depth;
        bool darkened;
    } cases[] = {{10, 9, true},  {9, 9, true},   {13, 9, true},
                 {14, 9, false}, {15, 9, false}, {8, 9, false}};
    for (const Case& c : cases) {
        // A shadow is half as high as its picture, so two rows are needed to cover a single target
        // pixel.
        Ref<Vpicture> p = pictureOf(1, 2, {0xFF000000u, 0xFF000000u});
        Frame f(1, 1, uint32_t(c.groundDepth) << 24 | kGrey);
        // Strength 128 brings level 7 down to 7 * 128 >> 15 = 0, the weakest darkening, which
        // leaves three quarters: 0x80 becomes 0x60.
        p->drawShadow(f.words, 1, 1, 0, 0, 1, 1, 0, 0, kOne, c.depth, 128);
        uint32_t want =
            c.darkened ? uint32_t(c.depth) << 24 | 0x606060 : uint32_t(c.groundDepth) << 24 | kGrey;
        EXPECT_EQ(f.at(0, 0), want) << c.groundDepth;
    }
}

// Strength multiplies the pixel's level as opacity does for pictures, and the resulting level
// picks how much of the ground is left. A pixel whose own level is 0 is skipped before that, so it
// does not get the three-quarter darkening of an effective level 0.
TEST(PictureShadow, StrengthScalesTheDarkening) {
    struct Case {
        uint32_t source;
        Fixed strength;
        uint32_t want;
    } cases[] = {
        {0xFF000000u, 128, 0x606060},     // effective level 0: 3/4
        {0xFF000000u, kOne, 0x202020},    // 7: a quarter left
        {0x80000000u, kOne, 0x404040},    // 4: half
        {0xFF000000u, 0x4000, 0x404040},  // 7 at 0.5 is 3: half
        {0x00000000u, kOne, kGrey},       // transparent casts nothing
    };
    for (const Case& c : cases) {
        Ref<Vpicture> p = pictureOf(1, 2, {c.source, c.source});
        // Ground and shadow are both at depth 5, so the depth rule lets each case through and only
        // the strength matters.
        Frame f(1, 1, 5u << 24 | kGrey);
        p->drawShadow(f.words, 1, 1, 0, 0, 1, 1, 0, 0, kOne, 5, c.strength);
        EXPECT_EQ(f.at(0, 0) & kColourMask, c.want) << std::hex << c.source;
    }
}

TEST(PictureShadow, IsHalfAsHighAndSlantsOnePixelPerRow) {
    Ref<Vpicture> p = pictureOf(4, 4, std::vector<uint32_t>(16, 0xFF000000u));
    // Plain grey has 0 in its top byte, so the ground is at depth 0, level with the shadow and
    // within its reach.
    Frame f(24, 24, kGrey);
    p->drawShadow(f.words, 24, 24, 0, 0, 24, 24, toFixed(10), toFixed(10), kOne, 0, 128);
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            // Four picture rows give two shadow rows. The first covers columns 10 to 13, and the
            // second is moved one pixel to the right, to 11 to 14.
            bool shaded = (y == 10 && x >= 10 && x < 14) || (y == 11 && x >= 11 && x < 15);
            ASSERT_EQ(f.at(x, y), shaded ? 0x606060u : kGrey) << x << "," << y;
        }
}

TEST(PictureShadow, NothingWithoutPixelsOrAtScaleZero) {
    Ref<Vpicture> p = pictureOf(2, 2, std::vector<uint32_t>(4, 0xFF000000u));
    Frame f(4, 4, kGrey);
    // Both calls draw into the same frame at the ground's depth, so darkening from either the zero
    // scale or the picture without pixels would show in the check at the end.
    p->drawShadow(f.words, 4, 4, 0, 0, 4, 4, 0, 0, 0, 0, 128);
    Ref<Vpicture> empty = make<Vpicture>();
    empty->width = 2;
    empty->height = 2;
    empty->drawShadow(f.words, 4, 4, 0, 0, 4, 4, 0, 0, kOne, 0, 128);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(uint32_t(f.words[i]), kGrey);
}

class ShadowClip : public ::testing::TestWithParam<PlacementCase> {};

// The caller's clip fixes the slant; the frame's edge only cuts it.
TEST_P(ShadowClip, SmallFrameShowsTheMatchingPartOfALargeOne) {
    // Uses the same two-frame comparison as PictureClip: small pixel (x, y) must equal the large
    // one 40 further right and down.
    const PlacementCase c = GetParam();
    constexpr int32_t kSmall = 8, kMargin = 40;
    Ref<Vpicture> p = numbered(6, 6);
    Frame small(kSmall, kSmall, kGrey);
    Frame large(kSmall + 2 * kMargin, kSmall + 2 * kMargin, kGrey);
    p->drawShadow(small.words, kSmall, kSmall, c.x0, c.y0, c.x1, c.y1, toFixed(c.x), toFixed(c.y),
                  c.scale, 0, kOne);
    // The clip is moved but not cut to the frame, because cutting it would change the slant. New
    // cases should therefore keep clip coordinates between -40 and 48; the widest here, -30 to 40,
    // becomes 10 to 80 of 88.
    p->drawShadow(large.words, large.width, large.height, c.x0 + kMargin, c.y0 + kMargin,
                  c.x1 + kMargin, c.y1 + kMargin, toFixed(c.x + kMargin), toFixed(c.y + kMargin),
                  c.scale, 0, kOne);
    for (int32_t y = 0; y < kSmall; ++y)
        for (int32_t x = 0; x < kSmall; ++x)
            ASSERT_EQ(small.at(x, y), large.at(x + kMargin, y + kMargin)) << x << "," << y;
}

// In each case the clip's left edge differs from the picture's x, for example -6 against -3, so a
// slant that changed when the small frame cuts the clip would move pixels and fail the comparison.
// The scales run from one half (0x4000) to three (0x18000).
INSTANTIATE_TEST_SUITE_P(Positions, ShadowClip,
                         ::testing::Values(PlacementCase{-3, -4, -6, -4, 6, 6, kOne},
                                           PlacementCase{4, 5, 0, 5, 12, 12, kOne},
                                           PlacementCase{-10, -10, -20, -20, 20, 20, 0x10000},
                                           PlacementCase{2, -6, -30, -30, 30, 30, 0x4000},
                                           PlacementCase{6, 6, 2, 2, 40, 40, 0x18000}));
