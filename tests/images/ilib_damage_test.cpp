/*
 * Feeds broken library files to the loader and uses whatever it returns, to show that bad input
 * ends in a problem text and a partial library, not in a crash or a huge allocation. The input is
 * a valid file cut at each byte, files with absurd numbers, and pictures too large to decode.
 * useEveryPicture takes each result through the drawing routes, while RequestWatch hooks the heap
 * to record the largest request. The hook and its counter are global, so only one watch may live
 * at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "images/blend.h"
#include "images/ilib.h"
#include "tests/images/library_writer.h"

namespace {
int64_t gLargestRequest = 0;
// Returning false lets the request go ahead: the hook measures and does not make allocations fail.
bool recordRequest(int64_t size) {
    if (size > gLargestRequest) gLargestRequest = size;
    return false;
}

// Records the largest heap request made while it lives.
struct RequestWatch {
    RequestWatch() {
        gLargestRequest = 0;
        setHeapRefusalForTesting(recordRequest);
    }
    // Runs on every way out of the scope, so later tests are not left with the hook.
    ~RequestWatch() { setHeapRefusalForTesting(nullptr); }
};

// Decodes and draws every picture every way the game does; the frame is a little smaller than
// the pictures so the clipping is exercised too.
void useEveryPicture(const Ref<Vilib>& library) {
    IntArray frame(12 * 10);
    // -1 and pictureCount() lie just outside the valid range; getImage and getPixels must still
    // give a record for them, since it is dereferenced here.
    for (int32_t n = -1; n <= library->pictureCount(); ++n) {
        Ref<Vpicture> record = library->getImage(n);
        ASSERT_TRUE(record);
        // The rectangle has exactly the picture's size, with scale and opacity kOne, so an 'r'
        // picture can go straight into the frame. The next call scales and fades, which needs
        // decoded pixels.
        library->drawImage(n, frame, 12, 10, -1, -2, record->width - 1, record->height - 2, -kOne,
                           -2 * kOne, kOne, 0, kOne);
        library->drawImage(n, frame, 12, 10, 0, 0, 12, 10, kOne, kOne, 0x6000, 3, 0x5000);
        Ref<Vpicture> p = library->getPixels(n);
        p->drawShadow(frame, 12, 10, 0, 0, 12, 10, 0, 0, 0x4000, 3, 128);
    }
    library->freeMemory(1 << 30);
}

Bytes validLibrary() {
    SourcePicture s{9, 7, {}};
    for (int32_t i = 0; i < 63; ++i)
        s.pixels.push_back(uint32_t(i % 8) << 29 | (uint32_t(i * 0x030507) & kColourMask));
    std::vector<uint32_t> rgb(16 * 8, 0x4080C0);
    CompressedColour c = compressColour(16, 8, rgb);
    LibraryWriter w;
    w.addPicture('r', 9, 7, 4, 6, encodeRunLength(s));
    // A run byte has the length in its upper five bits, 0 meaning 32, and the level in its lower
    // three. Four times 0x07 covers 4 x 32 = 128 pixels, all of 16 x 8; the next picture's runs
    // cover 1 + 2 + 7 = 10 and leave the rest clear.
    w.addCompressed(16, 8, 8, 7, c.header, c.body, {0x07, 0x07, 0x07, 0x07});
    w.addCompressed(16, 8, 0, 0, c.header, c.body, {0x0F, 0x10, 0x3E});
    // The skip of 17 overshoots the nine pixels, so the final 0x96 must have no effect.
    w.addPicture('r', 3, 3, 1, 1, {0x83, 0x7C, 0x00, 0x86, 0x0F, 0x96});
    return w.bytes();
}

Bytes file(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes number(uint32_t v) {
    Bytes out;
    appendVarInt(out, v);
    return out;
}
}  // namespace

TEST(DamagedLibrary, CutAtAnyByteLoadsWhatIsThereAndDrawsSafely) {
    const Bytes whole = validLibrary();
    {
        // The whole file has to load without a problem first, so that the problems below can be
        // put down to the cut.
        Ref<Vilib> library = loadLibrary(whole);
        ASSERT_EQ(library->loadProblem(), nullptr);
        ASSERT_EQ(library->pictureCount(), 4);
        useEveryPicture(library);
    }
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Ref<Vilib> library = loadLibrary(Bytes(whole.begin(), whole.begin() + cut));
        // Even an empty file, cut = 0, counts as ending early and not as one that cannot be
        // opened.
        EXPECT_STREQ(library->loadProblem(), "ends early") << cut;
        EXPECT_LE(library->pictureCount(), 4);
        useEveryPicture(library);
        // An ASSERT in useEveryPicture returns from that function only, so the loop must test for
        // failure itself.
        if (HasFatalFailure()) return;
    }
}

TEST(DamagedLibrary, AbsurdNumbersNeitherCrashNorAllocateWithoutBound) {
    // A file holds the picture count, the shared size and then records: type, width, height, two
    // anchors and data length, plus an alpha length for 'j'. The first 'j' length includes the 623
    // header bytes, so 5 is impossible. 0xFFFFFFFF and 0xFFFFFFF0 read as -1 and -16 when signed,
    // and 0xFFFF exceeds the 32767 a 16-bit width can hold.
    const struct {
        const char* name;
        Bytes bytes;
        int32_t pictures;
        const char* problem;
    } cases[] = {
        {"HugeCount", file({number(0x7FFFFFFF), number(0), {'r', 1, 1, 0, 0, 2, 0x7C, 0}}), 1,
         "ends early"},
        {"NegativeCount", file({number(0xFFFFFFFF), number(0), {'r', 1, 1, 0, 0, 2, 0x7C, 0}}), 0,
         "has a bad picture count"},
        {"HugeDataLength",
         file({number(1), number(0), {'r', 4, 4, 0, 0}, number(0x7FFFFFF0), {0x7C, 0, 0x96, 0x96}}),
         1, "ends early"},
        {"NegativeDataLength",
         file({number(2), number(0), {'r', 1, 1, 0, 0}, number(0xFFFFFFF0), {'r', 1, 1, 0, 0, 0}}),
         2, "has a picture of impossible length"},
        {"HugeAlphaLength",
         file({number(1),
               number(700),
               {'j', 2, 2, 0, 0},
               number(623),
               number(0x7FFFFFF0),
               Bytes(623),
               {0x27}}),
         1, "ends early"},
        {"ShortFirstCompressed",
         file({number(1), number(623), {'j', 2, 2, 0, 0, 5, 1}, Bytes(623), {0x27}}), 1,
         "has a picture of impossible length"},
        {"AbsurdSharedSize",
         file({number(1),
               number(0x7FFFFFFF),
               {'j', 2, 2, 0, 0},
               number(623),
               {1},
               Bytes(623),
               {0x27}}),
         1, "has an impossible shared size"},
        {"WidthBeyondSixteenBits",
         file({number(1), number(0), {'r'}, number(0xFFFF), {1, 0, 0, 2, 0x7C, 0}}), 1,
         "has a picture of impossible size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestWatch watch;
        Ref<Vilib> library = loadLibrary(c.bytes);
        // Taken before the pictures are used, so the bound of 131072 bytes applies to loading
        // alone. Lengths near two thousand million must not be turned into requests of that size.
        EXPECT_LT(gLargestRequest, 128 << 10);
        EXPECT_EQ(library->pictureCount(), c.pictures);
        EXPECT_STREQ(library->loadProblem(), c.problem);
        useEveryPicture(library);
    }
}

TEST(DamagedLibrary, PictureTooLargeToDecodeDrawsNothing) {
    LibraryWriter w;
    // 30000 fits a signed 16-bit width, so the record loads, but 900 million pixels of four bytes
    // are more than a signed 32-bit size can express.
    w.addPicture('r', 30000, 30000, 0, 0, {0x7C, 0x00});
    w.addCompressed(30000, 30000, 0, 0, Bytes(623), {}, {0x07});
    Ref<Vilib> library = loadLibrary(w.bytes());
    ASSERT_EQ(library->pictureCount(), 2);
    for (int32_t n = 0; n < 2; ++n) {
        IntArray frame(64);
        // A scale other than kOne rules out the direct route, so decoding is attempted and has to
        // fail quietly.
        EXPECT_EQ(library->drawImage(n, frame, 8, 8, 0, 0, 8, 8, 0, 0, 0x2000, 0, kOne), 0);
        EXPECT_FALSE(library->getPixels(n)->hasPixels());
        for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(frame[i], 0);
    }
    // Straight into the frame it needs no pixels: the one red pixel lands, clipped to the frame.
    IntArray frame(64);
    library->drawImage(0, frame, 8, 8, 2, 3, 30002, 30003, 0, 0, kOne, 0, kOne);
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(uint32_t(frame[i]), i == 3 * 8 + 2 ? 0xF80000u : 0);
}
