/*
 * Checks how a library gives up decoded pixels when memory runs short. getPixels decodes a picture
 * and marks it as used; freeMemory sweeps round the pictures, clears a mark on one visit and frees
 * an unmarked picture on the next, until the request is covered. The first tests call freeMemory
 * directly, the later ones reach it through allocate, with a test hook that makes the heap refuse
 * one chosen size. That hook and the low-memory handler are shared by the whole process, so the
 * fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "images/ilib.h"
#include "tests/images/library_writer.h"

namespace {
// Pictures of 400, 800 and 1200 bytes of pixels (10 pixels high, 10, 20 and 30 wide).
Ref<Vilib> threePictures() {
    LibraryWriter w;
    // Two pixels are coded, a literal red and its repeat from the cache. The memory a picture
    // takes depends on its size alone: 10 * 10 * 4 = 400 bytes for the first.
    for (int32_t width : {10, 20, 30}) w.addPicture('r', width, 10, 0, 0, {0x7C, 0x00, 0x96});
    return loadLibrary(w.bytes());
}

// Looks through getImage rather than getPixels, so asking neither decodes a picture nor marks it.
std::vector<bool> decodedPictures(const Ref<Vilib>& library) {
    std::vector<bool> out;
    for (int32_t n = 0; n < library->pictureCount(); ++n)
        out.push_back(library->getImage(n)->hasPixels());
    return out;
}

class PictureCache : public ::testing::Test {
  protected:
    void TearDown() override {
        setHeapRefusalForTesting(nullptr);
        Vilib::installLowMemoryHandler(nullptr);
    }
};

// The heap of the retry tests: refuses requests of `gRefusedSize` bytes while `gBlocker` (a
// picture) still holds pixels, or always when gBlocker is null.
int64_t gRefusedSize = 0;
// A plain pointer that keeps nothing alive: the library holding the picture must outlive its use
// here.
Vpicture* gBlocker = nullptr;
int32_t gRefusals = 0;
bool refuseWhileBlocked(int64_t size) {
    // Only an exact size match is refused, so other allocations during a test go through and do
    // not disturb the count.
    if (size != gRefusedSize || (gBlocker && !gBlocker->hasPixels())) return false;
    ++gRefusals;
    return true;
}
}  // namespace

TEST_F(PictureCache, SecondChanceSweepFreesTheFirstPicturesThatCoverTheRequest) {
    Ref<Vilib> library = threePictures();
    for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
    // The first round only clears the three marks. The second frees picture 0 (400 bytes) and
    // picture 1 (800), and 1200 covers the 1000 asked for, so the sweep stops at picture 1.
    EXPECT_EQ(library->freeMemory(1000), 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(library->sweepPosition(), 1);
    for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(library->getImage(n)->used, 0) << n;
    // The sweep resumes at picture 1: picture 2 is unmarked now and goes next.
    EXPECT_EQ(library->freeMemory(1), 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(library->sweepPosition(), 2);
}

// The answer is 1 when the freed bytes reach the request. 401 needs a second picture after the
// first 400 bytes, 2400 is exactly everything, and 2401 frees everything yet answers 0. A request
// for 0 still costs one picture.
TEST_F(PictureCache, AnswersByWhatWasFreed) {
    struct Case {
        int32_t bytes;
        int32_t answer;
        std::vector<bool> left;
    } cases[] = {
        {400, 1, {false, true, true}},    {401, 1, {false, false, true}},
        {2400, 1, {false, false, false}}, {2401, 0, {false, false, false}},
        {0, 1, {false, true, true}},
    };
    for (const Case& c : cases) {
        Ref<Vilib> library = threePictures();
        for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
        EXPECT_EQ(library->freeMemory(c.bytes), c.answer) << c.bytes;
        EXPECT_EQ(decodedPictures(library), c.left) << c.bytes;
    }
}

TEST_F(PictureCache, NothingToFreeAnswersZero) {
    EXPECT_EQ(loadLibrary({})->freeMemory(1), 0);  // empty file: no pictures
    Ref<Vilib> library = threePictures();          // nothing decoded yet
    EXPECT_EQ(library->freeMemory(1), 0);
    EXPECT_EQ(library->sweepPosition(), 0);  // two full rounds end where they began
}

TEST_F(PictureCache, ReleasedPictureIsTheFirstToGo) {
    Ref<Vilib> library = threePictures();
    for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
    // Releasing clears the mark and moves the sweep to this picture, so the next request frees it
    // on the first visit, although pictures 0 and 1 come earlier and are still marked.
    library->releaseImage(2);
    EXPECT_EQ(library->getImage(2)->used, 0);
    EXPECT_EQ(library->sweepPosition(), 2);
    EXPECT_EQ(library->freeMemory(1), 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{true, true, false}));
    library->releaseImage(7);  // not a picture of this library: nothing changes
    EXPECT_EQ(library->sweepPosition(), 2);
}

TEST_F(PictureCache, EveryGetPixelsMarksThePictureAgain) {
    Ref<Vilib> library = threePictures();
    for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
    library->freeMemory(400);  // first pass clears the marks, then frees picture 0
    library->getPixels(1);     // used again: survives the next sweep's first visit
    // The sweep starts at picture 0, which is already empty, clears the new mark on picture 1 and
    // frees picture 2, whose mark went in the previous call.
    EXPECT_EQ(library->freeMemory(1), 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, true, false}));
}

TEST_F(PictureCache, FreedPicturesDecodeAgainAndHeldPixelsStayValid) {
    Ref<Vilib> library = threePictures();
    Ref<Vpicture> p = library->getPixels(1);
    IntArray held = p->pixels;
    // A separate copy of the values, so the later comparisons do not lean on the storage being
    // tested.
    std::vector<int32_t> before(held.begin(), held.end());
    // 1,048,576 bytes is far above the 2400 in use, so every picture is freed.
    library->freeMemory(1 << 20);
    EXPECT_FALSE(p->hasPixels());
    EXPECT_EQ(std::vector<int32_t>(held.begin(), held.end()), before);  // still readable
    EXPECT_EQ(std::vector<int32_t>(library->getPixels(1)->pixels.begin(),
                                   library->getPixels(1)->pixels.end()),
              before);
}

TEST_F(PictureCache, AllocatorRetriesAfterTheLibraryFreesEnough) {
    Ref<Vilib> library = threePictures();
    for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
    Vilib::installLowMemoryHandler(library.get());
    gRefusedSize = 1000;
    gBlocker = library->getImage(1).get();  // the heap gives 1000 bytes once picture 1 is gone
    gRefusals = 0;
    setHeapRefusalForTesting(refuseWhileBlocked);
    // The first try is refused while picture 1 has pixels. The library then frees 400 + 800 bytes,
    // which covers the 1000, and the second try succeeds, leaving one refusal counted.
    void* block = allocate(1000);
    EXPECT_NE(block, nullptr);
    deallocate(block);
    EXPECT_EQ(gRefusals, 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, false, true}));
}

TEST_F(PictureCache, AllocatorGivesUpWhenTheLibraryCannotFreeEnough) {
    Ref<Vilib> library = threePictures();
    for (int32_t n = 0; n < 3; ++n) library->getPixels(n);
    Vilib::installLowMemoryHandler(library.get());
    // More than the 2400 bytes the library can give back, so its answer is 0 and allocate returns
    // null.
    gRefusedSize = 5000;
    gBlocker = nullptr;  // never enough
    gRefusals = 0;
    setHeapRefusalForTesting(refuseWhileBlocked);
    EXPECT_EQ(allocate(5000), nullptr);
    EXPECT_EQ(gRefusals, 1);  // freeing everything was not enough: no retry
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, false, false}));
}

TEST_F(PictureCache, DecodingUnderPressureEvictsOtherPictures) {
    Ref<Vilib> library = threePictures();
    library->getPixels(0);
    library->getPixels(1);
    Vilib::installLowMemoryHandler(library.get());
    gRefusedSize = 1200;  // picture 2's pixels, until picture 0 has given its pixels back
    gBlocker = library->getImage(0).get();
    gRefusals = 0;
    setHeapRefusalForTesting(refuseWhileBlocked);
    // The request comes from inside the library's own decoding. Pictures 0 and 1 together give
    // back exactly the 1200 bytes needed, so both go, and the picture being decoded ends up with
    // its pixels.
    EXPECT_TRUE(library->getPixels(2)->hasPixels());
    EXPECT_EQ(gRefusals, 1);
    EXPECT_EQ(decodedPictures(library), (std::vector<bool>{false, false, true}));
}

TEST_F(PictureCache, DestroyedLibraryNoLongerAnswersTheAllocator) {
    {
        Ref<Vilib> library = threePictures();
        library->getPixels(0);
        Vilib::installLowMemoryHandler(library.get());
    }
    // The library is gone at this point, so the refusal finds nobody to free memory and the
    // request is not tried again.
    gRefusedSize = 64;
    gBlocker = nullptr;
    gRefusals = 0;
    setHeapRefusalForTesting(refuseWhileBlocked);
    EXPECT_EQ(allocate(64), nullptr);
    EXPECT_EQ(gRefusals, 1);
}
