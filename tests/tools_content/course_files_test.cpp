// The six course files and the wind arrow as the game will read them.

#include <gtest/gtest.h>

#include <cmath>

#include "terrain/course_surface.h"
#include "tests/tools_content/data_files.h"
#include "tools/courses/course_painter.h"
#include "tools/courses/course_source.h"
#include "tools/courses/crossing_map.h"
#include "tools/courses/swf_reader.h"

namespace {

// The course surface key as the game reads it: the kind of a colour whose hue is one of the
// seven and the byte of its height channel; kind 0 for a colour without a hue, which a course
// file must not use.
struct Key {
    int kind = 0;
    int height = 0;
};

// The top byte is masked off first, so black with any alpha is kind 0 and never reaches
// courseSurface.
Key keyOf(uint32_t c) {
    if ((c & 0xFFFFFF) == 0) return {};
    const CourseSurface s = courseSurface(static_cast<int32_t>(c));
    return {s.kind, s.height};
}

constexpr int kTee = SurfaceKind::kTee, kGreen = SurfaceKind::kGreen, kWater = SurfaceKind::kWater;

// The tags of an uncompressed file, checked against the length each declares.
struct Header {
    // Turns true only when the walk over the tags meets the end tag exactly at the end of the
    // file. The bounds start at -1 so that an unread frame cannot pass for one that begins at 0.
    bool ok = false;
    int xmin = -1, xmax = -1, ymin = -1, ymax = -1;
    std::vector<int> tags;
};

Header readHeader(const std::vector<uint8_t>& b) {
    Header h;
    if (b.size() < 21 || std::string(b.begin(), b.begin() + 3) != "FWS") return h;
    // Low byte first. The last byte is made unsigned before the shift, because as an int a value
    // of 128 or more would run into the sign bit.
    const uint32_t length = b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
    if (length != b.size()) return h;
    size_t bit = 8 * 8;
    // Reads n bits, highest first, and moves the shared position on, so the calls must come in the
    // order of the fields in the file.
    auto ub = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((b[bit / 8] >> (7 - bit % 8)) & 1);
        return v;
    };
    // Extends the sign: with n = 3 the bits 110 are 6, the top bit is set, and filling the bits
    // above gives -2. Zero bits give 0 without a shift by -1.
    auto sb = [&](int n) {
        const uint32_t v = ub(n);
        return static_cast<int>(n && (v >> (n - 1)) ? v | ~((1u << n) - 1) : v);
    };
    const int n = static_cast<int>(ub(5));
    h.xmin = sb(n), h.xmax = sb(n), h.ymin = sb(n), h.ymax = sb(n);
    // The frame ends at any bit, so this rounds up to a whole byte. With n = 15, 64 + 5 + 60 = 129
    // bits give byte 17, and the tags begin at 21.
    size_t pos = (bit + 7) / 8 + 4;  // frame rate and count
    while (pos + 2 <= b.size()) {
        // The tag code is in the upper ten bits and the length in the lower six; a length of 63
        // means that the real one follows in four bytes. Code 22 with a long length is 22 * 64 +
        // 63 = 1471.
        const int header = b[pos] | b[pos + 1] << 8;
        pos += 2;
        size_t len = header & 0x3F;
        if (len == 63) {
            if (pos + 4 > b.size()) return h;
            len =
                b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | static_cast<size_t>(b[pos + 3]) << 24;
            pos += 4;
        }
        h.tags.push_back(header >> 6);
        if (header >> 6 == 0) {
            h.ok = pos == b.size();
            return h;
        }
        // A length that runs past the end stops the loop, and ok stays false.
        pos += len;
    }
    return h;
}

class CourseFiles : public ::testing::TestWithParam<int> {
  protected:
    // Reads the built file for the parameter into map_, which the tests then query. The fatal
    // assertions keep a test body from running on an empty map.
    void SetUp() override {
        bytes_ = readBytes(builtFile(courseFile(GetParam())));
        ASSERT_FALSE(bytes_.empty()) << courseFile(GetParam());
        ASSERT_TRUE(readSwfInto(bytes_, map_));
    }
    int kindAt(double x, double y) const { return keyOf(map_.colourAt(x, y)).kind; }
    // The table holds the holes of all files in a row: with three holes a file, file 2 and k = 1
    // give entry 7, which is hole 8.
    const HoleEnds& hole(int k) const { return holeTable[GetParam() * kHolesPerCourseFile + k]; }

    std::vector<uint8_t> bytes_;
    CrossingMap map_{512, 512};
};

TEST_P(CourseFiles, AreTheShapeSubsetOverTheWholeMap) {
    const Header h = readHeader(bytes_);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.xmin, 0);
    EXPECT_EQ(h.ymin, 0);
    // 16 twips a pixel: the game's scale from the frame to the map is then exact.
    EXPECT_EQ(h.xmax, 512 * 16);
    EXPECT_EQ(h.ymax, 512 * 16);
    for (int code : h.tags) EXPECT_TRUE(code == 22 || code == 0) << code;
    EXPECT_EQ(map_.outOfRange(), 0);
}

TEST_P(CourseFiles, FillColoursFitThePaletteAndAllCodeASurface) {
    const std::vector<uint32_t>& palette = map_.palette();
    EXPECT_LE(palette.size(), 48u);  // with entry 0, the region outside every shape
    for (size_t i = 1; i < palette.size(); ++i) {
        const Key k = keyOf(palette[i]);
        EXPECT_GE(k.kind, 1) << std::hex << palette[i];
        EXPECT_LE(k.kind, 7) << std::hex << palette[i];
    }
}

TEST_P(CourseFiles, EveryTeeIsOnTeeGroundAndEveryPinOnAGreen) {
    for (int k = 0; k < kHolesPerCourseFile; ++k) {
        const HoleEnds& h = hole(k);
        const int number = GetParam() * 3 + k + 1;
        // Thirteen points on a circle, about half a radian apart, and later the centre: the spot
        // has to lie inside its surface, not just touch it.
        for (double a = 0; a < 6.28; a += 0.5) {
            EXPECT_EQ(kindAt(h.teeX + 1.5 * std::cos(a), h.teeY + 1.5 * std::sin(a)), kTee)
                << "hole " << number;
            EXPECT_EQ(kindAt(h.pinX + 2.5 * std::cos(a), h.pinY + 2.5 * std::sin(a)), kGreen)
                << "hole " << number;
        }
        EXPECT_EQ(kindAt(h.teeX, h.teeY), kTee) << "hole " << number;
        EXPECT_EQ(kindAt(h.pinX, h.pinY), kGreen) << "hole " << number;
    }
}

TEST_P(CourseFiles, HoldEverySurfaceWithWaterLowest) {
    // Both start outside the range of a height byte, so the first colour of each sort replaces
    // them. A file without water would pass the height comparison, but the check of seen catches
    // it.
    int lowestLand = 256, highestWater = -1;
    std::vector<bool> seen(8, false);
    for (size_t i = 1; i < map_.palette().size(); ++i) {
        const Key k = keyOf(map_.palette()[i]);
        seen[k.kind] = true;
        if (k.kind == kWater) {
            highestWater = std::max(highestWater, k.height);
        } else {
            lowestLand = std::min(lowestLand, k.height);
        }
    }
    for (int kind = 1; kind <= 7; ++kind) EXPECT_TRUE(seen[kind]) << "no surface of kind " << kind;
    EXPECT_LT(highestWater, lowestLand);
}

TEST_P(CourseFiles, SourceNamesTheTableTeesAndPins) {
    const CourseParse p = parseCourseSource(
        readText(sourceFile(std::string("courses/").append(courseFile(GetParam())) + ".txt")));
    ASSERT_TRUE(p.errors.empty());
    ASSERT_EQ(p.source.holes.size(), 3u);
    for (int k = 0; k < kHolesPerCourseFile; ++k) {
        const CourseHole& s = p.source.holes[k];
        EXPECT_EQ(s.number, GetParam() * 3 + k + 1);
        EXPECT_EQ(s.tee.x, hole(k).teeX);
        EXPECT_EQ(s.tee.y, hole(k).teeY);
        EXPECT_EQ(s.pin.x, hole(k).pinX);
        EXPECT_EQ(s.pin.y, hole(k).pinY);
    }
}

TEST_P(CourseFiles, GameReadsWhatTheSourcePaintsAwayFromBorders) {
    CourseParse p = parseCourseSource(
        readText(sourceFile(std::string("courses/").append(courseFile(GetParam())) + ".txt")));
    // The painter adds its own errors to the parser's list, so p cannot be const and the list is
    // checked after this line.
    const CoursePainter painter(p.source, p.errors);
    ASSERT_TRUE(p.errors.empty());
    int far = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const uint32_t want = painter.colourAt({x + 0.5, y + 0.5});
            if (map_.colourAt(x + 0.5, y + 0.5) == want) continue;
            // A difference counts only if the painter shows the same colour at all points up to
            // two pixels away, straight and diagonally. This leaves room for outlines rounded in
            // the file, while a wrong area still shows up by its inner pixels.
            bool nearBorder = false;
            for (int d = -2; d <= 2 && !nearBorder; ++d) {
                nearBorder = painter.colourAt({x + d + 0.5, y + 0.5}) != want ||
                             painter.colourAt({x + 0.5, y + d + 0.5}) != want ||
                             painter.colourAt({x + d + 0.5, y + d + 0.5}) != want ||
                             painter.colourAt({x + d + 0.5, y - d + 0.5}) != want;
            }
            if (!nearBorder) ++far;
        }
    }
    EXPECT_EQ(far, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CourseFiles, ::testing::Range(0, kCourseFileCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names may hold only letters, digits and underscores. File 0
                             // becomes holes_1_3 and file 5 holes_16_18.
                             return std::string("holes_") + std::to_string(info.param * 3 + 1) +
                                    "_" + std::to_string(info.param * 3 + 3);
                         });

TEST(ArrowFile, IsOneFillPointingUpThatFitsEveryTurn) {
    const std::vector<uint8_t> bytes = readBytes(builtFile("arrow"));
    const Header h = readHeader(bytes);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.xmax - h.xmin, 24 * 16);
    CrossingMap map(24, 24);
    ASSERT_TRUE(readSwfInto(bytes, map));
    ASSERT_EQ(map.palette().size(), 2u);  // the game gives the arrow two palette entries
    EXPECT_NE(map.palette()[1], 0u);
    // Every crossing, at the top and the bottom of its row, within 12 pixels of the centre:
    // turned about the centre by any angle it stays inside the 24 x 24 polygon.
    int top = 24, bottom = -1;
    std::vector<double> width(24, 0);
    for (int r = 0; r < 24; ++r) {
        const auto& row = map.row(r);
        for (const CrossingMap::Crossing& c : row) {
            for (const auto& [x, y] : {std::make_pair(c.x / 16.0, double(r)),
                                       std::make_pair((c.x + c.dx) / 16.0, r + 1.0)}) {
                EXPECT_LE(std::hypot(x - 12, y - 12), 12.0) << x << "," << y;
            }
        }
        // Empty rows are skipped. If all were empty, top would stay 24 and fail the check below.
        // The width runs from the first crossing to the last, measured at the top of the row.
        if (!row.empty()) {
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            width[r] = (row.back().x - row.front().x) / 16.0;
        }
    }
    // The head (wide) is at the top, the shaft (narrow) below: it points along heading 0.
    EXPECT_LT(top, 4);
    EXPECT_GT(bottom, 18);
    EXPECT_GT(width[9], 2 * width[16]);
    // Two points on the centre line, in the head and in the shaft, belong to the fill; one beside
    // the shaft is in region 0, outside it.
    EXPECT_EQ(map.regionAt(12, 5), 1);
    EXPECT_EQ(map.regionAt(12, 18), 1);
    EXPECT_EQ(map.regionAt(3, 18), 0);
}

}  // namespace
