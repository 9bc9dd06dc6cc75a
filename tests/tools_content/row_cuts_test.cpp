// Cutting painted shapes into the game's row crossings: whatever the shapes, the game must
// read every pixel away from a border as the source paints it.

#include "tools/courses/row_cuts.h"

#include <gtest/gtest.h>

#include "tools/courses/course_painter.h"
#include "tools/courses/crossing_map.h"
#include "tools/courses/swf_reader.h"
#include "tools/courses/swf_writer.h"

namespace {

// Writes the painted source as a file, reads it back and counts the pixels whose colour
// differs from the source although no border lies within two pixels of them.
struct Reading {
    int far = 0;
    int differing = 0;
    size_t paths = 0;
};

Reading cutAndRead(const std::string& text, int size) {
    CourseParse p = parseCourseSource(text);
    const CoursePainter painter(p.source, p.errors);
    EXPECT_TRUE(p.errors.empty());
    const std::vector<BorderPath> paths = cutRows(painter, size);
    std::vector<uint32_t> colours;
    SwfShape shape;
    auto style = [&](uint32_t c) {
        if (c == 0) return 0;
        for (size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] == c) return static_cast<int>(i + 1);
        }
        colours.push_back(c);
        return static_cast<int>(colours.size());
    };
    for (const BorderPath& b : paths)
        shape.paths.push_back({b.points, style(b.fill0), style(b.fill1)});
    shape.fills = colours;
    CrossingMap map(size, size);
    readSwfInto(writeSwfFile(size * 16, size * 16, shape), map);
    Reading r;
    r.paths = paths.size();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t want = painter.colourAt({x + 0.5, y + 0.5});
            if (map.colourAt(x + 0.5, y + 0.5) == want) continue;
            ++r.differing;
            bool nearBorder = false;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    nearBorder |= painter.colourAt({x + dx + 0.5, y + dy + 0.5}) != want;
                }
            }
            if (!nearBorder) ++r.far;
        }
    }
    return r;
}

TEST(RowCuts, ShapesThatAlmostTouchStayApart) {
    // Outlines meeting at shallow angles and passing within a fraction of a pixel of each
    // other: rounding to 1/16 pixel must not swap their crossings or lose one.
    const Reading r = cutAndRead(
        "frame 64 64\nbase rough 0\n"
        "fairway 0 ellipse 30 32 20 12 3\n"
        "sand 0 ellipse 30.03 32.01 20 12.02 3.1\n"
        "green 0 blob 20 20  40 20.02  40 20.05  20 20.1\n"
        "water 0 ellipse 50 50 6 6\n"
        "tee 0 ellipse 50.001 50 6 6.001\n",
        64);
    EXPECT_EQ(r.far, 0);
    EXPECT_LT(r.differing, 64 * 64 / 20);
}

TEST(RowCuts, TheBorderOfAUnionFollowsTheOuterShape) {
    // A strip and an ellipse of the same surface overlapping: where the union's border
    // passes from one outline to the other within a row, the crossing must follow it.
    const Reading r = cutAndRead(
        "frame 64 64\nbase rough 0\n"
        "fairway 0 strip 30 60 12  31 30 14\n"
        "fairway 0 ellipse 32 20 10 9\n"
        "fairway 0 ellipse 24 40 7 5 30\n",
        64);
    EXPECT_EQ(r.far, 0);
}

TEST(RowCuts, HillRingsAndNestedShapesReadBack) {
    const Reading r = cutAndRead(
        "frame 96 96\nbase rough 0\n"
        "hill 24 rings 6 to 0.2 blob 10 10  80 14  86 70  20 84\n"
        "fairway 0 strip 20 90 10  48 48 20  80 8 10\n"
        "green 4 blob 60 20  76 22  74 34  58 32\n"
        "sand -3 blob 40 60  48 58  50 66  42 70\n",
        96);
    EXPECT_EQ(r.far, 0);
    EXPECT_GT(r.paths, 20u);
}

TEST(RowCuts, EveryPathRunsDownOneRowAStep) {
    CourseParse p = parseCourseSource("frame 32 32\nbase rough 0\nsand 0 ellipse 16 16 9 7 20\n");
    const CoursePainter painter(p.source, p.errors);
    for (const BorderPath& b : cutRows(painter, 32)) {
        ASSERT_GE(b.points.size(), 2u);
        for (size_t i = 0; i < b.points.size(); ++i) {
            EXPECT_EQ(b.points[i].second, b.points[0].second + 16 * static_cast<int>(i));
        }
        EXPECT_NE(b.fill0, b.fill1);
    }
}

}  // namespace
