/*
 * Follows course text through its two stages, each of which can reject it. parseCourseSource turns
 * statements into a CourseSource and a list of errors, and CoursePainter then takes that source,
 * checks the shapes themselves and adds to the same list. The tests therefore look at the errors
 * after parsing and again after building the painter. Painted results are read back with colourAt
 * and split into kind and height by decodeSurfaceColour.
 */
#include "tools/courses/course_source.h"

#include <gtest/gtest.h>

#include "tools/courses/course_painter.h"

namespace {

TEST(CourseSource, ReadsStatementsWithContinuationsAndComments) {
    const CourseParse p = parseCourseSource(
        "# a comment line\n"
        "frame 24 20\n"
        "ground 100\n"
        "base deeprough 2   # trailing comment\n"
        "hole 4 tee 1 2 pin 3.5 4\n"
        "fairway -3 blob 1 1  9 1\n"
        "   9 9  1 9\n"
        "hill 12 rings 3 to 0.4 ellipse 10 10 5 4 30\n"
        "fill 00FF00 strip 1 1 2  5 5 3\n");
    // The message is evaluated only when the check fails, so errors[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(p.errors.empty()) << p.errors[0];
    const CourseSource& s = p.source;
    EXPECT_EQ(s.frameWidth, 24);
    EXPECT_EQ(s.frameHeight, 20);
    EXPECT_EQ(s.ground, 100);
    EXPECT_EQ(s.base, Surface::DeepRough);
    EXPECT_EQ(s.baseLevel, 2);
    ASSERT_EQ(s.holes.size(), 1u);
    EXPECT_EQ(s.holes[0].number, 4);
    EXPECT_DOUBLE_EQ(s.holes[0].pin.x, 3.5);
    ASSERT_EQ(s.layers.size(), 3u);
    EXPECT_EQ(s.layers[0].level, -3);
    EXPECT_EQ(s.layers[0].outline.values.size(), 8u);  // the continued line joined in
    EXPECT_EQ(s.layers[1].kind, LayerKind::Hill);
    EXPECT_EQ(s.layers[1].rings, 3);
    EXPECT_DOUBLE_EQ(s.layers[1].innerScale, 0.4);
    EXPECT_DOUBLE_EQ(s.layers[1].outline.values[4], 30);
    EXPECT_EQ(s.layers[2].colour, 0x00FF00u);
    EXPECT_EQ(s.layers[2].outline.kind, OutlineKind::Strip);
}

TEST(CourseSource, ReportsEachBadStatementWithItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"lava 0 ellipse 1 1 2 2", "unknown statement"},
        {"green x ellipse 1 1 2 2", "whole number"},
        {"green 0 circle 1 1 2", "expected an outline"},
        {"green 0 ellipse 1 1 0 2", "radii"},
        {"green 0 blob 1 1 2 2", "at least 3"},
        {"green 0 polygon 1 1 2 2 3", "groups of 2"},
        {"sand 0 strip 1 1 2  4 4 -1", "widths"},
        {"hill 8 rings 40 ellipse 5 5 2 2", "rings"},
        {"hill 8 rings 2 to 1.5 ellipse 5 5 2 2", "inner ring"},
        {"fill 12345 polygon 0 0 1 0 1 1", "colour"},
        {"fill 000000 polygon 0 0 1 0 1 1", "colour"},
        {"hole 1 tee 1 2 pin 3", "pin"},
        {"frame 600 10", "frame"},
        {"ground 0", "ground"},
        {"base mud", "surface"},
        {"tee 0 ellipse 1 1 2 2 3 4", "unexpected"},
        {"water 0 ellipse 1 1 1e9 2", "within"},
        {"water 0 blob 1 1  2 2  -5000 3", "within"},
    };
    for (const Case& c : cases) {
        const CourseParse p = parseCourseSource(std::string("ground 128\n") + c.text + "\n");
        ASSERT_EQ(p.errors.size(), 1u) << c.text;
        EXPECT_NE(p.errors[0].find("line 2:"), std::string::npos) << p.errors[0];
        EXPECT_NE(p.errors[0].find(c.says), std::string::npos) << p.errors[0];
    }
}

// The parser accepts all three shapes, as it does not compare edges or look at the frame. The
// sand's edge from (10, 10) to (30, 30) meets the one from (30, 10) to (10, 40) at (22, 22), and
// the painter reports it. The green after the two refused shapes is still painted.
TEST(CourseSource, PainterRefusesOutlinesThatCrossThemselvesOrLieOutside) {
    CourseParse p = parseCourseSource(
        "base rough 0\n"
        "sand 0 polygon 10 10  30 30  30 10  10 40\n"  // a bow tie
        "water 0 ellipse 700 700 5 5\n"
        "green 0 ellipse 50 50 5 5\n");
    ASSERT_TRUE(p.errors.empty());
    const CoursePainter painter(p.source, p.errors);
    ASSERT_EQ(p.errors.size(), 2u);
    EXPECT_NE(p.errors[0].find("line 2: the outline crosses itself"), std::string::npos);
    EXPECT_NE(p.errors[1].find("line 3: the shape lies outside"), std::string::npos);
    EXPECT_EQ(decodeSurfaceColour(painter.colourAt({50, 50})).kind, 4);
}

// The hill's 8 is shared by two rings, 4 each, with radii 40 and 20. The point (50, 22) is 28 from
// the centre, so it gets one ring, 132; (50, 35) is 15 away and gets both, 136. The water lies 30
// away, on the outer ring, yet stays at 118.
TEST(CoursePainter, PaintsInOrderAndRaisesAllButWater) {
    CourseParse p = parseCourseSource(
        "base rough 0\n"
        "hill 8 rings 2 ellipse 50 50 40 40\n"
        "fairway 0 ellipse 50 50 30 30\n"
        "green 3 ellipse 50 50 10 10\n"
        "water -10 ellipse 80 50 8 8\n");
    const CoursePainter painter(p.source, p.errors);
    ASSERT_TRUE(p.errors.empty());
    struct Probe {
        double x, y;
        int kind, height;
    };
    const Probe probes[] = {
        {50, 50, 4, 128 + 3 + 8},  // green on both rings
        {50, 35, 2, 128 + 8},      // fairway inside the inner ring (radius 20)
        {50, 22, 2, 128 + 4},      // fairway on the outer ring only (radius 40)
        {50, 5, 7, 128},           // rough outside the hill
        {80, 50, 3, 128 - 10},     // water ignores the hill
        {-1, 50, 7, 128},          // off the frame: no colour at all
    };
    for (const Probe& pr : probes) {
        const uint32_t c = painter.colourAt({pr.x, pr.y});
        // Off the frame the colour is 0, which has no surface to decode, so the kind and height of
        // that probe are not used.
        if (pr.x < 0) {
            EXPECT_EQ(c, 0u);
            continue;
        }
        EXPECT_EQ(decodeSurfaceColour(c).kind, pr.kind) << pr.x << "," << pr.y;
        EXPECT_EQ(decodeSurfaceColour(c).height, pr.height) << pr.x << "," << pr.y;
    }
}

}  // namespace
