// The terrain's hot paths on a real course (hole 1 of "holes_1-3" with the game's "golf" image
// library) when the data files have been built, else on a generated course of the same kind.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/tables.h"
#include "images/ilib.h"
#include "runtime/stream.h"
#include "terrain/course_loader.h"
#include "terrain/ground_caster.h"
#include "terrain/ground_renderer.h"
#include "terrain/phob.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/terrain/terrain_fixtures.h"
#include "vector/swf.h"

namespace {
constexpr const char* kCourse = "holes_1-3";
constexpr Fixed kTeeX = 89 << 15, kTeeZ = 447 << 15;  // hole 1
constexpr Fixed kPinX = 112 << 15, kPinZ = 172 << 15;

bool haveDataFiles() {
    std::string folder = GREENHOP_DATA_FOLDER;
    for (const char* name : {"holes_1-3", "golf.bin"}) {
        FILE* f = std::fopen((folder + name).c_str(), "rb");
        if (!f) return false;
        std::fclose(f);
    }
    return true;
}

struct World {
    Ref<Vilib> images;
    Ref<VpolyTerrain> terrain;
    bool real = false;

    World() {
        real = haveDataFiles();
        if (real) {
            setBasePath(GREENHOP_DATA_FOLDER);
            images = make<Vilib>(nullptr, lit("golf"), 0);
            terrain = make<VpolyTerrain>();
            loadCourseFile(terrain, make<Vswf>(), lit(kCourse), images);
        } else {
            images = writeTextureLibrary(makeTempFolder());
            terrain = makeHillyTerrain(images);
        }
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

// The game's camera for a shot from (x, z): 23 units behind the ball, looking at the pin, at
// the height the game uses for this screen height.
void placeCamera(Vterrain& view, Fixed x, Fixed z, Fixed pinX, Fixed pinZ) {
    int32_t height = view.height;
    Fixed eye = height >= 300 ? 290797 : height >= 161 ? 204117 : 163840;
    view.setWorldPosition(x, 0, z);
    view.lookAt(pinX, pinZ);
    view.setHeightAboveGround(eye);
    view.moveForward(-23 * kOne);
}

// The game's camera at the tee, with the horizon the game uses for this screen height.
Ref<Vterrain> teeView(int32_t width, int32_t height, bool keepBuffer) {
    World& w = world();
    Ref<Vterrain> view = make<Vterrain>(width, height, keepBuffer);
    view->terrain = w.terrain;
    view->textureLibrary = w.images;
    view->setHorizon(height >= 300 ? height - 220 : height >= 161 ? height - 160 : height - 128);
    view->setSkyGradient(0xFF005995, 0xFF3399FF);
    placeCamera(*view, kTeeX, kTeeZ, kPinX, kPinZ);
    return view;
}

// Render threads for a benchmark: its argument, 0 meaning every core this process may use (at
// most the renderer's limit).
int32_t threadsFor(int64_t argument) {
    int32_t threads = int32_t(argument);
    if (threads == 0) {
        cpu_set_t set;
        threads = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    }
    GroundRenderer::setThreads(std::clamp(threads, 1, GroundRenderer::kMostThreads));
    return GroundRenderer::threads();
}

void labelRun(benchmark::State& state, int32_t threads) {
    state.SetLabel(std::string(world().real ? "holes_1-3" : "generated course") + ", " +
                   std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
}

// A full render of the view, the sky included (no own buffer keeps sky from the last render).
// Arguments: width, height, threads (0: all).
void BM_RenderTerrain(benchmark::State& state) {
    int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    int32_t threads = threadsFor(state.range(2));
    Ref<Vterrain> view = teeView(width, height, false);
    IntArray target(width * height);
    for (auto _ : state) {
        view->render(target, width, height, 0, 0, width, height);
        benchmark::DoNotOptimize(target.data());
    }
    labelRun(state, threads);
    state.counters["pixels"] = double(width) * height;
    threadsFor(1);
}
BENCHMARK(BM_RenderTerrain)
    ->ArgsProduct({{240}, {320}, {1, 2, 4, 8, 0}})
    ->ArgsProduct({{960}, {540}, {1, 2, 4, 8, 0}})
    ->Args({176, 208, 1})
    ->Args({320, 240, 1})
    ->Unit(benchmark::kMicrosecond);

// The same with one column marched at a time, as on processors without eight-lane integer
// vectors.
void BM_RenderTerrainOneColumn(benchmark::State& state) {
    GroundCaster::allowSideBySide(false);
    BM_RenderTerrain(state);
    GroundCaster::allowSideBySide(true);
}
BENCHMARK(BM_RenderTerrainOneColumn)
    ->Args({240, 320, 1})
    ->Args({960, 540, 1})
    ->Unit(benchmark::kMicrosecond);

// The game's case: an own frame buffer re-rendered after a camera turn (the sky above the last
// ground tops is kept).
void BM_RenderTerrainOwnBuffer(benchmark::State& state) {
    int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    int32_t threads = threadsFor(state.range(2));
    Ref<Vterrain> view = teeView(width, height, true);
    int32_t heading = view->getHeading();
    int32_t turn = 0;
    for (auto _ : state) {
        view->setHeading(heading + (turn++ & 1) * 91);
        view->render(view->frameBuffer, width, height, 0, 0, width, height);
        benchmark::DoNotOptimize(view->frameBuffer.data());
    }
    labelRun(state, threads);
    threadsFor(1);
}
BENCHMARK(BM_RenderTerrainOwnBuffer)
    ->ArgsProduct({{240}, {320}, {1, 0}})
    ->ArgsProduct({{960}, {540}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// What the screen wipe paints of the terrain view after a camera turn, as the game does it: the
// layout pass, the whole view rendered, then the view band by band, 8 columns at a time, into
// the game's buffer. The pauses between the bands are left out.
void wipeOnce(Vterrain& view, IntArray& target) {
    view.updateLayout(0, 0, kOne);
    view.redraw();
    for (int32_t c = 0; c < view.width; c += 8)
        view.paint(target, view.width, view.height, c, 0, std::min(c + 8, view.width), view.height);
}

void BM_Wipe(benchmark::State& state) {
    int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    int32_t threads = threadsFor(state.range(2));
    Ref<Vterrain> view = teeView(width, height, true);
    IntArray target(width * height);
    int32_t heading = view->getHeading();
    int32_t turn = 0;
    for (auto _ : state) {
        view->setHeading(heading + (turn++ & 1) * 91);
        wipeOnce(*view, target);
        benchmark::DoNotOptimize(target.data());
    }
    labelRun(state, threads);
    threadsFor(1);
}
BENCHMARK(BM_Wipe)
    ->ArgsProduct({{240}, {320}, {1, 0}})
    ->ArgsProduct({{960}, {540}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// The terrain renders of a round of 18 holes: on each hole a wipe at the tee and two more at
// one and two thirds of the way to the pin, where the next shots start, each with the camera
// 23 units behind the ball and looking at the pin. The course files are loaded beforehand.
void BM_Round(benchmark::State& state) {
    if (!world().real) {
        state.SkipWithError("the course files have not been built");
        return;
    }
    int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
    int32_t threads = threadsFor(state.range(2));
    std::vector<Ref<VpolyTerrain>> courses;
    for (int32_t hole = 0; hole < kHoleCount; hole += 3) {
        courses.push_back(make<VpolyTerrain>());
        loadCourseFile(courses.back(), make<Vswf>(), courseFileTable[hole], world().images);
    }
    Ref<Vterrain> view = teeView(width, height, true);
    IntArray target(width * height);
    for (auto _ : state) {
        for (int32_t hole = 0; hole < kHoleCount; ++hole) {
            const HoleRow& row = holeTable[hole];
            view->terrain = courses[size_t(hole / 3)];
            for (int32_t shot = 0; shot < 3; ++shot) {
                Fixed x = (row.teeX + (row.pinX - row.teeX) * shot / 3) << 15;
                Fixed z = (row.teeY + (row.pinY - row.teeY) * shot / 3) << 15;
                placeCamera(*view, x, z, row.pinX << 15, row.pinY << 15);
                wipeOnce(*view, target);
            }
        }
        benchmark::DoNotOptimize(target.data());
    }
    labelRun(state, threads);
    threadsFor(1);
}
BENCHMARK(BM_Round)->ArgsProduct({{240}, {320}, {1, 0}})->Unit(benchmark::kMillisecond);

// The overhead map: the terrain's own textured, hill-shaded paint at 512 x 512.
void BM_PaintTopView(benchmark::State& state) {
    Ref<VpolyTerrain> terrain = world().terrain;
    terrain->computeBox(0, 0, kOne);
    IntArray target(512 * 512);
    for (auto _ : state) {
        terrain->paint(target, 512, 512, 0, 0, 512, 512);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PaintTopView)->Unit(benchmark::kMicrosecond);

// From the file to the finished height map, reusing the terrain as the game does.
void BM_LoadCourse(benchmark::State& state) {
    if (!world().real) {
        state.SkipWithError("the course files have not been built");
        return;
    }
    setBasePath(GREENHOP_DATA_FOLDER);
    Ref<VpolyTerrain> terrain = make<VpolyTerrain>();
    Ref<Vswf> reader = make<Vswf>();
    for (auto _ : state) {
        loadCourseFile(terrain, reader, lit(kCourse), world().images);
        benchmark::DoNotOptimize(terrain->heightMap.data());
    }
}
BENCHMARK(BM_LoadCourse)->Unit(benchmark::kMicrosecond);

// The height map alone: rows from the crossings and four blur passes.
void BM_BuildHeightMap(benchmark::State& state) {
    Ref<VpolyTerrain> terrain = world().terrain;
    for (auto _ : state) {
        terrain->buildHeightMap();
        benchmark::DoNotOptimize(terrain->heightMap.data());
    }
}
BENCHMARK(BM_BuildHeightMap)->Unit(benchmark::kMicrosecond);

// One second of a drive from the first tee: 60 frames of 16 ms of flight, bounces and roll.
void BM_BallFlight(benchmark::State& state) {
    Ref<VpolyTerrain> terrain = world().terrain;
    Ref<Vphob> ball = make<Vphob>();
    ball->setTerrain(terrain);
    int32_t frames = int32_t(state.range(0));
    for (auto _ : state) {
        ball->setPosition(kTeeX, terrain->heightAt(kTeeX, kTeeZ), kTeeZ);
        ball->setVelocity(toFixed(4), toFixed(30), -toFixed(70));
        ball->wind->set(toFixed(2), 0, -toFixed(1));
        for (int32_t frame = 0; frame < frames; ++frame) ball->step(16 << 5);
        benchmark::DoNotOptimize(ball->position->x);
    }
}
BENCHMARK(BM_BallFlight)->Arg(60)->Unit(benchmark::kMicrosecond);

// The last second of a roll out on the ground, where every sub-step is a contact.
void BM_BallRoll(benchmark::State& state) {
    Ref<VpolyTerrain> terrain = world().terrain;
    Ref<Vphob> ball = make<Vphob>();
    ball->setTerrain(terrain);
    for (auto _ : state) {
        ball->setPosition(kTeeX, terrain->heightAt(kTeeX, kTeeZ), kTeeZ);
        ball->setVelocity(toFixed(1), 0, -toFixed(8));
        for (int32_t frame = 0; frame < 60; ++frame) ball->step(16 << 5);
        benchmark::DoNotOptimize(ball->position->x);
    }
}
BENCHMARK(BM_BallRoll)->Unit(benchmark::kMicrosecond);
}  // namespace
