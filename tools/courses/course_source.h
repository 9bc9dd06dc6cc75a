#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/courses/geometry.h"
#include "tools/courses/surface_key.h"

// The editable description of one vector file (three holes of the course, or the wind
// arrow): plain text, one statement per line, continued on lines that start with a space.
// The statements and outlines are described in data/README.md.

enum class OutlineKind { Ellipse, Blob, Polygon, Strip };

struct Outline {
    OutlineKind kind = OutlineKind::Polygon;
    // ellipse: cx cy rx ry angle; blob and polygon: x y pairs; strip: x y width triples.
    std::vector<double> values;
};

enum class LayerKind { Surface, Hill, Fill };

// One drawn shape. Surfaces are painted in order, each over those before it; hills raise
// (or lower) the ground of every surface but water under them, in height steps.
struct Layer {
    LayerKind kind = LayerKind::Surface;
    Surface surface = Surface::Rough;
    int level = 0;          // surface: height steps above the ground level
    int offset = 0;         // hill: total height steps
    int rings = 1;          // hill: nested copies sharing the offset
    double innerScale = 0;  // hill: size of the innermost ring (0: 1 / rings)
    uint32_t colour = 0;    // fill: a raw fill colour
    Outline outline;
    int line = 0;
};

struct CourseHole {
    int number = 0;
    Point tee;
    Point pin;
    int line = 0;
};

struct CourseSource {
    double frameWidth = 512;
    double frameHeight = 512;
    int ground = 128;             // height byte of level 0
    std::optional<Surface> base;  // the surface outside every shape
    int baseLevel = 0;
    std::vector<CourseHole> holes;
    std::vector<Layer> layers;
};

struct CourseParse {
    CourseSource source;
    std::vector<std::string> errors;  // "line N: what is wrong"
};

CourseParse parseCourseSource(const std::string& text);
