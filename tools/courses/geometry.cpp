/*
 * Vector and polygon helpers that keep no state. The area, the crossing test and the
 * self-intersection test all rest on cross, whose sign follows from y running down the map. Empty
 * input gives an empty box, a zero area or the origin.
 */
#include "tools/courses/geometry.h"

#include <algorithm>
#include <cmath>

double length(Point v) {
    return std::hypot(v.x, v.y);
}

// Positive when b lies clockwise of a as seen on the map.
double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

Box boundsOf(const Polygon& polygon) {
    Box b;
    if (polygon.empty()) return b;
    b = {polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (Point p : polygon) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Shoelace sum: a 2 x 2 square listed clockwise on the map gives 8 / 2 = 4, listed the other way
// -4.
double signedArea(const Polygon& polygon) {
    double sum = 0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        sum += cross(polygon[j], polygon[i]);
    }
    return sum / 2;
}

// The mean of the points, not of the area, so closely spaced points pull it towards them.
Point centroidOf(const std::vector<Point>& points) {
    Point c;
    for (Point p : points) c = c + p;
    return points.empty() ? c : c * (1.0 / static_cast<double>(points.size()));
}

std::optional<Crossing> segmentCrossing(Point a, Point b, Point c, Point d) {
    const Point r = b - a;
    const Point s = d - c;
    const double denom = cross(r, s);
    if (denom == 0) return {};
    // Solves a + r * t = c + s * u; the cross product with s removes u, the one with r removes t.
    // For (0,0)-(4,4) and (0,4)-(4,0) both are -16 / -32 = 0.5.
    const double t = cross(c - a, s) / denom;
    const double u = cross(c - a, r) / denom;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1) return {};
    return Crossing{t, u};
}

bool selfIntersects(const Polygon& polygon) {
    const size_t n = polygon.size();
    if (n < 4) return false;
    // Edges sorted by their top, so that each is compared only with those overlapping it in y.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    auto top = [&](size_t i) { return std::min(polygon[i].y, polygon[(i + 1) % n].y); };
    auto bottom = [&](size_t i) { return std::max(polygon[i].y, polygon[(i + 1) % n].y); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return top(a) < top(b); });
    for (size_t oi = 0; oi < n; ++oi) {
        const size_t i = order[oi];
        // Once an edge starts below the bottom of edge i, so do all later ones, and the search can
        // stop.
        for (size_t oj = oi + 1; oj < n && top(order[oj]) <= bottom(i); ++oj) {
            const size_t j = order[oj];
            if ((i + 1) % n == j || (j + 1) % n == i) continue;
            if (segmentCrossing(polygon[i], polygon[(i + 1) % n], polygon[j],
                                polygon[(j + 1) % n])) {
                return true;
            }
        }
    }
    return false;
}
