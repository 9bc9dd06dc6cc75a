// The terrain view's ground renderer: one ray per screen column, marched over the height map
// with a step that doubles while the ground stays below the ray and halves back when a coarse
// step overshoots. Every hit paints its pixels upwards; the rows above the last hit get the sky.
//
// A render is split into bands of columns. What every band reads (camera, tables, textures) is
// gathered once on the game thread into a GroundScene of plain pointers; each thread that renders
// bands has its own GroundCaster with its own region lookup state, so the bands can be rendered on
// several threads at once with the same pixels. A hit's colour depends on the hit alone, never on
// the hits coloured before it.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/fixed.h"
#include "terrain/height_map.h"
#include "vector/polygon.h"

// One render's inputs, read-only for the casters (apart from the pixels and column tops of their
// own columns).
struct GroundScene {
    static constexpr int32_t kIndexSlots = 64;  // colour indices of a polygon

    int32_t* pixels = nullptr;
    int32_t bufferWidth = 0;
    int32_t y0 = 0, y1 = 0;  // the rows rendered
    Fixed eyeX = 0, eyeY = 0, eyeZ = 0;
    Fixed cosine = kOne, sine = 0;
    int32_t horizon = 0;
    const HeightCell* heights = nullptr;  // null when there is no ground to draw
    Fixed defaultHeight = 0;
    const Vpolyn* regions = nullptr;  // the terrain's polygon; null reads as region 0
    int32_t regionRows = 0;
    const uint8_t* regionCells = nullptr;      // the terrain's region cells, when it has them
    const int32_t* texture[kIndexSlots] = {};  // 32 x 32 texels per colour index
    bool filtered[kIndexSlots] = {};           // whether that texture is filtered near the eye
    const int32_t* sky = nullptr;              // one colour per row
    int32_t skyRows = 0;
    int16_t* tops = nullptr;  // per column: highest ground row of the last full-height render
    int32_t topsLength = 0;
    bool ownBuffer = false;   // the view keeps its pixels: sky is filled only below the old tops
    bool sideBySide = false;  // march sixteen columns at once with eight-lane vectors
};

class GroundCaster {
  public:
    static constexpr int32_t kLanes = 16;  // columns marched side by side
    // Taller renders are marched one column at a time.
    static constexpr int32_t kMostLaneRows = 32767;

    // Sizes the scratch for the scene's rows (on the thread that owns the scene, before the
    // bands are handed out, so that rendering allocates nothing).
    void prepare(const GroundScene& scene);
    // Casts the columns x0 .. x1 - 1 of the scene, paints their hits and fills their sky.
    void renderColumns(const GroundScene& scene, int32_t x0, int32_t x1);

    // Whether renders may march several columns at once where the processor has eight-lane
    // integer vectors (the default); the pictures are the same either way. For tests and
    // benchmarks of the one-column path.
    static void allowSideBySide(bool allowed);
    static bool sideBySide();

    // A sample where the ground rose above the ray, waiting for its colour. The hits of a column
    // paint consecutive runs of rows upwards from the bottom of the rectangle.
    struct GroundHit {
        Fixed f = 0, g = 0;  // ground-plane position
        Fixed ground = 0;    // its height
        // The depth byte in the top byte, the number of pixels painted in bits 1 to 23, and in
        // bit 0 whether the ray's step allows filtering.
        int32_t word = 0;
    };

  private:
    static constexpr int32_t kHitBatch = 128;  // hits marched before their colours are made

    // Marches the ray of column x and paints its ground; returns the highest row painted (y1
    // when none).
    int32_t castColumn(const GroundScene& scene, int32_t x);
    // The colours of hits of column x, painted upwards from row `row`; returns the row after the
    // last run.
    int32_t paintHits(const GroundScene& scene, int32_t x, int32_t row, const GroundHit* hits,
                      int32_t count);
    // Marches the columns x .. x + kLanes - 1 whose bits are set in `cast` side by side, each
    // into its hit list; top[k] receives the highest row painted in column x + k.
    void castSideBySide(const GroundScene& scene, int32_t x, uint32_t cast, int32_t* top);
    // Sky into rows start[k] .. end[k] - 1 of each column x0 + k, row by row.
    static void fillSky(const GroundScene& scene, int32_t x0, int32_t x1, const int16_t* start,
                        const int16_t* end);
    // The region under a hit that missed the lookup cache: its texture, and the new cache span.
    void lookUpTexture(const GroundScene& scene, Fixed f, Fixed g);

    std::vector<int32_t> cursors_;  // this caster's region lookup cursors, one per polygon row
    // The region last looked up: the cache span and its texture.
    Vpolyn::RegionSpan span_;
    const int32_t* texture_ = nullptr;
    bool filtered_ = false;
    GroundHit hits_[kHitBatch];  // of the column being cast
    // Side by side: kLanes hit lists of laneCapacity_ hits each (empty when not in use).
    std::vector<GroundHit> laneHits_;
    int32_t laneCapacity_ = 0;
    int32_t laneCount_[kLanes] = {};
};
