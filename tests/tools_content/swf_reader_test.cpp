// The course tools read their files back as the game does; these hand-made files check that
// reading against the vector file format, including what the game must skip or survive.

#include "tools/courses/swf_reader.h"

#include <gtest/gtest.h>

#include "tools/courses/swf_writer.h"

namespace {

// A file of a 16 x 16 pixel frame (256 twips a side: 16 twips a pixel) with the given tags.
std::vector<uint8_t> fileWithTags(const std::vector<uint8_t>& tags) {
    BitWriter out;
    for (char c : std::string("FWS")) out.u8(c);
    out.u8(6);
    out.u32(0);
    out.bits(10, 5);
    out.signedBits(0, 10);
    out.signedBits(256, 10);
    out.signedBits(0, 10);
    out.signedBits(256, 10);
    out.u16(12 << 8);
    out.u16(1);
    std::vector<uint8_t> bytes = out.bytes();
    bytes.insert(bytes.end(), tags.begin(), tags.end());
    return bytes;
}

// A shape tag with one fill of the given style bytes and a square from (4, 4) to (12, 12)
// pixels, drawn clockwise on the screen with fill 1 (right of travel) inside.
std::vector<uint8_t> squareShapeTag(int code, const std::vector<uint8_t>& fillStyle) {
    BitWriter body;
    body.u16(1);
    body.bits(10, 5);
    for (int v : {0, 256, 0, 256}) body.signedBits(v, 10);
    body.u8(1);
    for (uint8_t b : fillStyle) body.u8(b);
    body.u8(0);
    body.bits(1, 4);
    body.bits(0, 4);
    body.bits(0, 1);
    body.bits(0x05, 5);  // fill 1 and move to
    body.bits(9, 5);
    body.signedBits(192, 9);
    body.signedBits(64, 9);
    body.bits(1, 1);
    // Down the right side (x = 12 px), then across, then up the left side (x = 4 px).
    auto edge = [&](int dx, int dy) {
        body.bits(3, 2);
        body.bits(10 - 2, 4);
        body.bits(1, 1);
        body.signedBits(dx, 10);
        body.signedBits(dy, 10);
    };
    edge(0 + 1, 128);  // the general form with a 1-twip slant, to cover it too
    edge(-129, 0);
    edge(0, -128);
    body.bits(0, 6);
    body.align();
    const std::vector<uint8_t>& b = body.bytes();
    BitWriter tag;
    tag.u16((code << 6) | 63);  // the long length form
    tag.u32(static_cast<uint32_t>(b.size()));
    for (uint8_t v : b) tag.u8(v);
    return tag.bytes();
}

TEST(SwfReading, AFileWithOnlyAnEndTagGivesNothing) {
    CrossingMap map(16, 16);
    ASSERT_TRUE(readSwfInto(fileWithTags({0, 0}), map));
    EXPECT_EQ(map.crossingCount(), 0u);
    EXPECT_EQ(map.palette().size(), 1u);
}

TEST(SwfReading, ReadsASolidShapeOfEachVersion) {
    struct Case {
        int code;
        std::vector<uint8_t> style;
        uint32_t colour;
    };
    for (const Case& c :
         {Case{2, {0, 0x11, 0x22, 0x33}, 0x112233}, Case{22, {0, 0x11, 0x22, 0x33}, 0x112233},
          Case{32, {0, 0x11, 0x22, 0x33, 0x80}, 0x80112233}}) {
        std::vector<uint8_t> tags = squareShapeTag(c.code, c.style);
        tags.insert(tags.end(), {0, 0});
        CrossingMap map(16, 16);
        ASSERT_TRUE(readSwfInto(fileWithTags(tags), map));
        ASSERT_EQ(map.palette().size(), 2u) << c.code;
        EXPECT_EQ(map.palette()[1], c.colour) << c.code;
        EXPECT_EQ(map.regionAt(8, 8), 1) << c.code;
        EXPECT_EQ(map.regionAt(2, 8), 0) << c.code;
        EXPECT_EQ(map.regionAt(8, 13), 0) << c.code;
        EXPECT_EQ(map.crossingCount(), 16u) << c.code;  // two sides over eight rows
    }
}

TEST(SwfReading, SkipsOtherTagsByTheirLengthAndDrawsGradientFillsAsNothing) {
    std::vector<uint8_t> tags = {0x43, 0x02, 0xAA, 0xBB, 0xCC};  // tag 9 with 3 bytes
    // A gradient fill: type 0x10, an identity matrix (no scale, no rotate, 1-bit translate),
    // two entries.
    BitWriter gradient;
    gradient.u8(0x10);
    gradient.bits(0, 1);
    gradient.bits(0, 1);
    gradient.bits(1, 5);
    gradient.bits(0, 2);
    gradient.u8(2);
    for (uint8_t v : {0, 1, 2, 3, 255, 4, 5, 6}) gradient.u8(v);
    const std::vector<uint8_t> shape = squareShapeTag(22, gradient.bytes());
    tags.insert(tags.end(), shape.begin(), shape.end());
    tags.insert(tags.end(), {0, 0});
    CrossingMap map(16, 16);
    ASSERT_TRUE(readSwfInto(fileWithTags(tags), map));
    EXPECT_EQ(map.palette().size(), 1u);
    EXPECT_EQ(map.regionAt(8, 8), 0);
    EXPECT_EQ(map.crossingCount(), 16u);
}

TEST(SwfReading, SurvivesEveryTruncation) {
    std::vector<uint8_t> tags = squareShapeTag(22, {0, 1, 2, 3});
    tags.insert(tags.end(), {0, 0});
    const std::vector<uint8_t> whole = fileWithTags(tags);
    for (size_t n = 0; n < whole.size(); ++n) {
        CrossingMap map(16, 16);
        readSwfInto(std::vector<uint8_t>(whole.begin(), whole.begin() + n), map);
        EXPECT_LE(map.crossingCount(), 16u) << n;
    }
}

TEST(SwfBits, SignedFieldWidths) {
    struct Case {
        int32_t value;
        int bits;
    };
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{-2, 2}, Case{8191, 14},
                          Case{-8192, 14}, Case{8192, 15}, Case{-300, 10}}) {
        EXPECT_EQ(signedBitsFor(c.value), c.bits) << c.value;
    }
    BitWriter w;
    w.signedBits(-1, 3);
    w.bits(1, 1);
    w.signedBits(-300, 10);
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0xFB, 0x50}));  // 111 1 1011010100, padded
}

TEST(SwfWriting, EdgesOfEveryWidthAndFormReadBackExactly) {
    // One-row edges from (256, 0) px: the crossing of row 0 holds the start and the change
    // across the row in 1/16 pixel, which is the file's own unit here.
    for (int dx : {1, -1, 2, -2, 7, -8, 300, -300, 4095, -4096}) {
        SwfShape shape{{0x123456}, {{{{4096, 0}, {4096 + dx, 16}}, 1, 0}}};
        CrossingMap map(512, 512);
        ASSERT_TRUE(readSwfInto(writeSwfFile(8192, 8192, shape), map));
        ASSERT_EQ(map.row(0).size(), 1u) << dx;
        EXPECT_EQ(map.row(0)[0].x, 4096) << dx;
        EXPECT_EQ(map.row(0)[0].dx, dx) << dx;
        EXPECT_EQ(map.row(0)[0].index, 1) << dx;
    }
    // The vertical and horizontal forms: a vertical edge down 100 rows, then a horizontal
    // one that adds nothing.
    SwfShape shape{{0x123456}, {{{{800, 0}, {800, 1600}, {1600, 1600}}, 0, 1}}};
    CrossingMap map(512, 512);
    ASSERT_TRUE(readSwfInto(writeSwfFile(8192, 8192, shape), map));
    EXPECT_EQ(map.crossingCount(), 100u);
    EXPECT_EQ(map.row(99)[0].x, 800);
    EXPECT_EQ(map.row(99)[0].index, 0);  // going down, fill 0 lies right of the crossing
}

TEST(SwfWriting, HeaderCarriesTheFileLengthAndTheFrame) {
    const std::vector<uint8_t> bytes = writeSwfFile(384, 384, SwfShape{{0xFFFFFF}, {}});
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "FWS");
    const uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(bytes[bytes.size() - 2], 0);  // end tag
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
}

}  // namespace
