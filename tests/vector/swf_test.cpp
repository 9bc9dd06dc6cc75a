#include "vector/swf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/stream.h"
#include "tests/vector/swf_writer.h"
#include "vector/edge_word.h"
#include "vector/polygon.h"

namespace {
constexpr int32_t kTwips = 32;  // twips per target pixel in a 1024-twip frame on 32 pixels
constexpr int32_t kFrame = 32 * kTwips;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Centre of pixel (x, y) as Fixed.
Fixed mid(int32_t pixels) {
    return (pixels << 15) + 0x4000;
}

class SwfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("greenhop_vector_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        setBasePath((folder_.string() + "/").c_str());
    }
    void TearDown() override {
        setBasePath("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Writes the file and loads it the way the game does.
    Ref<Vpolyn> load(const std::vector<uint8_t>& bytes, int32_t w = 32, int32_t h = 32,
                     int32_t angle = 0, int32_t colours = 48, int32_t capacity = 12110) {
        EXPECT_TRUE(writeFile(path("shape"), bytes));
        Ref<Vpolyn> p = make<Vpolyn>();
        reader_->load(p, lit("shape"), w, h, capacity, colours, angle);
        return p;
    }

    std::filesystem::path folder_;
    Ref<Vswf> reader_ = make<Vswf>();
};

// Rectangle of pixel corners (x0, y0)-(x1, y1), clockwise on screen with the fill on the right.
void rectangle(ShapeWriter& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t fill) {
    s.moveTo(x0 * kTwips, y0 * kTwips, 0, fill)
        .lineTo((x1 - x0) * kTwips, 0)
        .lineTo(0, (y1 - y0) * kTwips)
        .lineTo((x0 - x1) * kTwips, 0)
        .lineTo(0, (y0 - y1) * kTwips);
}

std::vector<uint8_t> oneShape(ShapeWriter& s) {
    return SwfWriter(kFrame, kFrame).shape(s).end().bytes();
}

// The tables of a finished polygon are consistent and every crossing names a palette colour.
void expectSane(const Ref<Vpolyn>& p) {
    int32_t previous = 0;
    for (int32_t r = 0; r < p->rowCount(); ++r) {
        ASSERT_EQ(p->rowBegin(r), previous) << r;
        ASSERT_LE(p->rowBegin(r), p->rowEnd(r)) << r;
        ASSERT_LE(p->rowEnd(r), p->edgeCapacity()) << r;
        for (int32_t i = p->rowBegin(r); i < p->rowEnd(r); ++i) {
            ASSERT_LT(edgeIndex(p->edgeAt(i)), std::max(p->colorCount(), 1)) << r;
            if (i > p->rowBegin(r)) {
                ASSERT_LE(edgeX(p->edgeAt(i - 1)), edgeX(p->edgeAt(i)));
            }
        }
        previous = p->rowEnd(r);
    }
    ASSERT_LE(p->colorCount(), Vpolyn::kMaxColors);
}

// Paints the polygon at scale 1 over black; a wrong table would read or write out of bounds.
std::vector<int32_t> paint(const Ref<Vpolyn>& p) {
    int32_t w = p->getWidth(), h = p->getHeight();
    p->computeBox(0, 0, kOne);
    IntArray buffer(w * h);
    std::fill(buffer.begin(), buffer.end(), int32_t(0xFF000000u));
    p->paint(buffer, w, h, 0, 0, w, h);
    return std::vector<int32_t>(buffer.begin(), buffer.end());
}
}  // namespace

TEST_F(SwfTest, EndTagOnlyLeavesAnEmptyPolygon) {
    Ref<Vpolyn> p = load(SwfWriter(kFrame, kFrame).end().bytes());
    EXPECT_EQ(p->colorCount(), 1);
    EXPECT_EQ(p->finishEdges(), 0);
    EXPECT_EQ(p->rowEnd(31), 0);
    EXPECT_EQ(p->colorAt(mid(16), mid(16)), 0);
}

TEST_F(SwfTest, SolidRectangleInEveryShapeVersion) {
    struct Case {
        int32_t version;
        uint32_t colour;
        int32_t stored;  // versions 1 and 2 have no alpha
    } cases[] = {
        {1, kRed, 0x00FF0000}, {2, kGreen, 0x0000FF00}, {3, 0x80FF0000u, int32_t(0x80FF0000u)}};
    for (const Case& c : cases) {
        ShapeWriter s(c.version);
        s.solid(c.colour);
        rectangle(s, 8, 4, 24, 20, 1);
        Ref<Vpolyn> p = load(oneShape(s));
        expectSane(p);
        EXPECT_EQ(p->colorCount(), 2);
        EXPECT_EQ(p->finishEdges(), 32);  // two crossings on each of rows 4..19
        for (int32_t r = 0; r < 32; ++r)
            EXPECT_EQ(p->rowEnd(r) - p->rowBegin(r), r >= 4 && r < 20 ? 2 : 0) << r;
        EXPECT_EQ(p->colorAt(mid(8), mid(4)), c.stored);
        EXPECT_EQ(p->colorAt(mid(23), mid(19)), c.stored);
        EXPECT_EQ(p->colorAt(mid(7), mid(10)), 0);
        EXPECT_EQ(p->colorAt(mid(24), mid(10)), 0);
        EXPECT_EQ(p->colorAt(mid(10), mid(20)), 0);
        std::vector<int32_t> out = paint(p);
        EXPECT_EQ(out[10 * 32 + 8], c.stored);
        EXPECT_EQ(out[10 * 32 + 7], int32_t(0xFF000000u));
    }
}

TEST_F(SwfTest, PathWithoutFillsStillAddsCrossingsOfIndexZero) {
    ShapeWriter s(3);
    s.solid(kRed);
    s.moveTo(8 * kTwips, 8 * kTwips, 0, 0).lineTo(0, 8 * kTwips).lineTo(8 * kTwips, 0);
    Ref<Vpolyn> p = load(oneShape(s));
    EXPECT_EQ(p->finishEdges(), 8);
    for (int32_t r = 8; r < 16; ++r) EXPECT_EQ(edgeIndex(p->edgeAt(p->rowBegin(r))), 0);
    EXPECT_EQ(p->colorAt(mid(10), mid(10)), 0);
}

TEST_F(SwfTest, AntiClockwiseOutlineUsesTheLeftFill) {
    ShapeWriter s(2);
    s.solid(kBlue);
    s.moveTo(8 * kTwips, 8 * kTwips, 1, 0)
        .lineTo(0, 8 * kTwips)
        .lineTo(8 * kTwips, 0)
        .lineTo(0, -8 * kTwips)
        .lineTo(-8 * kTwips, 0);
    Ref<Vpolyn> p = load(oneShape(s));
    EXPECT_EQ(p->colorAt(mid(12), mid(12)), 0x000000FF);
    EXPECT_EQ(p->colorAt(mid(17), mid(12)), 0);
}

TEST_F(SwfTest, SharedEdgeSeparatesTwoFills) {
    ShapeWriter s(3);
    s.solid(kRed).solid(kBlue);
    // Square 4..28 split by its diagonal: red below-left, blue above-right.
    s.moveTo(4 * kTwips, 4 * kTwips, 0, 2).lineTo(24 * kTwips, 0).lineTo(0, 24 * kTwips);
    s.moveTo(28 * kTwips, 28 * kTwips, 0, 1).lineTo(-24 * kTwips, 0).lineTo(0, -24 * kTwips);
    s.moveTo(4 * kTwips, 4 * kTwips, 2, 1).lineTo(24 * kTwips, 24 * kTwips);
    Ref<Vpolyn> p = load(oneShape(s));
    expectSane(p);
    EXPECT_EQ(p->colorCount(), 3);
    struct Case {
        int32_t x, y;
        int32_t colour;
    } cases[] = {{20, 8, int32_t(kBlue)},
                 {8, 20, int32_t(kRed)},
                 {27, 5, int32_t(kBlue)},
                 {5, 27, int32_t(kRed)},
                 {2, 16, 0},
                 {30, 16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(p->colorAt(mid(c.x), mid(c.y)), c.colour) << c.x << "," << c.y;
}

TEST_F(SwfTest, GradientAndBitmapFillsDrawNothing) {
    ShapeWriter s(3);
    s.gradient(kRed, kBlue).solid(kGreen).bitmap().line(kRed).line(kBlue);
    rectangle(s, 2, 2, 10, 10, 1);
    rectangle(s, 12, 2, 20, 10, 2);
    rectangle(s, 22, 2, 30, 10, 3);
    Ref<Vpolyn> p = load(oneShape(s));
    expectSane(p);
    EXPECT_EQ(p->colorCount(), 2);
    EXPECT_EQ(p->colorAt(mid(5), mid(5)), 0);
    EXPECT_EQ(p->colorAt(mid(15), mid(5)), int32_t(kGreen));
    EXPECT_EQ(p->colorAt(mid(25), mid(5)), 0);
}

// A second file read by the same reader must not draw with the first file's fill table.
TEST_F(SwfTest, ReusedReaderForgetsTheLastFileStyles) {
    ShapeWriter first(3);
    first.solid(kRed).solid(kGreen);
    rectangle(first, 2, 2, 10, 10, 2);
    load(oneShape(first));
    ShapeWriter second(3);
    second.gradient(kRed, kBlue).gradient(kGreen, kBlue);
    rectangle(second, 2, 2, 10, 10, 2);
    Ref<Vpolyn> p = load(oneShape(second));
    EXPECT_EQ(p->colorCount(), 1);
    EXPECT_EQ(p->colorAt(mid(5), mid(5)), 0);
}

TEST_F(SwfTest, OtherTagsAreSkippedByTheirLength) {
    ShapeWriter s(1);
    s.solid(kRed);
    rectangle(s, 8, 8, 16, 16, 1);
    // Payloads that would read as shape headers if they were not skipped.
    std::vector<uint8_t> decoy = {0xBF, 0x00, 0x85, 0x00, 0x00, 0x00, 0x01, 0x00};
    std::vector<uint8_t> big(300, 0xBF);
    std::vector<uint8_t> bytes = SwfWriter(kFrame, kFrame)
                                     .tag(9, {0x10, 0x20, 0x30})
                                     .tag(77, decoy, true)  // long form for a short body
                                     .tag(26, big)          // long form by size
                                     .shape(s)
                                     .tag(1, {})
                                     .end()
                                     .bytes();
    Ref<Vpolyn> p = load(bytes);
    expectSane(p);
    EXPECT_EQ(p->colorCount(), 2);
    EXPECT_EQ(p->finishEdges(), 16);
    EXPECT_EQ(p->colorAt(mid(12), mid(12)), 0x00FF0000);
}

TEST_F(SwfTest, FrameBitsAreSignExtended) {
    struct Case {
        int32_t bits;
        uint32_t pattern;  // the same pattern for all four fields
        int32_t value;
    } cases[] = {{1, 1, -1},           {0, 0, 0},
                 {5, 0x1F, -1},        {5, 0x0F, 15},
                 {31, 0x7FFFFFFF, -1}, {31, 0x3FFFFFFF, 0x3FFFFFFF},
                 {16, 0x8000, -32768}};
    for (const Case& c : cases) {
        BitWriter w;
        for (char ch : std::string("FWS")) w.u8(uint32_t(ch));
        w.u8(6);
        w.u32(0);
        w.ub(5, uint32_t(c.bits));
        for (int32_t i = 0; i < 4; ++i) w.ub(c.bits, c.pattern);
        w.align();
        w.u16(0);
        w.u16(1);
        w.u16(0);
        load(w.bytes());
        EXPECT_EQ(reader_->frameXmin(), c.value) << c.bits;
        EXPECT_EQ(reader_->frameYmax(), c.value) << c.bits;
    }
}

TEST(SwfGeometry, SegmentDistance) {
    Ref<Vswf> r = make<Vswf>();
    struct Case {
        int32_t px, py, ax, ay, bx, by;
        int32_t distance;
    } cases[] = {
        {0, 0, 0, 0, 10, 0, 0},
        {10, 0, 0, 0, 10, 0, 0},        // P is an end
        {5, 5, 3, 3, 3, 3, INT32_MAX},  // A = B
        {5, 0, 0, 0, 10, 0, 0},
        {5, 3, 0, 0, 10, 0, 9},  // on and beside
        {15, 0, 0, 0, 10, 0, INT32_MAX},
        {-1, 0, 0, 0, 10, 0, INT32_MAX},  // beyond the ends
        {0, 5, 0, 0, 0, 10, 0},
        {2, 2, 0, 0, 4, 4, 0},
        {3, 1, 0, 0, 4, 4, 2},
        // The foot is found with a truncated t, so it can fall a pixel short.
        {7, 0, 0, 0, 10, 0, 1},
        {7, -4, 0, 0, 10, 0, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r->segmentDistance(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.distance)
            << c.px << "," << c.py;
    // Absurd coordinates wrap rather than trap.
    r->segmentDistance(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 65536, -65536);
    r->segmentDistance(1, 2, 0, 0, 65536, 0);
}

TEST_F(SwfTest, CurveIsFlattenedOntoItsRows) {
    // A quarter-circle-like bulge on each side of a square: four quadratic curves around the
    // centre (16, 16) with radius 12 px and controls at the square's corners.
    ShapeWriter s(3);
    s.solid(kRed);
    const int32_t r = 12 * kTwips;
    s.moveTo(16 * kTwips + r, 16 * kTwips, 0, 1)
        .curveTo(0, r, -r, 0)
        .curveTo(-r, 0, 0, -r)
        .curveTo(0, -r, r, 0)
        .curveTo(r, 0, 0, r);
    Ref<Vpolyn> p = load(oneShape(s));
    expectSane(p);
    for (int32_t row = 4; row < 28; ++row) ASSERT_EQ(p->rowEnd(row) - p->rowBegin(row), 2) << row;
    for (int32_t row = 8; row < 24; ++row) {
        // Where the true curve meets the top of the row: along a quarter the point at t is
        // 12 (2t - t^2) from the centre row and 12 (1 - t^2) from the centre column.
        double t = 1.0 - std::sqrt(1.0 - std::abs(row - 16) / 12.0);
        double half = 12.0 * (1.0 - t * t);
        int32_t a = p->edgeAt(p->rowBegin(row)), b = p->edgeAt(p->rowBegin(row) + 1);
        EXPECT_NEAR(edgeX(a) / 16.0, 16.0 - half, 1.0) << row;
        EXPECT_NEAR(edgeX(b) / 16.0, 16.0 + half, 1.0) << row;
        EXPECT_EQ(edgeIndex(a), 1);
        EXPECT_EQ(edgeIndex(b), 0);
    }
    EXPECT_EQ(p->colorAt(mid(16), mid(16)), int32_t(kRed));
    EXPECT_EQ(p->colorAt(mid(6), mid(6)), 0);  // corner of the square, outside the curves
    EXPECT_EQ(p->colorAt(mid(5), mid(16)), int32_t(kRed));
}

TEST_F(SwfTest, ShortCurvesBecomeOneLine) {
    struct Case {
        int32_t startRow, cdy, ady;  // in 1/4 pixel
        int32_t crossings;
    } cases[] = {
        {8, 1, 0, 0},  // ends and control on one row: a horizontal line, nothing
        {8, 1, 4, 1},  // ends on adjacent rows, control on the first: one line, one crossing
        {8, 4, 0, 0},  // back to the first row
    };
    for (const Case& c : cases) {
        ShapeWriter s(3);
        s.solid(kRed);
        s.moveTo(4 * kTwips, c.startRow * kTwips, 0, 1)
            .curveTo(4 * kTwips, c.cdy * kTwips / 4, 4 * kTwips, (c.ady - c.cdy) * kTwips / 4);
        Ref<Vpolyn> p = load(oneShape(s));
        EXPECT_EQ(p->finishEdges(), c.crossings) << c.ady;
        if (c.crossings == 1) {
            int32_t word = p->edgeAt(p->rowBegin(c.startRow));
            EXPECT_EQ(edgeX(word), 4 * 16);  // straight from the start: x = 4 px
            EXPECT_EQ(edgeDx(word), 8 * 16);
        }
    }
}

// With angle 0x2000 (cosine 1 raw unit, sine 32767) a file point (X, Y) from the centre lands
// at about (W/2 - kY, H/2 + kX): a quarter turn about the centre.
TEST_F(SwfTest, AngleTurnsAboutTheCentre) {
    ShapeWriter s(3);
    s.solid(kRed);
    rectangle(s, 22, 14, 26, 18, 1);  // right of the centre
    struct Case {
        int32_t angle;
        int32_t x, y;  // a pixel inside after turning
    } cases[] = {{0, 24, 16}, {0x2000, 15, 24}, {0x4000, 7, 15}, {0x6000, 16, 7}, {0x8000, 24, 16}};
    for (const Case& c : cases) {
        Ref<Vpolyn> p = load(oneShape(s), 32, 32, c.angle);
        expectSane(p);
        EXPECT_EQ(p->colorAt(mid(c.x), mid(c.y)), int32_t(kRed)) << c.angle;
        int32_t inside = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) inside += p->colorAt(mid(x), mid(y)) != 0;
        EXPECT_NEAR(inside, 16, 5) << c.angle;
    }
}

// The wind arrow: 24 x 24 pixels, 48 edge words, 2 colours, turned to each of the 32 directions.
// Its tips reach outside the polygon for most angles.
TEST_F(SwfTest, TurnedArrowStaysInsideItsTables) {
    ShapeWriter s(3);
    s.solid(0xFFFFFFFFu).solid(kRed);  // the second colour does not fit the palette of 2
    const int32_t t = 24;              // twips per pixel of a 24-pixel frame of 576 twips
    s.moveTo(0, 10 * t, 0, 1)
        .lineTo(16 * t, 0)
        .lineTo(0, -6 * t)
        .lineTo(8 * t, 8 * t)
        .lineTo(-8 * t, 8 * t)
        .lineTo(0, -6 * t)
        .lineTo(-16 * t, 0)
        .lineTo(0, -4 * t);
    rectangle(s, 0, 0, 3, 3, 2);
    std::vector<uint8_t> bytes = SwfWriter(24 * t, 24 * t).shape(s).end().bytes();
    for (int32_t a = 0; a < 0x8000; a += 0x400) {
        Ref<Vpolyn> p = load(bytes, 24, 24, a, 2, 48);
        expectSane(p);
        EXPECT_EQ(p->colorCount(), 2);
        int32_t white = 0;
        std::vector<int32_t> out = paint(p);
        for (int32_t v : out) white += v == -1;
        EXPECT_GT(white, 60) << a;
        EXPECT_LT(white, 170) << a;
    }
}

TEST_F(SwfTest, ShapeBeyondTheFrameIsClipped) {
    ShapeWriter s(3);
    s.solid(kGreen);
    s.moveTo(-40 * kTwips, -40 * kTwips, 0, 1)
        .lineTo(200 * kTwips, 0)
        .lineTo(0, 100 * kTwips)
        .lineTo(-200 * kTwips, 0)
        .lineTo(0, -100 * kTwips);
    // A curve that leaves far to the right and below and comes back in at the left.
    s.moveTo(2000 * kTwips, 0, 0, 1)
        .curveTo(-900 * kTwips, 2000 * kTwips, -1100 * kTwips, -1990 * kTwips);
    Ref<Vpolyn> p = load(oneShape(s));
    expectSane(p);
    std::vector<int32_t> out = paint(p);
    for (int32_t v : out) EXPECT_EQ(v, int32_t(kGreen));
}

TEST_F(SwfTest, MissingFileSaysSoAndLeavesTheTargetEmpty) {
    Ref<Vpolyn> p = make<Vpolyn>();
    ::testing::internal::CaptureStdout();
    reader_->load(p, lit("no such shape"), 24, 24, 48, 2, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not open \n");
    EXPECT_EQ(p->rowCount(), 24);
    EXPECT_EQ(p->colorCount(), 1);
    EXPECT_EQ(p->finishEdges(), 0);
    EXPECT_EQ(reader_->open(lit("no such shape"), 0), 0);
}

namespace {
std::vector<uint8_t> richFile() {
    ShapeWriter a(1);
    a.solid(kRed).solid(kBlue);
    rectangle(a, 2, 2, 14, 14, 1);
    a.moveTo(16 * kTwips, 2 * kTwips, 0, 2)
        .curveTo(12 * kTwips, 0, 0, 12 * kTwips)
        .lineTo(-12 * kTwips, -12 * kTwips);
    ShapeWriter b(3);
    b.gradient(kRed, kGreen).solid(kGreen).line(kBlue);
    rectangle(b, 4, 18, 28, 30, 2);
    return SwfWriter(kFrame, kFrame)
        .tag(9, {1, 2, 3})
        .shape(a)
        .tag(43, std::vector<uint8_t>(70, 7))
        .shape(b)
        .end()
        .bytes();
}

void expectFinishes(const std::function<void()>& work, int32_t milliseconds) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Generous: a loop that cannot end would take forever, not a few times longer.
    EXPECT_LT(took.count(), milliseconds);
}
}  // namespace

TEST_F(SwfTest, EveryTruncationOfAFileLoadsWhatItHas) {
    std::vector<uint8_t> whole = richFile();
    Ref<Vpolyn> complete = load(whole);
    int32_t all = complete->finishEdges();
    EXPECT_GT(all, 40);
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(n));
        Ref<Vpolyn> p = load(part);
        expectSane(p);
        EXPECT_LE(p->finishEdges(), all) << n;
        paint(p);
    }
}

TEST_F(SwfTest, DamagedHeadersAndCountsEndTheRead) {
    std::vector<std::vector<uint8_t>> files;
    // A tag that claims 4 GiB.
    files.push_back(
        SwfWriter(kFrame, kFrame).raw({0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}).bytes());
    // A shape with 65535 fill styles, cut short.
    files.push_back(SwfWriter(kFrame, kFrame)
                        .raw({0xBF, 0x00, 0x00, 0x01, 0x00, 0x00, 1, 0, 0x00, 0xFF, 0xFF, 0xFF})
                        .bytes());
    // A shape whose records never end: all-ones bits to the end of the file.
    files.push_back(SwfWriter(kFrame, kFrame)
                        .raw({0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0x00, 0x00, 0x00, 0x11})
                        .raw(std::vector<uint8_t>(200, 0xFF))
                        .bytes());
    // Bad bit counts: 15 fill index bits pointing far past the table, 31-bit moves and edges.
    {
        ShapeWriter s(3);
        s.solid(kRed);
        BitWriter& r = s.records();
        r.ub(1, 0);
        r.ub(5, 1 | 2 | 4);
        r.ub(5, 31);
        r.sb(31, INT32_MAX >> 1);
        r.sb(31, -(INT32_MAX >> 1));
        r.ub(1, 1);  // fill 0 and fill 1: one bit each
        r.ub(1, 0);
        for (int32_t i = 0; i < 6; ++i) {
            r.ub(2, 3);
            r.ub(4, 15);
            r.ub(1, 1);
            r.sb(17, i % 2 ? -65536 : 65535);
            r.sb(17, i % 3 ? 65535 : -65536);
            r.ub(2, 2);
            r.ub(4, 15);
            for (int32_t k = 0; k < 4; ++k) r.sb(17, k % 2 ? 65535 : -65536);
        }
        files.push_back(oneShape(s));
    }
    // Frame of zero and of negative width.
    files.push_back(SwfWriter(0, 0).end().bytes());
    {
        ShapeWriter s(3);
        s.solid(kRed);
        rectangle(s, 2, 2, 10, 10, 1);
        SwfWriter w(-kFrame, kFrame);
        files.push_back(w.shape(s).end().bytes());
    }
    for (size_t i = 0; i < files.size(); ++i) {
        expectFinishes(
            [&] {
                Ref<Vpolyn> p = load(files[i]);
                expectSane(p);
                paint(p);
            },
            5000);
    }
}

// Random bytes after a valid header and random damage to a valid file: every load ends, the
// tables stay consistent and painting stays inside the buffer.
TEST_F(SwfTest, RandomDamageNeverBreaksTheTables) {
    std::mt19937 random(2024);
    std::vector<uint8_t> whole = richFile();
    for (int32_t n = 0; n < 400; ++n) {
        std::vector<uint8_t> bytes;
        if (n % 2 == 0) {
            bytes = SwfWriter(kFrame, kFrame).bytes();
            size_t extra = random() % 400;
            for (size_t i = 0; i < extra; ++i) bytes.push_back(uint8_t(random()));
        } else {
            bytes = whole;
            for (int32_t k = 0, hits = 1 + int32_t(random() % 6); k < hits; ++k)
                bytes[random() % bytes.size()] = uint8_t(random());
        }
        expectFinishes(
            [&] {
                Ref<Vpolyn> p = load(bytes, 32, 32, int32_t(random() % 0x8000), 4, 48);
                expectSane(p);
                paint(p);
            },
            5000);
    }
}

#ifdef GREENHOP_DATA_TOOL
namespace {
// Runs the inspector; returns its exit status and standard output.
int runTool(const std::string& arguments, std::string& output) {
    std::string command = std::string(GREENHOP_DATA_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char chunk[256];
    output.clear();
    while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST_F(SwfTest, InspectorPaintsAFileAndRefusesBadOnes) {
    ShapeWriter s(3);
    s.solid(kRed);
    rectangle(s, 8, 8, 24, 24, 1);
    ASSERT_TRUE(writeFile(path("square.swf"), oneShape(s)));
    std::string out;
    EXPECT_EQ(runTool("swf " + path("square.swf") + " 32 32 0 " + path("square.png"), out), 0);
    EXPECT_EQ(out, "colours 2 edges 32\n");
    EXPECT_TRUE(std::filesystem::file_size(path("square.png")) > 0);

    EXPECT_EQ(runTool("swf " + path("missing.swf") + " 32 32 0 " + path("x.png"), out), 1);
    EXPECT_NE(out.find("missing.swf"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    ASSERT_TRUE(writeFile(path("text.swf"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l'}));
    EXPECT_EQ(runTool("swf " + path("text.swf") + " 32 32 0 " + path("x.png"), out), 1);
    EXPECT_NE(out.find("text.swf"), std::string::npos);
    EXPECT_EQ(runTool("swf " + path("square.swf") + " 9999 32 0 " + path("x.png"), out), 2);
}
#endif
