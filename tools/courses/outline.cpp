/*
 * Flattens an outline into a closed polygon, with curves cut into short straight sides.
 * outlinePolygon picks the builder for the kind, and withoutRepeats cleans up what it returns.
 * Blobs and strips share the same spline, closed in a ring for a blob and open with rounded ends
 * for a strip. The builders index the values directly, so they rely on the counts that the parser
 * has checked.
 */
#include "tools/courses/outline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStep = 0.5;  // pixels between the points of a flattened curve

std::vector<Point> pairsOf(const std::vector<double>& v, size_t group) {
    std::vector<Point> points;
    for (size_t i = 0; i + 1 < v.size(); i += group) points.push_back({v[i], v[i + 1]});
    return points;
}

// The mean of the points stays in place; a scale of 0.5 brings each point halfway to it.
std::vector<Point> scaledAbout(const std::vector<Point>& points, double scale) {
    const Point c = centroidOf(points);
    std::vector<Point> out;
    for (Point p : points) out.push_back(c + (p - c) * scale);
    return out;
}

// Centripetal Catmull-Rom span from p1 to p2 at u in 0..1 (no cusps or loops within a span).
Point catmullRom(Point p0, Point p1, Point p2, Point p3, double u) {
    const double t0 = 0;
    // The knots are spaced by the square root of the distance, so points 4 pixels apart are 2
    // apart in t. The minimum keeps coinciding points from causing a division by zero.
    const double t1 = t0 + std::max(std::sqrt(length(p1 - p0)), 1e-6);
    const double t2 = t1 + std::max(std::sqrt(length(p2 - p1)), 1e-6);
    const double t3 = t2 + std::max(std::sqrt(length(p3 - p2)), 1e-6);
    const double t = t1 + (t2 - t1) * u;
    // Three rounds of linear interpolation narrow four points to one. At u = 0 this yields p1 and
    // at u = 1 p2, so neighbouring spans join.
    const Point a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const Point a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const Point a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const Point b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const Point b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// Rounds up, so no step is longer than kStep of the given distance: 3.1 pixels take 7 steps.
int stepsFor(double distance) {
    return std::max(2, static_cast<int>(std::ceil(distance / kStep)));
}

Polygon ellipse(const std::vector<double>& v, double scale) {
    const double rx = v[2] * scale;
    const double ry = v[3] * scale;
    const double angle = v[4] * kPi / 180.0;
    // Ramanujan's approximation of the perimeter. Radii of 10 and 10 give 62.8 pixels, hence 126
    // points.
    const double perimeter = kPi * (3 * (rx + ry) - std::sqrt((3 * rx + ry) * (rx + 3 * ry)));
    const int n = std::clamp(stepsFor(perimeter), 24, 4000);
    Polygon out;
    for (int i = 0; i < n; ++i) {
        // i stops short of n, since the full turn would repeat the first point.
        const double a = 2 * kPi * i / n;
        const double x = rx * std::cos(a);
        const double y = ry * std::sin(a);
        out.push_back({v[0] + x * std::cos(angle) - y * std::sin(angle),
                       v[1] + x * std::sin(angle) + y * std::cos(angle)});
    }
    return out;
}

Polygon blob(const std::vector<Point>& p) {
    Polygon out;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap round, so the last span leads back to the first point as smoothly as the
        // others join.
        const Point p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
        // The factor allows for a curve longer than its chord: 10 pixels count as 13 and take 26
        // steps.
        const int steps = stepsFor(length(p2 - p1) * 1.3);
        // The end of the span is left out because the next span starts there.
        for (int s = 0; s < steps; ++s)
            out.push_back(catmullRom(p0, p1, p2, p3, double(s) / steps));
    }
    return out;
}

struct StripSample {
    Point centre;
    double width;
};

// Samples the strip's centre line (a smooth curve through its points) with the width
// eased between the points.
std::vector<StripSample> stripCentre(const std::vector<double>& v, double scale) {
    std::vector<StripSample> points;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        points.push_back({{v[i], v[i + 1]}, v[i + 2] * scale});
    const size_t n = points.size();
    auto at = [&](long i) {
        // The curve needs a point beyond each end, so the neighbour is mirrored through the end
        // point: (0,0) followed by (4,0) gives (-4,0). This takes at least two points.
        if (i < 0) return points[0].centre * 2 - points[1].centre;
        if (i >= static_cast<long>(n)) return points[n - 1].centre * 2 - points[n - 2].centre;
        return points[i].centre;
    };
    std::vector<StripSample> out;
    for (size_t i = 0; i + 1 < n; ++i) {
        const int steps = stepsFor(length(points[i + 1].centre - points[i].centre) * 1.3);
        for (int s = 0; s < steps; ++s) {
            const double u = double(s) / steps;
            // Smoothstep: the width changes slowly near each point. From 4 to 8 at u = 0.25 the
            // ease is 0.15625 and the width 4.625.
            const double ease = u * u * (3 - 2 * u);
            out.push_back({catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), u),
                           points[i].width + (points[i + 1].width - points[i].width) * ease});
        }
    }
    // The spans leave out their ends, so the last point has to be added.
    out.push_back(points[n - 1]);
    return out;
}

Polygon strip(const std::vector<double>& v, double scale) {
    const std::vector<StripSample> c = stripCentre(v, scale);
    const size_t n = c.size();
    std::vector<Point> left, right, tangent;
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous sample to the next; at either end the sample itself
        // replaces the missing one.
        Point t = c[std::min(i + 1, n - 1)].centre - c[i == 0 ? 0 : i - 1].centre;
        t = t * (1.0 / std::max(length(t), 1e-9));
        const Point normal = {-t.y, t.x};
        left.push_back(c[i].centre + normal * (c[i].width / 2));
        right.push_back(c[i].centre - normal * (c[i].width / 2));
        tangent.push_back(t);
    }
    Polygon out(left.begin(), left.end());
    // A half circle round an end. With sign 1 it runs from the left side ahead along the tangent
    // to the right side; with sign -1 from the right side backwards to the left.
    auto cap = [&](size_t i, double sign) {
        const double r = c[i].width / 2;
        const Point normal = {-tangent[i].y, tangent[i].x};
        const int steps = std::max(6, stepsFor(kPi * r));
        // Both ends of the arc are skipped, as they are already in left and right.
        for (int s = 1; s < steps; ++s) {
            const double a = kPi * s / steps;
            out.push_back(c[i].centre + normal * (sign * r * std::cos(a)) +
                          tangent[i] * (sign * r * std::sin(a)));
        }
    };
    cap(n - 1, 1.0);
    // The right side is added in reverse so that the polygon runs on round: up the left side,
    // round the far end, back along the right, round the start.
    out.insert(out.end(), right.rbegin(), right.rend());
    cap(0, -1.0);
    return out;
}

// Drops points that repeat their predecessor, so that no side has zero length.
Polygon withoutRepeats(const Polygon& in) {
    Polygon out;
    for (Point p : in) {
        // Compared with the last point kept, not the last one read, so a chain of tiny moves
        // cannot slip through.
        if (out.empty() || length(p - out.back()) > 1e-9) out.push_back(p);
    }
    while (out.size() > 1 && length(out.front() - out.back()) <= 1e-9) out.pop_back();
    return out;
}

}  // namespace

// The scale acts differently by kind: an ellipse shrinks about its centre, a blob or polygon about
// the mean of its points, while a strip keeps its centre line and only narrows.
Polygon outlinePolygon(const Outline& outline, double scale) {
    switch (outline.kind) {
        case OutlineKind::Ellipse:
            return withoutRepeats(ellipse(outline.values, scale));
        case OutlineKind::Blob:
            return withoutRepeats(blob(scaledAbout(pairsOf(outline.values, 2), scale)));
        case OutlineKind::Polygon:
            return withoutRepeats(scaledAbout(pairsOf(outline.values, 2), scale));
        case OutlineKind::Strip:
            return withoutRepeats(strip(outline.values, scale));
    }
    return {};
}
