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

  private:
    static constexpr int32_t kKindSlots = 64;   // texture kinds a render can show
    static constexpr int32_t kIndexSlots = 64;  // colour indices of a polygon

    // Marches the ray of column x and paints its ground; returns the highest row painted (y1
    // when none).
    int32_t castColumn(int32_t* pixels, int32_t bufferWidth, int32_t x, int32_t y0, int32_t y1);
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
    // Colour of a hit at (f, g) with ground height `ground`, ray z step o and distance e.
    int32_t hitColour(Fixed f, Fixed g, Fixed ground, int32_t o, int32_t e);
    // The region last looked up: its texture, whether it is filtered, and the cache span
    // (polygon row, [start, end) in 1/16 pixels) within which the texture is kept.
    const int32_t* texture_ = nullptr;
    bool filtered_ = false;
    int32_t spanRow_ = -1;
    int32_t spanStart_ = 0;
    int32_t spanEnd_ = 0;
    const int32_t* indexTexture_[kIndexSlots] = {};  // per colour index, once looked up
    bool indexFiltered_[kIndexSlots] = {};
    IntArray kindPixels_[kKindSlots];
    bool kindKnown_[kKindSlots] = {};
};
