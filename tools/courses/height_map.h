#pragma once

#include <cstdint>
#include <vector>

#include "tools/courses/crossing_map.h"

// The game's ground height over a course: one byte per 2 x 2 pixel cell taken from the
// regions' height bytes along each pair of rows, blurred twice along each axis with a 1-2-1
// filter, and read back with bilinear interpolation. Heights are Fixed (1.0 = 0x8000);
// one height step is 1/8 pixel.
class HeightMap {
  public:
    // heights[i] is the height byte of colour index i.
    HeightMap(const CrossingMap& map, const std::vector<int>& heights);

    int32_t heightAt(int32_t x, int32_t z) const;

  private:
    static void blurPass(std::vector<uint8_t>& d, const std::vector<uint8_t>& s, int w, int h);

    std::vector<uint8_t> cells_;
    int32_t outside_ = 0;
};
