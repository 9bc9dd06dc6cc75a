// The optimised terrain renderer against the reference on many random cameras: every real course
// file (when the data files have been built) and the generated hills, every kind of surface,
// eyes high and low and under the ground, horizons anywhere, views from 1 x 1 to larger than the
// game's, full and partial rectangles, with and without an own frame buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "runtime/stream.h"
#include "terrain/course_loader.h"
#include "terrain/ground_caster.h"
#include "terrain/ground_renderer.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/terrain/reference_render.h"
#include "tests/terrain/terrain_fixtures.h"
#include "tests/vector/reference_region.h"
#include "vector/swf.h"

namespace {
#if defined(GREENHOP_DATA_FOLDER)
constexpr const char* kCourses[] = {"holes_1-3",   "holes_4-6",   "holes_7-9",
                                    "holes_10-12", "holes_13-15", "holes_16-18"};

bool haveFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
#endif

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

// A view of the size over the terrain with a random camera: mostly the game's horizons, eyes and
// places, sometimes far off them.
Ref<Vterrain> randomView(const Ref<VpolyTerrain>& terrain, const Ref<Vilib>& images, Random& random,
                         Size size, bool keep) {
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
    return view;
}

// Renders random cameras over the terrain and expects the reference's pixels and column tops.
void expectRandomCamerasExact(const Ref<VpolyTerrain>& terrain, const Ref<Vilib>& images,
                              uint32_t seed, int32_t cameras, const std::string& name) {
    Random random{seed};
    for (int32_t n = 0; n < cameras; ++n) {
        Size size = kSizes[random.below(int32_t(std::size(kSizes)))];
        if (size.width * size.height > 200000 && random.below(3) != 0) size = {240, 320};
        bool keep = random.below(2) == 0;
        Ref<Vterrain> view = randomView(terrain, images, random, size, keep);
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

// The pixels and column tops a render left.
struct Picture {
    std::vector<int32_t> pixels;
    std::vector<int16_t> tops;
    bool operator==(const Picture&) const = default;
};
Picture pictureOf(const Vterrain& view, const IntArray& buffer) {
    return {std::vector<int32_t>(buffer.begin(), buffer.end()),
            std::vector<int16_t>(view.columnTops.begin(), view.columnTops.end())};
}
void restore(Vterrain& view, IntArray& buffer, const Picture& picture) {
    std::copy(picture.pixels.begin(), picture.pixels.end(), buffer.begin());
    std::copy(picture.tops.begin(), picture.tops.end(), view.columnTops.begin());
}

// Index of the first pixel that differs, -1 when none.
int32_t firstDifference(const Picture& a, const Picture& b) {
    auto [p, q] = std::mismatch(a.pixels.begin(), a.pixels.end(), b.pixels.begin());
    return p == a.pixels.end() ? -1 : int32_t(p - a.pixels.begin());
}

// Every pixel the region cells give one index answers that at two opposite corners and a random
// point, by the plain scan; and most of a course's pixels are whole.
void expectRegionCellsExact(const VpolyTerrain& terrain, uint32_t seed, const std::string& name) {
    ASSERT_EQ(terrain.regionCells.length(), VpolyTerrain::kRegionCells) << name;
    Random random{seed};
    int32_t wrong = 0, whole = 0;
    for (int32_t cell = 0; cell < VpolyTerrain::kRegionCells; ++cell) {
        int32_t index = terrain.regionCells[cell];
        if (index == VpolyTerrain::kMixedCell) continue;
        ++whole;
        Fixed x = (cell % VpolyTerrain::kCellsWide) << 15, y = (cell / VpolyTerrain::kCellsWide)
                                                               << 15;
        wrong += referenceRegion(terrain, x, y) != index;
        wrong += referenceRegion(terrain, x + 0x7FFF, y + 0x7FFF) != index;
        wrong +=
            referenceRegion(terrain, x + random.below(0x8000), y + random.below(0x8000)) != index;
    }
    EXPECT_EQ(wrong, 0) << name;
    EXPECT_GT(whole, VpolyTerrain::kRegionCells / 2) << name;
}

// Views of random sizes and cameras, each after a first render and a turn, as the game renders
// them; calls check(view, buffer, start) with the picture left by the first render.
template <typename Check>
void forRandomTurnedViews(const Ref<VpolyTerrain>& terrain, const Ref<Vilib>& images, uint32_t seed,
                          int32_t cameras, Check check) {
    Random random{seed};
    for (int32_t n = 0; n < cameras; ++n) {
        Size size = kSizes[random.below(int32_t(std::size(kSizes)))];
        Ref<Vterrain> view = randomView(terrain, images, random, size, random.below(2) == 0);
        IntArray buffer(size.width * size.height);
        view->render(buffer, size.width, size.height, 0, 0, size.width, size.height);
        view->setHeading(view->getHeading() + random.between(-800, 800));
        check(*view, buffer, pictureOf(*view, buffer));
    }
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
    // Squares of the highest and the lowest ground side by side, and greens on top: slopes
    // steep enough for the shading's limits.
    Ref<VpolyTerrain> cliffs = makeTerrain(
        {0, 0xFF0000, 0x000800, 0x0080FF},
        [](int32_t x, int32_t z) {
            if ((x / 20) % 5 == 2 && (z / 20) % 3 == 1) return 3;
            return (x / 20 + z / 20) % 2 == 0 ? 1 : 2;
        },
        images);
    for (bool sideBySide : {true, false}) {
        MarchingChoice choice(sideBySide);
        expectRandomCamerasExact(hills, images, 1, 120,
                                 sideBySide ? "hills" : "hills, one column at a time");
        expectRandomCamerasExact(cliffs, images, 2, 40,
                                 sideBySide ? "cliffs" : "cliffs, one column at a time");
    }
}

// Bands of the view rendered one after another over its whole height, as the screen wipe paints
// them, give the pixels and column tops of one render of the whole view.
TEST(RenderExactnessTest, BandsOfAnyWidthEqualTheFullRender) {
    Ref<Vilib> images = writeTextureLibrary(makeTempFolder());
    Ref<VpolyTerrain> hills = makeHillyTerrain(images);
    forRandomTurnedViews(
        hills, images, 3, 30, [](Vterrain& view, IntArray& buffer, const Picture& start) {
            int32_t w = view.width, h = view.height;
            view.render(buffer, w, h, 0, 0, w, h);
            Picture full = pictureOf(view, buffer);
            for (int32_t band : {1, 8, 16, 30, w}) {
                restore(view, buffer, start);
                for (int32_t x = 0; x < w; x += band)
                    view.render(buffer, w, h, x, 0, std::min(x + band, w), h);
                Picture banded = pictureOf(view, buffer);
                int32_t first = firstDifference(banded, full);
                EXPECT_EQ(first, -1) << w << "x" << h << " in bands of " << band << ": first at "
                                     << first % w << "," << first / w;
                EXPECT_TRUE(banded.tops == full.tops) << w << "x" << h << " in bands of " << band;
            }
        });
}

// Renders on 1 thread again when the test ends.
struct ThreadChoice {
    explicit ThreadChoice(int32_t threads) { GroundRenderer::setThreads(threads); }
    ~ThreadChoice() { GroundRenderer::setThreads(1); }
};

// The render spread over 2, 3 and 8 threads gives the one-thread picture: whole views, parts of
// them and narrow bands, side by side and one column at a time.
TEST(RenderExactnessTest, EveryThreadCountGivesTheOneThreadPicture) {
    Ref<Vilib> images = writeTextureLibrary(makeTempFolder());
    Ref<VpolyTerrain> hills = makeHillyTerrain(images);
    Random parts{9};
    for (bool sideBySide : {true, false}) {
        MarchingChoice choice(sideBySide);
        forRandomTurnedViews(
            hills, images, 4, 24, [&](Vterrain& view, IntArray& buffer, const Picture& start) {
                int32_t w = view.width, h = view.height;
                int32_t x0 = parts.below(w), y0 = parts.below(h);
                struct Part {
                    int32_t x0, y0, x1, y1;
                } rectangles[] = {{0, 0, w, h},
                                  {x0, y0, parts.between(x0 + 1, w), parts.between(y0 + 1, h)},
                                  {x0, 0, std::min(w, x0 + 8), h}};
                for (const Part& part : rectangles) {
                    restore(view, buffer, start);
                    GroundRenderer::setThreads(1);
                    view.render(buffer, w, h, part.x0, part.y0, part.x1, part.y1);
                    Picture one = pictureOf(view, buffer);
                    for (int32_t threads : {2, 3, 8}) {
                        ThreadChoice use(threads);
                        ASSERT_EQ(GroundRenderer::threads(), threads);
                        restore(view, buffer, start);
                        view.render(buffer, w, h, part.x0, part.y0, part.x1, part.y1);
                        Picture many = pictureOf(view, buffer);
                        int32_t first = firstDifference(many, one);
                        EXPECT_EQ(first, -1)
                            << w << "x" << h << " on " << threads << " threads, (" << part.x0 << ","
                            << part.y0 << ")-(" << part.x1 << "," << part.y1 << "): first at "
                            << first % w << "," << first / w;
                        EXPECT_TRUE(many.tops == one.tops) << w << "x" << h << " on " << threads;
                    }
                }
            });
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
        {
            ThreadChoice use(8);
            expectRandomCamerasExact(terrain, images, seed++, 20,
                                     std::string(course) + ", on 8 threads");
        }
        MarchingChoice choice(false);
        expectRandomCamerasExact(terrain, images, seed++, 20,
                                 std::string(course) + ", one column at a time");
    }
#else
    GTEST_SKIP() << "no data folder";
#endif
}

// The region cells of generated courses and of every course file, and what becomes of them when
// the polygon is filled again.
TEST(RegionLookupTest, RegionCellsAnswerAsThePlainScan) {
    Ref<Vilib> images = writeTextureLibrary(makeTempFolder());
    Ref<VpolyTerrain> hills = makeHillyTerrain(images);
    expectRegionCellsExact(*hills, 1, "hills");
    Ref<VpolyTerrain> flat = makeFlatTerrain(0x00FF00);
    ASSERT_EQ(flat->regionCells.length(), VpolyTerrain::kRegionCells);
    int32_t index = flat->regionCells[0];
    EXPECT_NE(index, VpolyTerrain::kMixedCell);
    // One region covers every pixel of a flat course but the last column, where the rows are
    // closed at x = 8191/16.
    int32_t whole = 0, lastMixed = 0;
    for (int32_t cell = 0; cell < VpolyTerrain::kRegionCells; ++cell) {
        bool last = cell % VpolyTerrain::kCellsWide == VpolyTerrain::kCellsWide - 1;
        whole += !last && flat->regionCells[cell] == index;
        lastMixed += last && flat->regionCells[cell] == VpolyTerrain::kMixedCell;
    }
    EXPECT_EQ(whole, VpolyTerrain::kRegionCells - VpolyTerrain::kCellsWide);
    EXPECT_EQ(lastMixed, VpolyTerrain::kCellsWide);
    // Filling again drops the cells until the edges are finished; other sizes have none.
    flat->setup(512, 512, 12110, 48);
    EXPECT_TRUE(flat->regionCells.empty());
    flat->finishEdges();
    EXPECT_EQ(flat->regionCells.length(), VpolyTerrain::kRegionCells);
    flat->setup(256, 512, 12110, 48);
    flat->finishEdges();
    EXPECT_TRUE(flat->regionCells.empty());
#if defined(GREENHOP_DATA_FOLDER)
    std::string folder = GREENHOP_DATA_FOLDER;
    if (!haveFile(folder + "golf.bin") || !haveFile(folder + kCourses[0])) return;
    setBasePath(folder.c_str());
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    Ref<Vswf> reader = make<Vswf>();
    uint32_t seed = 2;
    for (const char* course : kCourses) {
        loadCourseFile(terrain, reader, lit(course), images);
        expectRegionCellsExact(*terrain, seed++, course);
    }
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
