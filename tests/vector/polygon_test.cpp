#include "vector/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "tests/vector/reference_region.h"
#include "vector/edge_word.h"

namespace {
constexpr int32_t kRed = int32_t(0xFFFF0000u);
constexpr int32_t kGreen = int32_t(0xFF00FF00u);
constexpr int32_t kBlue = int32_t(0xFF0000FFu);
constexpr int32_t kBlack = int32_t(0xFF000000u);

Fixed px(int32_t pixels) {
    return pixels << 15;
}

Ref<Vpolyn> polygon(int32_t w, int32_t h, int32_t capacity = 64, int32_t colours = 8) {
    Ref<Vpolyn> p = make<Vpolyn>();
    p->setup(w, h, capacity, colours);
    return p;
}

std::vector<int32_t> rowWords(const Ref<Vpolyn>& p, int32_t row) {
    std::vector<int32_t> words;
    for (int32_t i = p->rowBegin(row); i < p->rowEnd(row); ++i) words.push_back(p->edgeAt(i));
    return words;
}

// Adds the rectangle [x0, x1) x [y0, y1) (pixels) of the given index, drawn clockwise on screen,
// so its inside is on the right of travel (fill 1).
void addRectangle(const Ref<Vpolyn>& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  int32_t index) {
    p->addLine(px(x1), px(y0), px(x1), px(y1), 0, index);  // right side, downwards
    p->addLine(px(x0), px(y1), px(x0), px(y0), 0, index);  // left side, upwards
}

// Paints the finished polygon at the given scale into a buffer of `background` pixels.
std::vector<int32_t> paintAt(const Ref<Vpolyn>& p, int32_t bw, int32_t bh, Fixed scale,
                             int32_t background = kBlack) {
    p->computeBox(0, 0, scale);
    IntArray buffer(bw * bh);
    std::fill(buffer.begin(), buffer.end(), background);
    p->paint(buffer, bw, bh, 0, 0, bw, bh);
    return std::vector<int32_t>(buffer.begin(), buffer.end());
}

int32_t channel(int32_t pixel, int32_t shift) {
    return (pixel >> shift) & 0xFF;
}
}  // namespace

TEST(EdgeWord, FieldsRoundTrip) {
    struct Case {
        int32_t x, index, dx;
    } cases[] = {{0, 0, 0},     {8191, 63, 4095}, {8191, 63, -4096}, {1234, 5, -1},
                 {0, 1, -4096}, {16, 0, 4095},    {4096, 32, 17}};
    for (const Case& c : cases) {
        int32_t word = edgeWord(c.x, c.index, c.dx);
        EXPECT_EQ(edgeX(word), c.x);
        EXPECT_EQ(edgeIndex(word), c.index);
        EXPECT_EQ(edgeDx(word), c.dx);
    }
}

TEST(PolygonEdges, LineAddsOneCrossingPerRowItPasses) {
    struct Case {
        Fixed y0, y1;
        std::vector<int32_t> rows;
    } cases[] = {
        {px(3), px(5), {3, 4}},                // rows 3 and 4 only
        {px(5), px(3), {3, 4}},                // upwards: the same rows
        {px(3) + 0x7FFF, px(3), {}},           // horizontal within one row
        {px(2) + 0x4000, px(3) + 0x100, {2}},  // fractional ends
        {px(-4), px(2), {0, 1}},               // clipped at the top
        {px(7), px(12), {7}},                  // clipped at the bottom
        {px(-9), px(-1), {}},                  // wholly above
    };
    for (const Case& c : cases) {
        Ref<Vpolyn> p = polygon(16, 8);
        p->addLine(px(4), c.y0, px(4), c.y1, 1, 2);
        EXPECT_EQ(p->finishEdges(), int32_t(c.rows.size()));
        for (int32_t r = 0; r < 8; ++r) {
            bool expected = std::count(c.rows.begin(), c.rows.end(), r) > 0;
            EXPECT_EQ(p->rowEnd(r) - p->rowBegin(r), expected ? 1 : 0) << r;
        }
    }
}

TEST(PolygonEdges, DirectionChoosesTheFillOnTheRight) {
    Ref<Vpolyn> down = polygon(16, 4);
    down->addLine(px(4), px(0), px(4), px(2), 5, 6);  // left of downward travel is screen right
    down->finishEdges();
    EXPECT_EQ(edgeIndex(down->edgeAt(0)), 5);

    Ref<Vpolyn> up = polygon(16, 4);
    up->addLine(px(4), px(2), px(4), px(0), 5, 6);
    up->finishEdges();
    EXPECT_EQ(edgeIndex(up->edgeAt(0)), 6);
}

TEST(PolygonEdges, SlopeIsSpreadOverTheRows) {
    Ref<Vpolyn> p = polygon(64, 8);
    p->addLine(px(2), px(0), px(10), px(4), 1, 0);  // 8 px over 4 rows: 32 sixteenths a row
    p->finishEdges();
    for (int32_t r = 0; r < 4; ++r) {
        ASSERT_EQ(p->rowEnd(r) - p->rowBegin(r), 1);
        int32_t word = p->edgeAt(p->rowBegin(r));
        EXPECT_EQ(edgeX(word), 32 + 32 * r);
        EXPECT_EQ(edgeDx(word), 32);
    }
}

TEST(PolygonEdges, EqualXOrdersFirstRowCrossingsBeforeLargerChanges) {
    Ref<Vpolyn> p = polygon(64, 4);
    p->addEdge(100, 1, 110, 0, 1, false);  // dx 10
    p->addEdge(100, 1, 105, 0, 2, true);   // first row, dx 5: goes before the dx 10 one
    p->addEdge(100, 1, 120, 0, 3, true);   // first row, dx 20: after the smaller ones
    p->addEdge(100, 1, 90, 0, 4, false);   // not first: after all equal ones
    p->addEdge(50, 1, 50, 0, 5, false);
    p->finishEdges();
    std::vector<int32_t> indices;
    for (int32_t w : rowWords(p, 1)) indices.push_back(edgeIndex(w));
    EXPECT_EQ(indices, (std::vector<int32_t>{5, 2, 1, 3, 4}));
}

// Crossings added in any order of rows, past the starting capacity, end up exactly as a plain
// per-row sorted list with the same ordering rule.
TEST(PolygonEdges, GapBufferMatchesSortedRowsWhileGrowing) {
    constexpr int32_t kRows = 40;
    struct Crossing {
        int32_t x, dx, index;
    };
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        Ref<Vpolyn> p = polygon(512, kRows, 5);
        std::vector<std::vector<Crossing>> model(kRows);
        int32_t added = 0;
        int32_t row = 0;
        for (int32_t n = 0; n < 5000; ++n) {
            // Mostly runs down the rows like a boundary, sometimes a jump anywhere.
            row = random() % 4 == 0 ? int32_t(random() % kRows) : (row + 1) % kRows;
            int32_t x = int32_t(random() % 64) * 16;
            int32_t next = x + int32_t(random() % 9) - 4;
            next = std::clamp(next, 0, 8191);
            bool first = random() % 2 == 0;
            int32_t index = 1 + int32_t(random() % 7);
            p->addEdge(x, row, next, 0, index, first);
            int32_t dx = next - x;
            auto& list = model[size_t(row)];
            size_t at = 0;
            while (at < list.size() &&
                   (x > list[at].x || (x == list[at].x && !(first && dx < list[at].dx))))
                ++at;
            list.insert(list.begin() + long(at), Crossing{x, dx, index});
            ++added;
        }
        EXPECT_EQ(p->finishEdges(), added);
        EXPECT_EQ((p->edgeCapacity() - 5) % Vpolyn::kEdgeGrowth, 0);
        EXPECT_GE(p->edgeCapacity(), added);
        for (int32_t r = 0; r < kRows; ++r) {
            std::vector<int32_t> words = rowWords(p, r);
            ASSERT_EQ(words.size(), model[size_t(r)].size()) << r;
            for (size_t i = 0; i < words.size(); ++i) {
                EXPECT_EQ(edgeX(words[i]), model[size_t(r)][i].x);
                EXPECT_EQ(edgeDx(words[i]), model[size_t(r)][i].dx);
                EXPECT_EQ(edgeIndex(words[i]), model[size_t(r)][i].index);
            }
        }
        EXPECT_EQ(p->rowEnd(kRows - 1), added);
    }
}

// The gap sitting behind the last row must not leave free words in that row.
TEST(PolygonEdges, FinishingWithTheGapAfterTheLastRowKeepsRowsExact) {
    Ref<Vpolyn> empty = polygon(16, 4, 100);
    EXPECT_EQ(empty->finishEdges(), 0);
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(empty->rowEnd(r) - empty->rowBegin(r), 0) << r;

    Ref<Vpolyn> p = polygon(16, 4, 100);
    p->addEdge(16, 1, 16, 0, 1, true);
    p->addEdge(32, 3, 32, 0, 2, true);  // last row: the gap ends up behind it
    EXPECT_EQ(p->finishEdges(), 2);
    EXPECT_EQ(p->rowEnd(3), 2);
    EXPECT_EQ(rowWords(p, 3).size(), 1u);
    EXPECT_EQ(p->finishEdges(), 2);  // finishing again changes nothing
    EXPECT_EQ(p->rowEnd(3), 2);
}

TEST(PolygonEdges, OutOfRangeInputIsClippedToTheWordFields) {
    Ref<Vpolyn> p = polygon(512, 8);
    p->addLine(px(-30), px(0), px(-20), px(1), 1, 0);  // left of the polygon: x 0
    p->addLine(px(600), px(1), px(700), px(2), 2, 0);  // beyond 8191 sixteenths
    p->addLine(px(0), px(2), px(500), px(3), 3, 0);    // 8000 sixteenths within one row
    p->addLine(px(500), px(3), px(0), px(4), 4, 0);
    p->addEdge(10, 4, 10, 0, 99, true);  // index beyond the field
    p->addEdge(10, -1, 10, 0, 1, true);  // rows outside are dropped
    p->addEdge(10, 8, 10, 0, 1, true);
    p->addLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 2);  // every row, far outside
    p->finishEdges();
    struct Expect {
        int32_t row, x, dx, index;
    } expects[] = {{0, 0, 0, 1}, {1, 8191, 0, 2}, {2, 0, 4095, 3}, {3, 8000, -4096, 4}};
    for (const Expect& e : expects) {
        std::vector<int32_t> words = rowWords(p, e.row);
        EXPECT_EQ(std::count(words.begin(), words.end(), edgeWord(e.x, e.index, e.dx)), 1) << e.row;
    }
    std::vector<int32_t> row4 = rowWords(p, 4);
    EXPECT_EQ(std::count_if(row4.begin(), row4.end(), [](int32_t w) { return edgeIndex(w) == 0; }),
              1);
    EXPECT_EQ(p->rowEnd(7) - p->rowBegin(7), 1);  // only the far line reaches row 7
}

TEST(PolygonEdges, BufferStopsGrowingAtItsLimit) {
    Ref<Vpolyn> p = polygon(512, 512, 16);
    for (int32_t n = 0; n < 200; ++n) p->addLine(px(n % 500), px(0), px(n % 500), px(512), 1, 0);
    EXPECT_FALSE(p->acceptsEdges());
    EXPECT_LE(p->edgeCapacity(), Vpolyn::kMaxEdgeWords);
    EXPECT_GT(p->edgeCapacity() + Vpolyn::kEdgeGrowth, Vpolyn::kMaxEdgeWords);
    EXPECT_EQ(p->finishEdges(), p->edgeCapacity());  // every word in use
    for (int32_t r = 0; r < 512; ++r) {
        ASSERT_LE(p->rowBegin(r), p->rowEnd(r));
        ASSERT_LE(p->rowEnd(r), p->edgeCapacity());
    }
}

TEST(PolygonEdges, CrossingsAfterFinishingAreIgnoredUntilTheNextSetup) {
    Ref<Vpolyn> p = polygon(32, 4);
    addRectangle(p, 4, 0, 8, 4, 1);
    EXPECT_EQ(p->finishEdges(), 8);
    p->addLine(px(10), px(0), px(10), px(4), 1, 0);
    EXPECT_EQ(p->finishEdges(), 8);

    p->setup(16, 2, 64, 4);  // smaller: the tables are reused
    addRectangle(p, 1, 0, 3, 2, 1);
    EXPECT_EQ(p->finishEdges(), 4);
    EXPECT_EQ(p->rowCount(), 2);
    p->setup(32, 8, 64, 4);  // larger than before: new tables
    addRectangle(p, 1, 0, 3, 8, 1);
    EXPECT_EQ(p->finishEdges(), 16);
    EXPECT_EQ(p->colorAt(px(2), px(7)), 0);  // palette entry 1 was not set
}

TEST(PolygonColors, AddColorFindsOrAppendsAndRefusesWhenFull) {
    Ref<Vpolyn> p = polygon(8, 8, 16, 3);
    EXPECT_EQ(p->addColor(0), 0);
    EXPECT_EQ(p->addColor(kRed), 1);
    EXPECT_EQ(p->addColor(kGreen), 2);
    EXPECT_EQ(p->addColor(kRed), 1);
    EXPECT_EQ(p->addColor(kBlue), 0);  // palette of 3 is full
    EXPECT_EQ(p->colorCount(), 3);
    EXPECT_EQ(p->addColor(0), 0);

    Ref<Vpolyn> big = polygon(8, 8, 16, 1000);  // the index field holds 64 colours
    for (int32_t c = 1; c < 100; ++c) {
        int32_t index = big->addColor(c);
        EXPECT_EQ(index, c < Vpolyn::kMaxColors ? c : 0);
    }
}

TEST(PolygonColors, ColorAtOutsideIsPaletteZero) {
    Ref<Vpolyn> p = polygon(16, 16);
    int32_t red = p->addColor(kRed);
    addRectangle(p, 0, 0, 16, 16, red);
    p->finishEdges();
    EXPECT_EQ(p->colorAt(px(8), px(8)), kRed);
    std::vector<std::pair<Fixed, Fixed>> outside = {{-1, 0},     {0, -1},        {px(16), 0},
                                                    {0, px(16)}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (auto [x, y] : outside) EXPECT_EQ(p->colorAt(x, y), 0) << x << "," << y;
    p->setColor(0, kBlue);
    EXPECT_EQ(p->colorAt(px(20), px(8)), kBlue);
}

namespace {
Ref<Vpolyn> shapes() {
    Ref<Vpolyn> p = polygon(128, 64, 32, 8);
    int32_t a = p->addColor(kRed), b = p->addColor(kGreen), c = p->addColor(kBlue);
    addRectangle(p, 2, 2, 30, 60, a);
    // A triangle with slanted sides, and a diamond touching the rectangle's row span.
    p->addLine(px(40), px(4), px(70), px(50), 0, b);
    p->addLine(px(70), px(50), px(35), px(50), 0, b);
    p->addLine(px(35), px(50), px(40), px(4), 0, b);
    p->addLine(px(100), px(10), px(120), px(30), 0, c);
    p->addLine(px(120), px(30), px(100), px(50), 0, c);
    p->addLine(px(100), px(50), px(80), px(30), 0, c);
    p->addLine(px(80), px(30), px(100), px(10), 0, c);
    p->finishEdges();
    return p;
}
}  // namespace

TEST(PolygonRegions, KnownPoints) {
    Ref<Vpolyn> p = shapes();
    struct Case {
        Fixed x, y;
        int32_t index;
    } cases[] = {
        {px(10), px(10), 1},  {px(1), px(10), 0},      {px(31), px(10), 0},
        {px(50), px(40), 2},  {px(45), px(5), 0},      {px(100), px(30), 3},
        {px(127), px(30), 0}, {px(10), px(1), 0},      {px(10), px(63), 0},   // empty rows
        {px(10), px(-3), 0},  {px(10), px(64), 0},     {px(125), px(20), 0},  // right of all
        {px(2), px(20), 1},   {px(30) - 1, px(20), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->regionAt(c.x, c.y), c.index) << (c.x >> 15) << "," << (c.y >> 15);
        EXPECT_EQ(p->lookupRegion(c.x, c.y), c.index);
    }
}

namespace {
// Boundaries that cross one another inside a row, as they do near the corners of a course's
// shapes: a long slant entering left of a steep edge and leaving right of it.
Ref<Vpolyn> crossingRows() {
    Ref<Vpolyn> p = polygon(64, 4, 32, 8);
    p->addColor(kRed);
    p->addColor(kGreen);
    p->addColor(kBlue);
    // Row 1: a slant from 4 to 44 px (region 1 on its right), a steep edge at 10 px (region 2)
    // and the row's end at 50 px.
    p->addEdge(4 * 16, 1, 44 * 16, 0, 1, true);
    p->addEdge(10 * 16, 1, 10 * 16, 0, 2, true);
    p->addEdge(50 * 16, 1, 50 * 16, 0, 0, true);
    // Row 2: one crossing, leaning right from 20 to 30 px.
    p->addEdge(20 * 16, 2, 30 * 16, 0, 3, true);
    // Row 3: the same crossings as row 1 with the slant leaning the other way.
    p->addEdge(6 * 16, 3, 6 * 16, 0, 2, true);
    p->addEdge(8 * 16, 3, 0, 0, 1, true);
    p->addEdge(50 * 16, 3, 50 * 16, 0, 0, true);
    p->finishEdges();
    return p;
}

// A star drawn as one closed line through five points, so its sides cross, and rectangles that
// overlap it.
Ref<Vpolyn> star() {
    Ref<Vpolyn> p = polygon(128, 128, 64, 8);
    int32_t a = p->addColor(kRed), b = p->addColor(kGreen), c = p->addColor(kBlue);
    const int32_t points[][2] = {{64, 4}, {100, 120}, {6, 44}, {122, 44}, {28, 120}};
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t* from = points[k];
        const int32_t* to = points[(k + 1) % 5];
        p->addLine(px(from[0]) + 0x1234, px(from[1]), px(to[0]) + 0x1234, px(to[1]), a, b);
    }
    addRectangle(p, 10, 30, 70, 60, c);
    addRectangle(p, 50, 70, 120, 90, b);
    p->finishEdges();
    return p;
}
}  // namespace

// A point's region is that of a scan from its row's start, whatever was looked up before: on a
// fresh polygon, after a lookup at the row's left end and after one at its right end.
TEST(PolygonRegions, AnswersDoNotDependOnEarlierLookups) {
    const Fixed bottom = 0x7FFF;  // the lowest point of a row
    struct Case {
        Fixed x, y;
        int32_t index;
    } cases[] = {
        {px(20), px(1) + bottom, 0},  // left of the slant's boundary at this height
        {px(20), px(1), 2},           // right of both at the row's top
        {px(8), px(1), 1},            // right of the slant, left of the steep edge
        {px(30), px(1) + bottom, 0}, {px(46), px(1) + bottom, 2},  // past the slant's end
        {px(60), px(1), 0},                                        // right of the row's end
        {px(25), px(2), 3},           // right of the lone crossing's boundary
        {px(25), px(2) + bottom, 0},  // left of it, lower down
        {px(40), px(2), 0},           // wholly right of a lone crossing
        {px(7), px(3), 2},            // right of the steep edge, left of the slant
        {px(7), px(3) + bottom, 1},  {px(2), px(3) + bottom, 0},
    };
    for (const Case& c : cases) {
        for (Fixed before : {Fixed(-1), Fixed(0), px(64) - 1}) {
            Ref<Vpolyn> p = crossingRows();
            if (before >= 0) p->lookupRegion(before, c.y);
            EXPECT_EQ(p->lookupRegion(c.x, c.y), c.index)
                << (c.x >> 11) << "/16 px, row " << (c.y >> 15) << " + " << (c.y & 0x7FFF)
                << (before < 0    ? ", fresh"
                    : before == 0 ? ", after the left end"
                                  : ", after the right end");
            EXPECT_EQ(c.index, referenceRegion(*p, c.x, c.y));
        }
    }
}

// The row cursors and the one-span cache never change an answer: walks along rows, back and
// forth and at random give what a fresh scan of the row gives, also where boundaries cross.
TEST(PolygonRegions, CursorsAndCacheAgreeWithAFreshScan) {
    for (Ref<Vpolyn> p : {shapes(), star(), crossingRows()}) {
        Fixed w = px(p->width), h = px(p->height);
        std::mt19937 random(7);
        auto check = [&](Fixed x, Fixed y) {
            int32_t expected = referenceRegion(*p, x, y);
            ASSERT_EQ(p->lookupRegion(x, y), expected) << x << "," << y;
            if (p->cacheHit(x, y)) {
                ASSERT_EQ(p->cachedIndex(), expected);
            }
        };
        for (Fixed y = 0; y < h; y += 0x3001)
            for (Fixed x = 0; x < w; x += 0x1234) check(x, y);
        for (Fixed y = h - 1; y >= 0; y -= 0x2777)
            for (Fixed x = w - 1; x >= 0; x -= 0x1777) check(x, y);
        for (int32_t n = 0; n < 40000; ++n) {
            // Mostly near the previous point, as the renderer and the ball ask.
            Fixed y = Fixed(random() % uint32_t(h));
            check(Fixed(random() % uint32_t(w)), y);
            check(Fixed(random() % uint32_t(w)), y);
            check(0, y);
            check(w - 1, y);
        }
    }
}

TEST(PolygonRegions, NotSetUpOrStillFillingIsRegionZero) {
    Ref<Vpolyn> fresh = make<Vpolyn>();
    EXPECT_EQ(fresh->regionAt(px(1), px(1)), 0);
    EXPECT_EQ(fresh->colorAt(px(1), px(1)), 0);
    Ref<Vpolyn> filling = polygon(16, 16);
    addRectangle(filling, 0, 0, 16, 16, 1);
    EXPECT_EQ(filling->regionAt(px(8), px(8)), 0);
}

TEST(PolygonPaint, VerticalEdgeSharesThePixelByCoverage) {
    struct Case {
        int32_t edge;  // sixteenths
        int32_t pixel10;
    } cases[] = {
        {164, int32_t(0xFF3F00BFu)},  // 10.25 px: 25 % left (red), 75 % right (blue)
        {168, int32_t(0xFF7F007Fu)},  // 10.5 px: half and half
        {160, kBlue},                 // 10.0 px: pixel 10 is wholly right of the edge
        {175, int32_t(0xFFEF000Fu)},  // 10.9375 px
    };
    for (const Case& c : cases) {
        Ref<Vpolyn> p = polygon(32, 2);
        int32_t red = p->addColor(kRed), blue = p->addColor(kBlue);
        for (int32_t row = 0; row < 2; ++row) {
            p->addEdge(0, row, 0, 0, red, true);
            p->addEdge(c.edge, row, c.edge, 0, blue, true);
            p->addEdge(320, row, 320, 0, 0, true);
        }
        p->finishEdges();
        std::vector<int32_t> out = paintAt(p, 32, 2, kOne);
        EXPECT_EQ(out[9], kRed);
        EXPECT_EQ(out[10], c.pixel10) << c.edge;
        EXPECT_EQ(out[11], kBlue);
        EXPECT_EQ(out[20], kBlack);  // right of the last crossing the buffer is left alone
        EXPECT_EQ(out[32 + 10], c.pixel10);
    }
}

// Over every slope, the left colour's shares of the pixels an edge passes add up to the area left
// of the edge, and every pixel stays a valid blend.
TEST(PolygonPaint, SlantedEdgeCoverageAddsUpToTheArea) {
    for (int32_t start = 0; start < 48; start += 5) {
        for (int32_t dx : {0, 3, 16, 24, 40, 100, -7, -33}) {
            Ref<Vpolyn> p = polygon(64, 1);
            int32_t white = p->addColor(int32_t(0xFFFFFFFFu));
            int32_t x = 160 + start;
            p->addEdge(0, 0, 0, 0, white, true);
            p->addEdge(x, 0, x + dx, 0, 0, true);  // white left of the edge, transparent right
            p->finishEdges();
            std::vector<int32_t> out = paintAt(p, 64, 1, kOne, kBlack);
            int32_t total = 0;
            for (int32_t v : out) {
                ASSERT_EQ(channel(v, 16), channel(v, 0));
                ASSERT_EQ(uint32_t(v) >> 24, 0xFFu);
                total += channel(v, 8);
            }
            // Area left of the edge in 1/255 units: x + dx / 2 sixteenths.
            double area = (x + dx / 2.0) / 16.0 * 255.0;
            EXPECT_NEAR(total, area, 1.0 + 0.01 * area) << x << " " << dx;
        }
    }
}

TEST(PolygonPaint, TransparentRegionsBlendAgainstTheBuffer) {
    Ref<Vpolyn> p = polygon(16, 1);
    int32_t red = p->addColor(kRed);
    p->addEdge(64 + 8, 0, 64 + 8, 0, red, true);  // 4.5 px
    p->addEdge(160, 0, 160, 0, 0, true);          // 10 px
    p->finishEdges();
    std::vector<int32_t> out = paintAt(p, 16, 1, kOne, kGreen);
    EXPECT_EQ(out[3], kGreen);
    EXPECT_EQ(out[4], int32_t(0xFF7F7F00u));  // half red over the green that was there
    EXPECT_EQ(out[5], kRed);
    EXPECT_EQ(out[9], kRed);
    EXPECT_EQ(out[10], kGreen);
}

namespace {
// Every source pixel in its own region: row r, column k has index 1 + (k + r) % 7.
Ref<Vpolyn> checkerboard(int32_t w, int32_t h) {
    Ref<Vpolyn> p = polygon(w, h, 64, 8);
    for (int32_t i = 1; i < 8; ++i) p->setColor(i, int32_t(0xFF000000u | uint32_t(i * 0x111111)));
    for (int32_t r = 0; r < h; ++r)
        for (int32_t k = 0; k < w; ++k) p->addEdge(k * 16, r, k * 16, 0, 1 + (k + r) % 7, true);
    p->finishEdges();
    return p;
}
int32_t checkerColor(int32_t k, int32_t r) {
    return int32_t(0xFF000000u | uint32_t((1 + (k + r) % 7) * 0x111111));
}
}  // namespace

TEST(PolygonPaint, ScaleSamplesTheSourceGrid) {
    Ref<Vpolyn> p = checkerboard(24, 24);
    std::vector<int32_t> one = paintAt(p, 24, 24, kOne);
    std::vector<int32_t> half = paintAt(p, 24, 24, 0x4000);
    std::vector<int32_t> twice = paintAt(p, 24, 24, 0x10000);
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            ASSERT_EQ(one[size_t(y * 24 + x)], checkerColor(x, y));
            // At 0.5 every second source pixel and row; outside the 12 x 12 box nothing.
            int32_t expectHalf = x < 12 && y < 12 ? checkerColor(2 * x, 2 * y) : kBlack;
            ASSERT_EQ(half[size_t(y * 24 + x)], expectHalf) << x << "," << y;
            ASSERT_EQ(twice[size_t(y * 24 + x)], checkerColor(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST(PolygonPaint, RectangleBeyondTheBufferAndBoxIsClipped) {
    Ref<Vpolyn> p = polygon(16, 16);
    int32_t red = p->addColor(kRed);
    addRectangle(p, 0, 0, 16, 16, red);
    p->finishEdges();
    p->computeBox(px(4), px(4), kOne);  // box (4, 4)-(20, 20) in a 12 x 12 buffer
    IntArray buffer(12 * 12 + 12);      // one guard row the paint must not reach
    std::fill(buffer.begin(), buffer.end(), kBlack);
    p->paint(buffer, 12, 12, -100, -100, 1000, 1000);
    for (int32_t y = 0; y < 13; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(buffer[y * 12 + x], x >= 4 && y >= 4 && y < 12 ? kRed : kBlack)
                << x << "," << y;
}

TEST(PolygonPaint, OnlyTheGivenRectangleChanges) {
    Ref<Vpolyn> p = checkerboard(16, 16);
    std::vector<int32_t> whole = paintAt(p, 16, 16, kOne);
    IntArray buffer(16 * 16);
    std::fill(buffer.begin(), buffer.end(), kBlack);
    p->paint(buffer, 16, 16, 3, 5, 11, 9);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(buffer[y * 16 + x],
                      x >= 3 && x < 11 && y >= 5 && y < 9 ? whole[size_t(y * 16 + x)] : kBlack);
}

TEST(PolygonColors, TexturesKeepOneLibraryAndAnImagePerIndex) {
    Ref<Vpolyn> p = polygon(8, 8, 16, 4);
    Ref<Vilib> first = make<Vilib>(nullptr, lit("no such library"), 0);
    Ref<Vilib> second = make<Vilib>(nullptr, lit("no such library"), 0);
    p->setTexture(1, first, 5)->setTexture(3, first, 7);
    EXPECT_EQ(p->textureLibrary(), first);
    EXPECT_EQ(first->referenceCount(), 2);
    p->setTexture(2, second, 6);
    EXPECT_EQ(first->referenceCount(), 1);  // the previous library is let go
    EXPECT_EQ(second->referenceCount(), 2);
    p->setTexture(4, second, 9)->setTexture(-1, second, 9);  // outside the table: ignored
    EXPECT_EQ(p->textureImage(1), 5);
    EXPECT_EQ(p->textureImage(2), 6);
    EXPECT_EQ(p->textureImage(3), 7);
    EXPECT_EQ(p->textureImage(4), 0);
    p->allocColors(4);  // a new table: every image number 0 again
    EXPECT_EQ(p->textureImage(1), 0);
    p = nullptr;
    EXPECT_EQ(second->referenceCount(), 1);
}
