#pragma once

#include <vector>

#include "tools/courses/course_source.h"
#include "tools/courses/crossing_map.h"
#include "tools/courses/height_map.h"
#include "tools/courses/rgb_image.h"

// Pictures of a course file as the game has read it (its crossing map and height map):
// the top view, each surface in its own colour and hill-shaded the way the game's map
// shades, with the tees, pins and hole numbers marked; and a relief view, the ground height
// in grey with a contour every unit of height and the region borders in red.
class CoursePreview {
  public:
    CoursePreview(const CrossingMap& map, const HeightMap& heights,
                  const std::vector<CourseHole>& holes);

    RgbImage topView() const;
    RgbImage reliefView() const;

  private:
    uint32_t surfaceTexel(int kind, int x, int y) const;
    void markHoles(RgbImage& image) const;

    const CrossingMap& map_;
    const HeightMap& heights_;
    const std::vector<CourseHole>& holes_;
};
