#include "terrain/ground_renderer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "images/ilib.h"
#include "terrain/course_surface.h"
#include "terrain/ground_caster.h"
#include "terrain/poly_terrain.h"
#include "terrain/render_pool.h"
#include "terrain/terrain_view.h"

namespace {
constexpr int32_t kTexels = 32 * 32;
constexpr int32_t kKindSlots = 64;  // texture kinds a render can show
const int32_t kBlankTexture[kTexels] = {};

struct Renderer {
    std::unique_ptr<RenderPool> pool;
    std::vector<std::unique_ptr<GroundCaster>> casters;  // one per thread, worker 0 the caller's
    IntArray kindPixels[kKindSlots];                     // the textures, held during a render
    GroundScene scene;
    int32_t x0 = 0, x1 = 0;  // the columns of the render being handed out
    int32_t firstEdge = 0;   // the start of band 0, at or left of x0

    Renderer() { casters.push_back(std::make_unique<GroundCaster>()); }
};

// Made once and never destroyed: the workers may still be waiting for work when the process
// ends.
Renderer& renderer() {
    static Renderer* r = new Renderer();
    return *r;
}

// Band k runs from the k-th band edge to the next; the edges lie on the cache lines of the
// buffer's first row, so that two threads never write one line of it.
int32_t bandEdge(const Renderer& r, int32_t k) {
    return std::clamp(r.firstEdge + k * GroundRenderer::kBandWidth, r.x0, r.x1);
}

void renderBand(void* context, int32_t worker, int32_t item) {
    Renderer& r = *static_cast<Renderer*>(context);
    r.casters[size_t(worker)]->renderColumns(r.scene, bandEdge(r, item), bandEdge(r, item + 1));
}

// The texels of every region the terrain has, fetched on this thread.
void gatherTextures(Renderer& r, const VpolyTerrain& terrain, Vilib* library) {
    GroundScene& scene = r.scene;
    bool known[kKindSlots] = {};
    uint64_t regions = terrain.regionsInUse();
    for (int32_t index = 0; index < GroundScene::kIndexSlots; ++index) {
        scene.texture[index] = kBlankTexture;
        scene.filtered[index] = false;
        if (!(regions & (uint64_t(1) << index))) continue;
        int32_t kind = terrain.kindOf(index);
        scene.filtered[index] = surfaceFiltered(kind);
        if (!library || kind < 0 || kind >= kKindSlots) continue;
        if (!known[kind]) {
            known[kind] = true;
            r.kindPixels[kind] = IntArray();
            Ref<Vpicture> picture = library->getPixels(kind);
            if (picture && picture->pixels.length() >= kTexels)
                r.kindPixels[kind] = picture->pixels;
        }
        if (!r.kindPixels[kind].empty()) scene.texture[index] = r.kindPixels[kind].data();
    }
}
}  // namespace

namespace GroundRenderer {
void setThreads(int32_t threads) {
    threads = std::clamp(threads, 1, kMostThreads);
    Renderer& r = renderer();
    if (GroundRenderer::threads() == threads) return;
    r.pool.reset();
    if (threads > 1) r.pool = std::make_unique<RenderPool>(threads);
    while (int32_t(r.casters.size()) < threads)
        r.casters.push_back(std::make_unique<GroundCaster>());
}

int32_t threads() {
    const Renderer& r = renderer();
    return r.pool ? r.pool->threads() : 1;
}

void render(Vterrain& view, const IntArray& buffer, int32_t bufferWidth, int32_t x0, int32_t y0,
            int32_t x1, int32_t y1) {
    if (bufferWidth <= 0) return;
    int32_t rows = buffer.length() / bufferWidth;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bufferWidth);
    y1 = std::min(y1, rows);
    if (x0 >= x1 || y0 >= y1) return;

    Renderer& r = renderer();
    GroundScene& scene = r.scene;
    scene = GroundScene{};
    scene.pixels = buffer.data();
    scene.bufferWidth = bufferWidth;
    scene.y0 = y0;
    scene.y1 = y1;
    scene.eyeX = view.worldX;
    scene.eyeY = view.worldY;
    scene.eyeZ = view.worldZ;
    scene.cosine = view.cosine;
    scene.sine = view.sine;
    scene.horizon = view.horizon;
    scene.sky = view.skyColours.data();
    scene.skyRows = view.skyColours.length();
    scene.tops = view.columnTops.data();
    scene.topsLength = view.columnTops.length();
    scene.ownBuffer = !view.frameBuffer.empty();
    scene.sideBySide = GroundCaster::sideBySide();
    const VpolyTerrain* terrain = view.terrain.get();
    if (terrain && terrain->heightCells.length() == kHeightMapBytes) {
        scene.heights = terrain->heightCells.data();
        scene.defaultHeight = terrain->defaultHeight;
        scene.regions = terrain;
        scene.regionRows = terrain->rowCount();
        if (terrain->regionCells.length() == VpolyTerrain::kRegionCells)
            scene.regionCells = terrain->regionCells.data();
        gatherTextures(r, *terrain, view.textureLibrary.get());
    }

    // kBandWidth pixels are a whole number of cache lines.
    static_assert(kBandWidth * sizeof(int32_t) % 64 == 0);
    int32_t misalignment =
        int32_t((reinterpret_cast<uintptr_t>(buffer.data() + x0) / sizeof(int32_t)) %
                uintptr_t(kBandWidth));
    r.x0 = x0;
    r.x1 = x1;
    r.firstEdge = x0 - misalignment;
    int32_t bands = (x1 - r.firstEdge + kBandWidth - 1) / kBandWidth;
    if (!r.pool || bands == 1) {
        r.casters[0]->prepare(scene);
        r.casters[0]->renderColumns(scene, x0, x1);
    } else {
        for (int32_t k = 0; k < r.pool->threads(); ++k) r.casters[size_t(k)]->prepare(scene);
        r.pool->run(renderBand, &r, bands);
    }
    for (IntArray& pixels : r.kindPixels) pixels = IntArray();
}
}  // namespace GroundRenderer
