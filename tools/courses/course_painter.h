#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/courses/course_source.h"
#include "tools/courses/geometry.h"

// The course source as flattened, painted polygons: it answers which fill colour (surface
// and height under the surface key, or a raw fill) lies at any point of the map.
class CoursePainter {
  public:
    // Builds every layer's polygon (each hill ring its own). Problems (an outline that
    // crosses itself, a shape that leaves the frame entirely) are added to errors.
    CoursePainter(const CourseSource& source, std::vector<std::string>& errors);

    // The fill colour 0x00RRGGBB at p; 0 outside the frame or outside every shape when the
    // source has no base surface.
    uint32_t colourAt(Point p) const;

    // Where the outlines (and the frame's sides) cross the horizontal line at y, in x order.
    struct LineHit {
        double x;
        int paint;  // index of the outline's polygon, -1 for the frame
        int edge;   // side of that polygon
    };
    std::vector<LineHit> hitsOnLine(double y) const;
    size_t paintCount() const { return paints_.size(); }

    // The colour where exactly the given polygons (by index) contain the point.
    uint32_t colourOf(const std::vector<char>& inside, bool inFrame) const;

    // Follows the outline of a hit down the map from the line at y to the line at yNext and
    // answers its x there; where the outline turns back up first, the x of that turn.
    double traceDown(const LineHit& hit, double y, double yNext) const;

  private:
    struct Paint {
        LayerKind kind;
        Surface surface;
        int level;
        int offset;
        uint32_t colour;
        Polygon polygon;
        Box box;
        int firstRow = 0;
        std::vector<std::vector<int>> rowEdges;  // per whole row: sides that reach into it
        bool contains(Point p) const;
    };

    void addPaint(const Layer& layer, const Polygon& polygon, int offset,
                  std::vector<std::string>& errors);

    const CourseSource& source_;
    std::vector<Paint> paints_;
    // The frame's right edge lies 1/16 pixel inside its width: the game's crossing table
    // cannot hold an edge at the full width.
    double frameRight_;
    double frameBottom_;
};
