/*
 * Tests loading of library files and decoding of the compressed pictures in them. One 623-byte
 * header serves all compressed pictures of a library, and each record adds its own colour body and
 * alpha runs. Decoding writes the picture's frame size into that shared header, so pictures of one
 * library work on common state that changes with each decode. Colours are lossy and compared
 * within a tolerance, while alpha runs are exact and must come through even when the colour stream
 * is damaged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "images/blend.h"
#include "images/ilib.h"
#include "tests/images/library_writer.h"

namespace {
// A picture whose colours lie in flat 8 x 8 blocks, so the compressed stream keeps them closely.
std::vector<uint32_t> blocks(int32_t width, int32_t height, const std::vector<uint32_t>& colours) {
    std::vector<uint32_t> rgb;
    // Rounded up so that a partial block at the right edge counts: width 17 gives 3 blocks across,
    // and pixel (16, 8) falls in block 1 * 3 + 2 = 5.
    int32_t across = (width + 7) / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            rgb.push_back(colours[size_t((y / 8) * across + x / 8) % colours.size()]);
    return rgb;
}

// Compares the three colour channels and leaves out the top byte, so a word with an alpha level
// can be held against a plain colour. The channels are made signed before subtracting, as an
// unsigned difference would wrap.
bool near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int32_t d = int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

Bytes opaqueRuns(int32_t count) {
    Bytes runs;
    while (count > 0) {
        // 31 is the most that five bits can state, as a length of 0 means 32. A count of 40 gives
        // 0xFF for 31 pixels and then 9 << 3 | 7 = 0x4F for the rest.
        int32_t n = count > 31 ? 31 : count;
        runs.push_back(uint8_t(n << 3 | 7));
        count -= n;
    }
    return runs;
}
}  // namespace

TEST(LibraryLoad, MissingFileGivesAnEmptyLibrary) {
    writeLibraryFile({}, "present");
    Ref<Vilib> library = make<Vilib>(nullptr, lit("absent"), 0);
    EXPECT_EQ(library->pictureCount(), 0);
    EXPECT_STREQ(library->loadProblem(), "cannot be opened");
    // A library without pictures still hands back a record, with width 0 and no pixels, so the
    // caller gets no null.
    Ref<Vpicture> p = library->getPixels(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 0);
    EXPECT_FALSE(p->hasPixels());
    IntArray frame(4);
    EXPECT_EQ(library->drawImage(0, frame, 2, 2, 0, 0, 2, 2, 0, 0, kOne, 0, kOne), 0);
    EXPECT_EQ(library->freeMemory(1), 0);
}

TEST(LibraryLoad, ReadsTheFileBesideTheProgramAndHoldsTheOwner) {
    LibraryWriter w;
    w.addPicture('r', 2, 3, 1, 2, {0x7C, 0x00});
    writeLibraryFile(w.bytes(), "golf");
    Ref<String> owner = make<String>("owner", 0, 5);
    Ref<Vilib> library = make<Vilib>(owner, lit("golf"), 0);
    // The library takes its own reference to the owner and must give it back when it is destroyed,
    // which happens below once its last reference is dropped.
    EXPECT_EQ(owner->referenceCount(), 2);
    ASSERT_EQ(library->pictureCount(), 1);
    EXPECT_EQ(library->loadProblem(), nullptr);
    library = nullptr;
    EXPECT_EQ(owner->referenceCount(), 1);
}

// Numbers are seven-bit groups, highest first, with the top bit set on each byte but the last:
// 0x81 0x02 is 1 * 128 + 2 = 130. A leading 0x80 adds nothing, and 32767 is the largest width a
// record can hold.
TEST(LibraryLoad, VariableLengthNumbers) {
    const struct {
        Bytes encoded;
        int32_t value;
    } cases[] = {{{0x81, 0x02}, 130},         {{0x7F}, 127},
                 {{0x80, 0x00}, 0},           {{0x00}, 0},
                 {{0x81, 0x80, 0x00}, 16384}, {{0x81, 0xFF, 0x7F}, 32767}};
    for (const auto& c : cases) {
        // One picture, shared size 0, then the type; the width under test comes next. The data
        // length of 0 that ends the record is not a problem.
        Bytes file = {1, 0, 'r'};
        for (uint8_t b : c.encoded) file.push_back(b);     // width
        for (uint8_t b : {1, 0, 0, 0}) file.push_back(b);  // height, anchors, length
        Ref<Vilib> library = loadLibrary(file);
        ASSERT_EQ(library->pictureCount(), 1);
        EXPECT_EQ(library->getImage(0)->width, c.value);
        EXPECT_EQ(library->loadProblem(), nullptr);
    }
}

TEST(LibraryLoad, ReadsRecordsOfBothKindsInFileOrder) {
    Bytes header(623);
    // The bytes vary, so a header copied a few bytes out of place does not match.
    for (int32_t i = 0; i < 623; ++i) header[size_t(i)] = uint8_t(i * 7);
    LibraryWriter w;
    w.addPicture('r', 4, 5, 2, 3, {0x7C, 0x00, 0x96});
    w.addCompressed(6, 7, 1, 300, header, {1, 2, 3}, {0x17, 0x10});
    w.addCompressed(2, 2, 0, 0, header, {9, 9, 9, 9, 9}, {0x27});
    w.addPicture(200, 1, 1, 0, 0, {5});
    Ref<Vilib> library = loadLibrary(w.bytes());
    ASSERT_EQ(library->pictureCount(), 4);
    EXPECT_EQ(library->loadProblem(), nullptr);
    struct Want {
        uint8_t type;
        int16_t width, height, anchorX, anchorY;
        int32_t compressed;
        Bytes data;
    } want[] = {{'r', 4, 5, 2, 3, 0, {0x7C, 0x00, 0x96}},
                {'j', 6, 7, 1, 300, 3, {1, 2, 3, 0x17, 0x10}},
                {'j', 2, 2, 0, 0, 5, {9, 9, 9, 9, 9, 0x27}},
                {200, 1, 1, 0, 0, 0, {5}}};
    for (int32_t n = 0; n < 4; ++n) {
        Ref<Vpicture> p = library->getImage(n);
        EXPECT_EQ(p->type, want[n].type);
        EXPECT_EQ(p->width, want[n].width);
        EXPECT_EQ(p->height, want[n].height);
        EXPECT_EQ(p->anchorX, want[n].anchorX);
        EXPECT_EQ(p->anchorY, want[n].anchorY);
        EXPECT_EQ(p->compressedLength, want[n].compressed);
        // For 'j' the data is the body followed by the alpha runs, without the header, and
        // compressedLength tells where the runs begin: after 3 of the 5 bytes in record 1.
        EXPECT_EQ(Bytes(p->data.begin(), p->data.end()), want[n].data) << n;
        // Loading decodes nothing; pixels are made when they are first needed.
        EXPECT_FALSE(p->hasPixels());
    }
    const ByteArray& shared = library->sharedHeader();
    // The buffer has room for the header and the longest body, here 5 bytes against 3.
    ASSERT_EQ(shared.length(), 623 + 5);
    EXPECT_EQ(Bytes(shared.begin(), shared.begin() + 623), header);
    // Another type decodes to transparent pixels.
    Ref<Vpicture> other = library->getPixels(3);
    ASSERT_TRUE(other->hasPixels());
    EXPECT_EQ(other->pixels[0], 0);
}

TEST(CompressedPicture, AlphaRunsWithoutAColourStream) {
    // Without a colour stream the colour bits stay 0 and the words show the runs alone. Level 7
    // fills the top byte with 0xFF; lower levels are level << 29, so 0x0B, length 1 at level 3,
    // gives 0x60000000.
    struct Case {
        int32_t width, height;
        Bytes runs;
        std::vector<uint32_t> want;
    } cases[] = {
        {2, 2, {0x17, 0x10}, {0xFF000000u, 0xFF000000u, 0, 0}},
        {3, 1, {0x0B, 0x17}, {0x60000000u, 0xFF000000u, 0xFF000000u}},  // runs of 1 then 2
        {40, 1, {0x07, 0x41}, {}},  // run byte 0x07 covers 32 pixels; 0x41 the next 8 at level 1
        {2, 1, {0x3F, 0x10}, {0xFF000000u, 0xFF000000u}},  // a run past the end stops there
        {3, 1, {0x0F}, {0xFF000000u, 0, 0}},               // pixels no run reaches stay clear
    };
    for (const Case& c : cases) {
        LibraryWriter w;
        w.addCompressed(c.width, c.height, 0, 0, Bytes(623), {}, c.runs);
        Ref<Vilib> library = loadLibrary(w.bytes());
        Ref<Vpicture> p = library->getPixels(0);
        ASSERT_TRUE(p->hasPixels());
        std::vector<uint32_t> got(p->pixels.begin(), p->pixels.end());
        // An empty want marks the 40-pixel case, which is checked by level instead of by a
        // written-out list.
        if (c.want.empty()) {
            for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(alphaLevel(got[size_t(i)]), i < 32 ? 7 : 1);
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(CompressedPicture, ShowsTheColoursOfItsStream) {
    const std::vector<uint32_t> colours = {0xE01010, 0x10E010, 0x1010E0,
                                           0xF0F0F0, 0x202020, 0xC08040};
    // 17 x 9 is no multiple of 8 in either direction, so its edge blocks are only partly used and
    // the surplus must be dropped.
    const struct { int32_t width, height; } sizes[] = {{24, 16}, {8, 24}, {17, 9}};
    LibraryWriter w;
    std::vector<CompressedColour> streams;
    for (const auto& size : sizes) {
        streams.push_back(
            compressColour(size.width, size.height, blocks(size.width, size.height, colours)));
        // Streams made with the standard tables share their header but for the frame size.
        Bytes a = streams.front().header, b = streams.back().header;
        for (int32_t i = 163; i < 167; ++i) a[size_t(i)] = b[size_t(i)] = 0;
        ASSERT_EQ(a, b);
        // In a JPEG stream 0xFF 0xC0 opens a baseline frame. Two length bytes and one for the
        // precision follow, which puts the height at 163 and the width at 165.
        ASSERT_EQ(streams.back().header[158], 0xFF);
        ASSERT_EQ(streams.back().header[159], 0xC0);
        Bytes runs = opaqueRuns(size.width * size.height - 3);
        runs.push_back(0x18 | 3);  // the last three pixels at level 3
        // Each record is given the first stream's header, so the other two sizes decode correctly
        // only if the decoder puts in the frame size itself.
        w.addCompressed(size.width, size.height, 0, 0, streams.front().header, streams.back().body,
                        runs);
    }
    Ref<Vilib> library = loadLibrary(w.bytes());
    ASSERT_EQ(library->loadProblem(), nullptr);
    // Decoded in an order that makes each rewrite its frame size over the previous one's.
    for (int32_t n : {2, 0, 1}) {
        Ref<Vpicture> p = library->getPixels(n);
        ASSERT_TRUE(p->hasPixels()) << n;
        std::vector<uint32_t> want = blocks(p->width, p->height, colours);
        int32_t count = p->pixels.length();
        for (int32_t i = 0; i < count; ++i) {
            uint32_t word = uint32_t(p->pixels[i]);
            ASSERT_TRUE(near(word, want[size_t(i)], 12))
                << n << " " << i << " " << std::hex << word;
            ASSERT_EQ(alphaLevel(word), i < count - 3 ? 7 : 3) << n << " " << i;
        }
        // The size is written into the shared buffer itself, high byte first, and is still there
        // after decoding.
        const ByteArray& shared = library->sharedHeader();
        EXPECT_EQ(shared[163] << 8 | shared[164], p->height);
        EXPECT_EQ(shared[165] << 8 | shared[166], p->width);
    }
}

TEST(CompressedPicture, DamagedStreamsStillGiveTheAlphaRuns) {
    std::vector<uint32_t> busy;  // enough detail for a long entropy-coded part
    // The product wraps modulo 2^32, which scatters neighbouring values, and the shift leaves 24
    // bits of colour.
    for (uint32_t i = 0; i < 256; ++i) busy.push_back((i * 2654435761u) >> 8);
    CompressedColour good = compressColour(16, 16, busy);
    ASSERT_GT(good.body.size(), 100u);
    Bytes scrambled = good.body;
    // Each byte touched really changes: x * 31 + 7 could equal x modulo 256 only if 30 * x + 7
    // were a multiple of 256, and that sum is odd.
    for (size_t i = 0; i < scrambled.size(); i += 3) scrambled[i] = uint8_t(scrambled[i] * 31 + 7);
    Bytes cut(good.body.begin(), good.body.begin() + good.body.size() / 2);
    Bytes brokenHeader = good.header;
    // As the high byte of the length, 0xFF makes the segment claim at least 65280 bytes, far more
    // than this small stream has.
    brokenHeader[160] = 0xFF;  // frame segment length
    Bytes progressive = good.header;
    progressive[159] = 0xC2;  // a frame kind this library's streams never use
    const Bytes runs = opaqueRuns(256);
    const struct {
        const char* name;
        Bytes header, body;
    } cases[] = {
        {"scrambled", good.header, scrambled},   {"cut short", good.header, cut},
        {"no stream", good.header, {}},          {"broken frame header", brokenHeader, good.body},
        {"progressive", progressive, good.body},
    };
    for (const auto& c : cases) {
        LibraryWriter w;
        // Each case needs its own library, because the header belongs to the library and not to
        // the picture.
        w.addCompressed(16, 16, 0, 0, c.header, c.body, runs);
        Ref<Vilib> library = loadLibrary(w.bytes());
        Ref<Vpicture> p = library->getPixels(0);
        ASSERT_TRUE(p->hasPixels()) << c.name;
        for (int32_t i = 0; i < 256; ++i)
            ASSERT_EQ(alphaLevel(uint32_t(p->pixels[i])), 7) << c.name;
    }
}

TEST(CompressedPicture, WrongSharedSizeStillDecodesTheColours) {
    CompressedColour grey = compressColour(16, 16, blocks(16, 16, {0x808080}));
    // 0 leaves no room even for the header, 623 none for the body, and the last is absurdly large.
    // Each must be reported, yet decoding may not depend on the stated size.
    for (uint32_t shared : {0u, 623u, 0x7FFFFFFFu}) {
        LibraryWriter w;
        w.setSharedSize(shared);
        w.addCompressed(16, 16, 0, 0, grey.header, grey.body, opaqueRuns(256));
        Ref<Vilib> library = loadLibrary(w.bytes());
        EXPECT_NE(library->loadProblem(), nullptr) << shared;
        Ref<Vpicture> p = library->getPixels(0);
        for (int32_t i = 0; i < 256; ++i)
            ASSERT_TRUE(near(uint32_t(p->pixels[i]), 0x808080, 4)) << shared << " " << i;
    }
}
