// The optimised terrain renderer against the reference on many random cameras: every real course
// file (when the data files have been built) and the generated hills, every kind of surface,
// eyes high and low and under the ground, horizons anywhere, views from 1 x 1 to larger than the
// game's, full and partial rectangles, with and without an own frame buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "images/ilib.h"
#include "runtime/stream.h"
#include "terrain/course_loader.h"
#include "terrain/ground_caster.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/terrain/reference_render.h"
#include "tests/terrain/terrain_fixtures.h"
#include "tests/vector/reference_region.h"
#include "vector/swf.h"

namespace {
constexpr const char* kCourses[] = {"holes_1-3",   "holes_4-6",   "holes_7-9",
                                    "holes_10-12", "holes_13-15", "holes_16-18"};

// A small deterministic generator, so that a failure names a reproducible case.
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
    int32_t between(int32_t lo, int32_t hi) { return lo + below(hi - lo + 1); }
};

struct Size {
    int32_t width, height;
};
const Size kSizes[] = {{1, 1},     {2, 3},     {7, 5},    {64, 48},  {176, 208},
                       {240, 320}, {320, 240}, {333, 97}, {961, 541}};

// Renders random cameras over the terrain and expects the reference's pixels and column tops.
void expectRandomCamerasExact(const Ref<VpolyTerrain>& terrain, const Ref<Vilib>& images,
                              uint32_t seed, int32_t cameras, const std::string& name) {
    Random random{seed};
    for (int32_t n = 0; n < cameras; ++n) {
        Size size = kSizes[random.below(int32_t(std::size(kSizes)))];
        if (size.width * size.height > 200000 && random.below(3) != 0) size = {240, 320};
        bool keep = random.below(2) == 0;
        Ref<Vterrain> view = make<Vterrain>(size.width, size.height, keep);
        view->terrain = terrain;
        view->textureLibrary = images;
        // Mostly the game's horizons, sometimes far above or below the view.
        int32_t horizon = random.below(4) == 0 ? random.between(-300, size.height + 300)
                                               : size.height - random.between(100, 230);
        view->setHorizon(horizon);
        view->setSkyGradient(0xFF005995, 0xFF3399FF);
        view->setHeading(random.below(0x8000));
        // Mostly over the course, sometimes beyond its edges.
        Fixed x = random.below(8) == 0 ? random.between(-200, 700) << 15 : random.below(512 << 15);
        Fixed z = random.below(8) == 0 ? random.between(-200, 700) << 15 : random.below(512 << 15);
        // Heights above the ground from under it to far above the highest hill.
        Fixed above = random.below(6) == 0   ? random.between(-8 << 15, 3 << 15)
                      : random.below(6) == 0 ? random.between(0, 120 << 15)
                                             : random.between(3 << 15, 12 << 15);
        view->setOnGround(x, above, z);
        IntArray buffer(size.width * size.height);
        std::string what = name + " camera " + std::to_string(n) + ": " +
                           std::to_string(size.width) + "x" + std::to_string(size.height) +
                           (keep ? " own" : " direct");
        auto check = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* part) {
            RenderComparison r = compareWithReference(*view, buffer, size.width, x0, y0, x1, y1);
            EXPECT_EQ(r.differences, 0) << what << " " << part << ": first at "
                                        << r.first % size.width << "," << r.first / size.width;
            EXPECT_TRUE(r.sameTops) << what << " " << part;
        };
        check(0, 0, size.width, size.height, "full");
        int32_t x0 = random.below(size.width), y0 = random.below(size.height);
        int32_t x1 = random.between(x0 + 1, size.width), y1 = random.between(y0 + 1, size.height);
        check(x0, y0, x1, y1, "partial");
        check(x0, 0, x1, y1, "from the top");
    }
}

bool haveFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
}  // namespace

// Restores the default marching after a test that chose one path.
struct MarchingChoice {
    explicit MarchingChoice(bool sideBySide) { GroundCaster::allowSideBySide(sideBySide); }
    ~MarchingChoice() { GroundCaster::allowSideBySide(true); }
};

TEST(RenderExactnessTest, RandomCamerasOverGeneratedHills) {
    Ref<Vilib> images = writeTextureLibrary(makeTempFolder());
    Ref<VpolyTerrain> hills = makeHillyTerrain(images);
    for (bool sideBySide : {true, false}) {
        MarchingChoice choice(sideBySide);
        expectRandomCamerasExact(hills, images, 1, 120,
                                 sideBySide ? "hills" : "hills, one column at a time");
    }
}

TEST(RenderExactnessTest, RandomCamerasOverEveryCourseFile) {
#if defined(GREENHOP_DATA_FOLDER)
    std::string folder = GREENHOP_DATA_FOLDER;
    if (!haveFile(folder + "golf.bin") || !haveFile(folder + kCourses[0]))
        GTEST_SKIP() << "the course files have not been built";
    setBasePath(folder.c_str());
    Ref<Vilib> images = make<Vilib>(nullptr, lit("golf"), 0);
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    Ref<Vswf> reader = make<Vswf>();
    uint32_t seed = 7;
    for (const char* course : kCourses) {
        loadCourseFile(terrain, reader, lit(course), images);
        expectRandomCamerasExact(terrain, images, seed++, 60, course);
        MarchingChoice choice(false);
        expectRandomCamerasExact(terrain, images, seed++, 20,
                                 std::string(course) + ", one column at a time");
    }
#else
    GTEST_SKIP() << "no data folder";
#endif
}

// Points of every course looked up at random, each right after a lookup at its row's left end
// and right after one at its right end, as the renderer and the ball interleave them: every
// answer, and every cache hit that follows, is the plain scan's.
TEST(RegionLookupTest, EveryCourseAnswersAsThePlainScan) {
#if defined(GREENHOP_DATA_FOLDER)
    std::string folder = GREENHOP_DATA_FOLDER;
    if (!haveFile(folder + "golf.bin") || !haveFile(folder + kCourses[0]))
        GTEST_SKIP() << "the course files have not been built";
    setBasePath(folder.c_str());
    Ref<Vilib> images = make<Vilib>(nullptr, lit("golf"), 0);
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    Ref<Vswf> reader = make<Vswf>();
    Random random{11};
    for (const char* course : kCourses) {
        loadCourseFile(terrain, reader, lit(course), images);
        int32_t wrong = 0, wrongHits = 0;
        for (int32_t n = 0; n < 200000; ++n) {
            Fixed x = Fixed(random.next() & 0xFFFFFF), y = Fixed(random.next() & 0xFFFFFF);
            int32_t expected = referenceRegion(*terrain, x, y);
            for (Fixed before : {Fixed(0), Fixed(0xFFFFFF)}) {
                terrain->lookupRegion(before, y);
                if (terrain->lookupRegion(x, y) != expected) ++wrong;
                // The span just cached covers a neighbour: its answer too is the scan's.
                Fixed near = x + Fixed(random.below(0x4000)) - 0x2000;
                if (terrain->cacheHit(near, y) &&
                    terrain->cachedIndex() != referenceRegion(*terrain, near, y))
                    ++wrongHits;
            }
        }
        EXPECT_EQ(wrong, 0) << course;
        EXPECT_EQ(wrongHits, 0) << course;
    }
#else
    GTEST_SKIP() << "no data folder";
#endif
}
