#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The game's picture of a vector file: for every row of the target, the crossings of the
// region borders, each holding where the border enters the row (1/16 pixel), how far it moves
// across the row and the colour index of the region to its right. Borders are added in the
// game's own integer arithmetic, so that the previews and tests see what the game will see.
class CrossingMap {
  public:
    CrossingMap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Index of the colour in the palette, added at the end when it is new; 0 for colour 0.
    int addColor(uint32_t colour);
    // One border segment in Fixed target pixels (1.0 = 0x8000), fill 0 on the left of travel.
    void addLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int fill0, int fill1);

    // The colour index of the region at a point (pixels), as the game's region lookup gives
    // it: region 0 left of a row's first crossing and right of its last.
    int regionAt(double x, double y) const;
    uint32_t colourAt(double x, double y) const { return palette_[regionAt(x, y)]; }

    const std::vector<uint32_t>& palette() const { return palette_; }
    size_t crossingCount() const;
    // Crossings that the game's table could not hold (x outside 0..8191, rows off the target):
    // they are left out here.
    int outOfRange() const { return outOfRange_; }

    struct Crossing {
        int x;      // 1/16 pixel
        int index;  // region to the right
        int dx;     // 1/16 pixel across the row
    };
    const std::vector<Crossing>& row(int r) const { return rows_[r]; }

  private:
    void addEdge(int x, int row, int nextX, int index, bool first);

    int width_;
    int height_;
    std::vector<uint32_t> palette_{0};
    std::vector<std::vector<Crossing>> rows_;
    int outOfRange_ = 0;
};
