// A sprite whose picture is a set of filled polygons, held as a per-row table of edge crossings.
//
// Each crossing (see vector/edge_word.h) carries the colour index of the region to its right;
// left of a row's first crossing is region 0. There is no winding rule: the crossings' own
// indices define the regions, as the left and right fill styles of a vector file do.
//
// Use: setup, then addColor and addLine (or addEdge) while a shape is read, then finishEdges,
// then any number of paint, colorAt and regionAt. Filling again needs a new setup.
//
// While filling, the edge words of all rows lie in order in one buffer with a movable gap of free
// words just before rowStart_[gapRow_]; a boundary adds one crossing per row, top to bottom, so
// the gap is usually already where the next crossing goes. finishEdges closes the gap.
//
// Inputs beyond the table's limits are clipped or refused: crossings on rows outside the
// polygon are dropped, x positions are clamped to 0..8191 and changes of x to the word's range,
// colours beyond the palette get index 0, and the edge buffer grows by 2048 words at a time up to
// kMaxEdgeWords, after which further crossings are dropped.
#pragma once

#include <cstdint>

#include "images/ilib.h"
#include "runtime/array.h"
#include "runtime/fixed.h"
#include "scene/sprite.h"
#include "vector/edge_word.h"

class Vpolyn : public Vsprite {
  public:
    static constexpr int32_t kMaxWidth = 512;  // x positions are 13-bit sixteenths
    static constexpr int32_t kMaxRows = 4096;  // larger heights are cut to this many rows
    static constexpr int32_t kMaxColors = 64;  // the index field holds 0..63
    static constexpr int32_t kEdgeGrowth = 2048;
    static constexpr int32_t kMaxEdgeWords = 65536;

    Vpolyn() = default;
    ~Vpolyn() override;

    // Draws the polygon with anti-aliased edges at the effective scale. A palette value of 0 is
    // transparent: such regions leave the buffer alone and their edges blend with what is there.
    void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) override;
    // Stores the size and its Fixed copies; the tables are left alone.
    Vsprite* setSize(int32_t width, int32_t height) override;

    // Index of the palette entry equal to the colour, adding it when new; 0 for colour 0 and
    // when the palette is full.
    virtual int32_t addColor(int32_t colour);
    // Inserts one crossing into a row, sorted by x; at equal x a first-row crossing goes before
    // those with a larger change of x, any other after all equal ones.
    virtual void addEdge(int32_t x, int32_t row, int32_t nextX, int32_t leftIndex,
                         int32_t rightIndex, bool firstRow);
    // Closes the gap, resets the row cursors and marks the sprite for repainting; returns the
    // number of edge words in use.
    virtual int32_t finishEdges();
    // Palette colour of the region under the point; palette[0] outside the polygon.
    virtual int32_t colorAt(Fixed x, Fixed y);
    // allocColors(colours), setSize(width, height), then empties the tables (allocating them the
    // first time; later setups reuse them when they are large enough).
    virtual void setup(int32_t width, int32_t height, int32_t edgeCapacity, int32_t colours);
    // One boundary segment as crossings, one per row it passes; fill0 is the region on the left
    // of the direction of travel, fill1 the one on its right.
    virtual void addLine(Fixed x0, Fixed y0, Fixed x1, Fixed y1, int32_t fill0, int32_t fill1);
    virtual Vpolyn* setColor(int32_t index, int32_t value);
    // New palette and texture table of n zeroed entries (at most kMaxColors); count = 1.
    virtual void allocColors(int32_t n);
    // Keeps the library (releasing the previous one) and sets the image number of the index.
    virtual Vpolyn* setTexture(int32_t index, Ref<Vilib> library, int32_t image);

    // The lookup cache: the colour index of [start, end) (1/16 px) on polygon row `row`.
    struct RegionSpan {
        int32_t index = 0;
        int32_t start = 0;
        int32_t end = 0;
        int32_t row = -1;
        bool contains(Fixed x, Fixed y) const {
            return row == (y >> 15) && start <= (x >> 11) && (x >> 11) < end;
        }
    };

    // Colour index of the region under the point (Fixed polygon pixels); refreshes the lookup
    // cache. Callers first try the cache themselves (cacheHit, or lookupRegion which does both).
    // The answer is that of a scan from the row's first crossing, whatever was asked before.
    int32_t regionAt(Fixed x, Fixed y) { return findRegion(x, y, cursor_.data(), cache_); }
    bool cacheHit(Fixed x, Fixed y) const { return cache_.contains(x, y); }
    int32_t cachedIndex() const { return cache_.index; }
    int32_t lookupRegion(Fixed x, Fixed y) {
        return cacheHit(x, y) ? cache_.index : regionAt(x, y);
    }
    // Forgets the cached span so that the next lookup asks regionAt.
    void invalidateCache() { cache_ = RegionSpan{}; }
    // regionAt with the caller's own state: `cursors` holds one entry per row (any values: they
    // only say where a row's scan may resume) and `span` receives the new cache span. Reads the
    // polygon only, so readers on several threads each bring their own.
    int32_t findRegion(Fixed x, Fixed y, int32_t* cursors, RegionSpan& span) const;

    // Palette entry, 0 for indices outside the palette.
    int32_t paletteColor(int32_t index) const {
        return index >= 0 && index < palette_.length() ? palette_[index] : 0;
    }
    int32_t colorCount() const { return colorCount_; }
    int32_t edgeCapacity() const { return edgeCapacity_; }
    // Rows of the edge table (the height given to setup, at most kMaxRows).
    int32_t rowCount() const { return rows_; }
    // First and one-past-last buffer position of a row's crossings (after finishEdges).
    int32_t rowBegin(int32_t row) const { return rowStart_[row]; }
    int32_t rowEnd(int32_t row) const { return rowStart_[row + 1]; }
    int32_t edgeAt(int32_t position) const { return edges_[position]; }
    // False once crossings can no longer be stored: not filling, or the buffer is full at its
    // largest size.
    bool acceptsEdges() const {
        return filling_ && (gapSize_ > 0 || edgeCapacity_ + kEdgeGrowth <= kMaxEdgeWords);
    }
    // Bit i is set when colour index i is the region of some point (index 0 always is).
    uint64_t regionsInUse() const { return regionsInUse_; }
    int32_t textureImage(int32_t index) const {
        return index >= 0 && index < textureImages_.length() ? textureImages_[index] : 0;
    }
    const Ref<Vilib>& textureLibrary() const { return textureLibrary_; }

  protected:
    RegionSpan cache_;  // the lookup cache
    IntArray palette_;  // 0xAARRGGBB per colour index; entry 0 is 0 (outside)
    int32_t colorCount_ = 0;
    IntArray edges_;  // edge words, rows in order, with the gap while filling
    int32_t edgeCapacity_ = 0;
    int32_t gapRow_ = 0;
    int32_t gapSize_ = 0;
    Fixed heightFixed_ = 0;

  public:
    int32_t spare = 0;  // the owner's; the polygon never reads it

  protected:
    Ref<Vilib> textureLibrary_;
    IntArray textureImages_;  // image number per colour index
    Fixed widthFixed_ = 0;
    IntArray rowStart_;  // rows_ + 1 entries; [rows_] is the end of the used buffer
    IntArray cursor_;    // per row: where regionAt's last scan of it stopped
    // Per buffer position: the largest x (1/16 px) that this crossing or any earlier one of its
    // row reaches. A point at or right of it is right of all those crossings.
    IntArray reach_;
    uint64_t regionsInUse_ = 1;
    int32_t rows_ = 0;
    bool filling_ = false;  // between setup and finishEdges

  private:
    void paintRow(int32_t* pixels, int32_t x0, int32_t x1, Fixed sx, Fixed inv, int32_t begin,
                  int32_t end) const;
    // Moves the gap so that it lies just before rowStart_[row + 1]; `place` and `rowEnd` are
    // buffer positions in the row that move with its words.
    void moveGapTo(int32_t row, int32_t& place, int32_t& rowEnd);
    bool growBuffer(int32_t row, int32_t rowEnd);
};
