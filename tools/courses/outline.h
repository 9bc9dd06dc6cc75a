#pragma once

#include "tools/courses/course_source.h"
#include "tools/courses/geometry.h"

// Turns an outline of the course source into a closed polygon of short straight sides
// (about half a pixel each), so that curves stay smooth at every row of the course map.
// scale shrinks the outline about its centre (hill rings): an ellipse's radii, a blob's or
// polygon's points towards their centroid, a strip's widths.
Polygon outlinePolygon(const Outline& outline, double scale = 1.0);
