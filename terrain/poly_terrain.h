// The course: a 512 x 512 polygon read from a course file whose regions are the course surfaces.
//
// Per colour index it keeps a surface kind (the texture table of the polygon, which is also the
// texture's image number), a friction and a bounce; the palette holds each region's height byte
// instead of a colour. From the regions it builds a smoothed 256 x 256 height map (see
// terrain/height_map.h). It answers the surface under a point (shots and physics), the ground
// height under a point (physics and terrain view) and, as a sprite, paints the course from above,
// textured and hill-shaded.
//
// Loading: the vector reader fills the polygon (setup(512, 512, 12110, 48) and the file's shapes),
// then applySurfaceKey turns the fill colours into surfaces and builds the height map.
//
// With the edges finished, every course pixel that one region covers whole keeps that region's
// index in a table of cells, so that most lookups (the terrain view's, once per ground hit) are
// one byte; only pixels a boundary passes through need the scan of their row.
#pragma once

#include <cstdint>

#include "images/ilib.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "terrain/height_map.h"
#include "vector/polygon.h"

class VpolyTerrain : public Vpolyn {
  public:
    VpolyTerrain() = default;
    ~VpolyTerrain() override;

    // The course seen from above: each pixel is its region's texel, shaded by the slope towards
    // the lower right (falling ground lit, rising ground darkened, by up to half).
    void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) override;
    // The polygon's palette and texture table, plus friction and bounce tables, n entries each.
    void allocColors(int32_t n) override;
    // The polygon's setup; the region cells are dropped until the edges are finished.
    void setup(int32_t width, int32_t height, int32_t edgeCapacity, int32_t colours) override;
    // The polygon's finishEdges, then the region cells of a 512 x 512 course.
    int32_t finishEdges() override;

    // Blurs a (256 x 256) along both axes, using b as scratch. The count has no effect.
    virtual void smooth(ByteArray a, ByteArray b, int32_t count);
    // 1-2-1 filter along each source row of w x h bytes, written transposed into the destination.
    // The count has no effect.
    virtual void blurPass(ByteArray destination, ByteArray source, int32_t w, int32_t h,
                          int32_t count);
    // Surface kind (texture image number) of the region under the point; that of index 0 outside.
    virtual int32_t textureAt(Fixed x, Fixed y);
    // Fills the height map from the regions' height bytes and blurs it twice along each axis.
    virtual void buildHeightMap();
    virtual VpolyTerrain* setSurface(int32_t index, Fixed friction, Fixed bounce);
    // Channels of 0x00RRGGBB scaled by 1 + amount, the amount clamped to +-0.5.
    virtual int32_t shade(int32_t colour, Fixed amount);

    // Ground height at (x, z); the default height outside the map (and before there is a map).
    Fixed heightAt(Fixed x, Fixed z) const {
        if (heightCells.length() == kHeightMapBytes)
            return heightInCells(heightCells.data(), defaultHeight, x, z);
        if (heightMap.length() < kHeightMapBytes) return defaultHeight;
        return heightInMap(heightMap.data(), defaultHeight, x, z);
    }
    // Colour index under the point: 0 outside the polygon, else the cached or looked-up region.
    int32_t surfaceIndexAt(Fixed x, Fixed z);
    int32_t kindOf(int32_t index) const { return textureImage(index); }
    // The span of the region lookup cache.
    const RegionSpan& lookupSpan() const { return cache_; }
    Fixed frictionOf(int32_t index) const { return entry(friction, index); }
    Fixed bounceOf(int32_t index) const { return entry(bounce, index); }
    // The course surface key: turns every palette colour in use into its surface (texture from
    // `images`, height byte, friction, bounce), then builds the height map.
    void applySurfaceKey(Ref<Vilib> images);

    IntArray friction;        // per colour index
    IntArray bounce;          // per colour index
    Fixed defaultHeight = 0;  // outside the map: the height of map cell (0, 0)
    ByteArray heightMap;      // kHeightMapBytes, row-major
    // The map as interpolation cells, made with it by buildHeightMap (empty when memory is short).
    Array<HeightCell> heightCells;

    // Per pixel of a 512 x 512 course, row-major: the colour index the region lookup gives every
    // point of the pixel, or kMixedCell where a boundary passes through it. Made by finishEdges;
    // empty while filling, for other sizes and when memory is short.
    static constexpr int32_t kCellsWide = 512;
    static constexpr int32_t kRegionCells = kCellsWide * kCellsWide;
    static constexpr uint8_t kMixedCell = 0xFF;
    ByteArray regionCells;

  private:
    static Fixed entry(const IntArray& table, int32_t index) {
        return index >= 0 && index < table.length() ? table[index] : 0;
    }
    // Crossings of polygon rows [first, first + count) as a range of buffer positions.
    void rowsRange(int32_t first, int32_t count, int32_t& begin, int32_t& end) const;
    void buildRegionCells();
};
