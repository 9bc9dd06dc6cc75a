// The compressed-colour kind and the library file as a whole, read back by the test decoder.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools_ilib/reference_decoder.h"
#include "tools/ilib/compressed_encoder.h"
#include "tools/ilib/library_writer.h"
#include "tools/ilib/picture_encoder.h"
#include "tools/ilib/quantise.h"

using ilib::RgbaImage;

namespace {

// A smooth picture with a soft round edge: colours a compressed stream keeps well.
RgbaImage gradientDisc(int w, int h) {
    // Alpha depends on the distance from the middle, so on a picture that is not square the disc
    // touches only the two longer sides.
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            // Red rises to the right and green falls downwards, both well inside a byte. At width
            // 32 red runs from 40 to 40 + 180 * 31 / 32 = 214.
            p[0] = uint8_t(40 + 180 * x / w);
            p[1] = uint8_t(200 - 120 * y / h);
            p[2] = uint8_t(90);
            // The 0.5 measures from pixel centres, which keeps the disc symmetrical, and d is 1
            // where the disc meets the nearer edges.
            double d = std::hypot(x - w / 2.0 + 0.5, y - h / 2.0 + 0.5) / (std::min(w, h) / 2.0);
            // Full alpha up to d = 0.9, none from d = 1.1, and a ramp between them that gives the
            // partial levels: d = 1.0 comes to 127.
            p[3] = uint8_t(std::clamp((1.1 - d) * 5, 0.0, 1.0) * 255);
        }
    }
    return img;
}

// The low three bits of a run byte hold the level and the upper five the count, with 0 standing
// for 32. Two pixels of level 7 are 2 << 3 | 7 = 0x17. 33 pixels of level 5 need a full run, 0x05,
// and a run of one, 0x0D.
TEST(AlphaRuns, CoverRunsOfUpTo32PixelsPerByte) {
    struct Case {
        std::vector<int> levels;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {{7, 7, 0, 0}, {0x17, 0x10}},
        {std::vector<int>(32, 7), {0x07}},
        {std::vector<int>(33, 5), {0x05, 0x0D}},
        {{1, 2, 3}, {0x09, 0x0A, 0x0B}},
    };
    for (const Case& c : cases) {
        ilib::LevelImage img(int(c.levels.size()), 1);
        // The colour stays 0 because only the levels reach the alpha runs.
        for (size_t i = 0; i < c.levels.size(); ++i) img.pixels[i] = ilib::makeWord(c.levels[i], 0);
        EXPECT_EQ(ilib::encodeAlphaRuns(img), c.expected);
    }
}

TEST(AlphaRuns, AloneGiveBlackOpaqueAndTransparentPixels) {
    // A reader that does not decode the colours sees black wherever the level is not 0.
    std::vector<uint32_t> pixels =
        ilibtest::applyAlphaRuns({0x17, 0x10}, std::vector<uint32_t>(4, 0));
    // The level sits in the top three bits of a word, so an opaque black pixel is 7 << 29.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{7u << 29, 7u << 29, 0, 0}));
}

TEST(CompressedKind, HeaderIsTheShared623ByteStartOfStream) {
    std::string error;
    ilib::CompressedPicture a = ilib::encodeCompressed(gradientDisc(32, 32), error);
    ASSERT_EQ(error, "");
    // Both width and height differ from the first picture, so the two headers cannot be equal byte
    // for byte.
    ilib::CompressedPicture b = ilib::encodeCompressed(gradientDisc(170, 60), error);
    ASSERT_EQ(error, "");
    for (const auto* c : {&a, &b}) {
        ASSERT_EQ(c->header.size(), 623u);
        EXPECT_EQ(c->header[0], 0xFF);
        EXPECT_EQ(c->header[1], 0xD8);  // start of image
        EXPECT_EQ(c->header[158], 0xFF);
        EXPECT_EQ(c->header[159], 0xC0);  // baseline frame header
        EXPECT_EQ(c->header[609], 0xFF);
        EXPECT_EQ(c->header[610], 0xDA);  // start of scan, ends at 623
        // The body is the rest of the stream after the shared header, so it has to carry the
        // closing marker itself.
        EXPECT_EQ(c->body.end()[-2], 0xFF);
        EXPECT_EQ(c->body.end()[-1], 0xD9);  // end of image
    }
    EXPECT_EQ((std::vector<int>(b.header.begin() + 163, b.header.begin() + 167)),
              (std::vector<int>{0, 60, 0, 170}));  // height then width, high byte first
    // The comparison must pass over the size bytes, which the decoder fills in again for each
    // picture before it reads the stream. If it counted them, only pictures of one size could
    // share a library.
    EXPECT_TRUE(ilib::sameSharedHeader(a.header, b.header));
    EXPECT_NE(a.header, b.header);
}

// Encodes each picture as the kind given with it, 'r' or 'j', and writes them all into one
// library. The results stay with the caller, who can compare the sizes read back with the encoded
// ones. Failures are reported with EXPECT because ASSERT needs a function that returns void.
std::vector<uint8_t> libraryOf(const std::vector<std::pair<RgbaImage, char>>& pictures,
                               std::vector<ilib::PictureResult>& results) {
    std::vector<ilib::EncodedPicture> encoded;
    results.resize(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::string error;
        // Each hot spot is (i, -i), so a record that is swapped, or that loses its sign, shows up
        // when it is read back.
        EXPECT_TRUE(ilib::encodePicture(pictures[i].first, pictures[i].second, {int(i), -int(i)},
                                        results[i], error))
            << error;
        encoded.push_back(results[i].encoded);
    }
    std::string error;
    std::vector<uint8_t> file = ilib::writeLibrary(encoded, error);
    EXPECT_EQ(error, "");
    return file;
}

TEST(LibraryFile, RecordsReadBackAsWritten) {
    std::vector<ilib::PictureResult> results;
    std::vector<uint8_t> file = libraryOf({{gradientDisc(20, 12), 'r'},
                                           {gradientDisc(32, 32), 'j'},
                                           {gradientDisc(9, 50), 'r'},
                                           {gradientDisc(170, 60), 'j'}},
                                          results);
    ilibtest::RefLibrary lib = ilibtest::loadLibrary(file);
    ASSERT_FALSE(lib.truncated);
    ASSERT_EQ(lib.count, 4);
    // Every compressed body is decoded in the same buffer behind the shared header, so the file
    // has to announce room for the longest one.
    size_t largest = std::max(results[1].encoded.compressed.body.size(),
                              results[3].encoded.compressed.body.size());
    EXPECT_EQ(lib.sharedSize, int(623 + largest));
    const int sizes[4][2] = {{20, 12}, {32, 32}, {9, 50}, {170, 60}};
    for (int i = 0; i < 4; ++i) {
        const ilibtest::RefPicture& p = lib.pictures[i];
        // The list alternates the two kinds, with the compressed pictures at the odd numbers.
        EXPECT_EQ(p.type, i % 2 ? 'j' : 'r');
        EXPECT_EQ(p.width, sizes[i][0]);
        EXPECT_EQ(p.height, sizes[i][1]);
        EXPECT_EQ(p.anchorX, i);
        EXPECT_EQ(p.anchorY, -i);  // negative hot spots survive as signed 16-bit
    }
    // Picture 1 is the first compressed one, so its record also carries the 623 header bytes. The
    // loader takes them off, and what remains must be the body alone.
    EXPECT_EQ(lib.pictures[1].compressedLength, int(results[1].encoded.compressed.body.size()));
}

TEST(LibraryFile, EveryPictureDecodesToWhatWasMeant) {
    std::vector<RgbaImage> sources = {gradientDisc(20, 12), gradientDisc(32, 32),
                                      gradientDisc(9, 50), gradientDisc(170, 60)};
    std::vector<ilib::PictureResult> results;
    std::vector<uint8_t> file = libraryOf(
        {{sources[0], 'r'}, {sources[1], 'j'}, {sources[2], 'r'}, {sources[3], 'j'}}, results);
    ilibtest::RefLibrary lib = ilibtest::loadLibrary(file);
    for (int i = 0; i < 4; ++i) {
        const ilibtest::RefPicture& p = lib.pictures[i];
        if (p.type == 'r') {
            // Run-length coding loses nothing beyond the quantising, so the words must match
            // exactly.
            EXPECT_EQ(ilibtest::decodeRunLength(p.data, p.width, p.height),
                      ilib::quantiseRunLength(sources[i]).pixels);
            continue;
        }
        std::vector<uint32_t> pixels = ilibtest::decodeCompressed(lib, p);
        ASSERT_EQ(pixels.size(), size_t(p.width) * p.height);
        double sum = 0;
        int visible = 0;
        for (size_t k = 0; k < pixels.size(); ++k) {
            // Alpha travels in its own runs beside the lossy colours, so levels are compared
            // exactly and only the colours get a tolerance.
            int want = ilib::alphaLevel(sources[i].rgba[k * 4 + 3]);
            ASSERT_EQ(int(pixels[k] >> 29), want) << "picture " << i << " pixel " << k;
            if (want == 0) {
                // A transparent pixel must be 0 as a whole word, with no colour left over from the
                // compressed stream.
                EXPECT_EQ(pixels[k], 0u);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for red, green and blue, which matches the byte order
                // of the source pixels.
                double d = double((pixels[k] >> (16 - 8 * c)) & 0xFF) - sources[i].rgba[k * 4 + c];
                sum += d * d;
                ++visible;
            }
        }
        // The root mean square error over the channels of all visible pixels; visible counts three
        // for each pixel.
        EXPECT_LT(std::sqrt(sum / visible), 3.0) << "picture " << i;
    }
}

TEST(LibraryFile, WithoutCompressedPicturesHasNoSharedHeader) {
    std::vector<ilib::PictureResult> results;
    std::vector<uint8_t> file = libraryOf({{gradientDisc(5, 5), 'r'}}, results);
    ilibtest::RefLibrary lib = ilibtest::loadLibrary(file);
    // With no compressed body the size is the header's 623 plus 0, although no header bytes are
    // stored.
    EXPECT_EQ(lib.sharedSize, 623);
    EXPECT_TRUE(lib.sharedHeader.empty());
    EXPECT_FALSE(lib.truncated);
}

TEST(LibraryFile, RefusesCompressedPicturesThatDoNotShareAHeader) {
    std::string error;
    ilib::EncodedPicture a, b;
    a.kind = b.kind = ilib::kCompressedKind;
    a.compressed = ilib::encodeCompressed(gradientDisc(8, 8), error);
    // The second picture starts as a full copy, so the one flipped bit is the only possible reason
    // for the refusal.
    b.compressed = a.compressed;
    b.compressed.header[30] ^= 1;  // a different quantisation table
    EXPECT_TRUE(ilib::writeLibrary({a, b}, error).empty());
    EXPECT_NE(error, "");
}

}  // namespace
