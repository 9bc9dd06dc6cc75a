// The terrain view's ground renderer: one ray per screen column, marched over the height map
// with a step that doubles while the ground stays below the ray and halves back when a coarse
// step overshoots. Every hit paints its pixels upwards; the rows above the last hit get the sky.
//
// One caster serves one render call: it gathers the camera, the terrain and the textures once
// and keeps the texture of the region last looked up.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "terrain/fixed.h"
#include "terrain/height_map.h"

class Vterrain;
class VpolyTerrain;
class Vilib;

class GroundCaster {
  public:
    explicit GroundCaster(Vterrain& view);

    // Renders ground and sky into the rectangle of the buffer (W words per row), cut to the
    // buffer and to the view's tables.
    void render(const IntArray& buffer, int32_t bufferWidth, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1);

    // Whether renders may march several columns at once where the processor has eight-lane
    // integer vectors (the default); the pictures are the same either way. For tests and
    // benchmarks of the one-column path.
    static void allowSideBySide(bool allowed);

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
    static constexpr int32_t kKindSlots = 64;   // texture kinds a render can show
    static constexpr int32_t kIndexSlots = 64;  // colour indices of a polygon
    static constexpr int32_t kHitBatch = 128;   // hits marched before their colours are made
    static constexpr int32_t kLanes = 16;       // columns marched side by side
    static constexpr int32_t kMostLaneRows =
        32767;  // taller parts are marched one column at a time

    // Marches the ray of column x and paints its ground; returns the highest row painted (y1
    // when none).
    int32_t castColumn(int32_t* pixels, int32_t bufferWidth, int32_t x, int32_t y0, int32_t y1);
    // The colours of the hits of column x, in order (the region lookups depend on it), painted
    // upwards from row `row`; returns the row after the last run.
    int32_t paintHits(int32_t* pixels, int32_t bufferWidth, int32_t x, int32_t row,
                      const GroundHit* hits, int32_t count);
    static bool sideBySide();
    // Marches the columns x .. x + kLanes - 1 whose bits are set in `cast` side by side, each
    // into its hit list; top[k] receives the highest row painted in column x + k.
    void castSideBySide(int32_t bufferWidth, int32_t x, int32_t y0, int32_t y1, uint32_t cast,
                        int32_t* top);
    // Casts the columns of one chunk, paints their hits in column order and fills their sky.
    void renderChunk(int32_t* pixels, int32_t bufferWidth, int32_t x0, int32_t x1, int32_t y0,
                     int32_t y1);
    // Sky into rows start[k] .. end[k] - 1 of each column x0 + k, row by row.
    void fillSky(int32_t* pixels, int32_t bufferWidth, int32_t x0, int32_t x1, const int16_t* start,
                 const int16_t* end) const;
    // The region under a hit that missed the lookup cache: its texture, and the new cache span.
    void lookUpTexture(Fixed f, Fixed g);
    const int32_t* textureOfKind(int32_t kind);

    Vterrain& view_;
    VpolyTerrain* terrain_ = nullptr;
    Vilib* textures_ = nullptr;
    const HeightCell* heights_ = nullptr;  // null when there is no ground to draw
    Fixed defaultHeight_ = 0;
    // The region last looked up: its texture, whether it is filtered, and the cache span
    // (polygon row, [start, end) in 1/16 pixels) within which the texture is kept.
    const int32_t* texture_ = nullptr;
    bool filtered_ = false;
    int32_t spanRow_ = -1;
    int32_t spanStart_ = 0;
    int32_t spanEnd_ = 0;
    const int32_t* indexTexture_[kIndexSlots] = {};  // per colour index, once looked up
    bool indexFiltered_[kIndexSlots] = {};
    GroundHit hits_[kHitBatch];  // of the column being cast
    // Side by side: kLanes hit lists of laneCapacity_ hits each (empty when not in use).
    Array<GroundHit> laneHits_;
    int32_t laneCapacity_ = 0;
    int32_t laneCount_[kLanes] = {};
    IntArray kindPixels_[kKindSlots];
    bool kindKnown_[kKindSlots] = {};
};
