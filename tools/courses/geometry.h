#pragma once

#include <optional>
#include <vector>

// Plane geometry of the course maker, in course pixels (x right, y down the map).
struct Point {
    double x = 0;
    double y = 0;
};

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, double s) {
    return {a.x * s, a.y * s};
}
inline bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

double length(Point v);
double cross(Point a, Point b);

struct Box {
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty when x1 < x0
    bool contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// A closed polygon: the last point joins the first.
using Polygon = std::vector<Point>;

Box boundsOf(const Polygon& polygon);
double signedArea(const Polygon& polygon);
Point centroidOf(const std::vector<Point>& points);

// Where segments ab and cd cross, as the parameters along each (0..1, ends excluded);
// nothing when they do not cross or are parallel.
struct Crossing {
    double t = 0;
    double u = 0;
};
std::optional<Crossing> segmentCrossing(Point a, Point b, Point c, Point d);

// True when two edges of the polygon that are not neighbours cross each other.
bool selfIntersects(const Polygon& polygon);
