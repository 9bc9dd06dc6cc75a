/*
 * Turns the layers of a course source into a list of painted polygons and answers which colour
 * lies at a point. The constructor keeps source order, because later paints cover earlier ones,
 * and reports unusable outlines in the error list instead of adding them. Sides are filed by pixel
 * row, so contains and hitsOnLine look at few of them. traceDown takes a hit from hitsOnLine and
 * follows that outline to a lower line.
 */
#include "tools/courses/course_painter.h"

#include <algorithm>
#include <cmath>

#include "tools/courses/outline.h"

CoursePainter::CoursePainter(const CourseSource& source, std::vector<std::string>& errors)
    : source_(source), frameRight_(source.frameWidth - 1.0 / 16), frameBottom_(source.frameHeight) {
    for (const Layer& layer : source.layers) {
        // A hill of one ring takes its whole offset at once; the ring formula below would divide
        // by rings - 1 = 0.
        if (layer.kind != LayerKind::Hill || layer.rings == 1) {
            addPaint(layer, outlinePolygon(layer.outline), layer.offset, errors);
            continue;
        }
        // Rings shrink evenly from the full outline to the innermost one and share the
        // offset, so that the ground climbs in gentle steps.
        const double inner = layer.innerScale > 0 ? layer.innerScale : 1.0 / layer.rings;
        for (int i = 0; i < layer.rings; ++i) {
            const double scale = 1.0 - (1.0 - inner) * i / (layer.rings - 1);
            // Differences of rounded running totals, so the shares add up to the offset exactly:
            // 10 over 4 rings gives totals 3, 5, 8, 10 and shares 3, 2, 3, 2.
            const int share = static_cast<int>(std::lround(layer.offset * (i + 1.0) / layer.rings) -
                                               std::lround(layer.offset * double(i) / layer.rings));
            addPaint(layer, outlinePolygon(layer.outline, scale), share, errors);
        }
    }
}

void CoursePainter::addPaint(const Layer& layer, const Polygon& polygon, int offset,
                             std::vector<std::string>& errors) {
    const std::string where = "line " + std::to_string(layer.line) + ": ";
    if (polygon.size() < 3 || std::fabs(signedArea(polygon)) < 1e-6) {
        errors.push_back(where + "the outline encloses nothing");
        return;
    }
    // contains counts crossings, so a part that the outline covers twice would come out as
    // outside.
    if (selfIntersects(polygon)) {
        errors.push_back(where +
                         "the outline crosses itself (a strip bending too tightly for its width?)");
        return;
    }
    Paint p{layer.kind, layer.surface,     layer.level, offset, layer.colour,
            polygon,    boundsOf(polygon), 0,           {}};
    if (p.box.x1 < 0 || p.box.y1 < 0 || p.box.x0 > frameRight_ || p.box.y0 > frameBottom_) {
        errors.push_back(where + "the shape lies outside the frame");
        return;
    }
    // floor rather than a plain cast, since a shape may start above the frame: y0 = -0.5 belongs
    // to row -1. A side from 2.3 to 4.6 is filed under rows 2, 3 and 4.
    p.firstRow = static_cast<int>(std::floor(p.box.y0));
    const int lastRow = static_cast<int>(std::floor(p.box.y1));
    p.rowEdges.resize(lastRow - p.firstRow + 1);
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        const int r0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
        const int r1 = static_cast<int>(std::floor(std::max(a.y, b.y)));
        for (int r = r0; r <= r1; ++r) p.rowEdges[r - p.firstRow].push_back(static_cast<int>(i));
    }
    paints_.push_back(std::move(p));
}

bool CoursePainter::Paint::contains(Point p) const {
    if (!box.contains(p)) return false;
    const int row = static_cast<int>(std::floor(p.y)) - firstRow;
    if (row < 0 || row >= static_cast<int>(rowEdges.size())) return false;
    bool inside = false;
    const size_t n = polygon.size();
    for (int i : rowEdges[row]) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        // One end counts as above when it lies exactly on the line, so a corner shared by two
        // sides is not counted twice, and a level side never reaches the division. Crossings to
        // the right of p flip the answer.
        if ((a.y <= p.y) != (b.y <= p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) inside = !inside;
        }
    }
    return inside;
}

uint32_t CoursePainter::colourAt(Point p) const {
    const bool inFrame = p.x >= 0 && p.y >= 0 && p.x < frameRight_ && p.y < frameBottom_;
    std::vector<char> inside(paints_.size());
    for (size_t i = 0; i < paints_.size(); ++i) inside[i] = paints_[i].contains(p);
    return colourOf(inside, inFrame);
}

// Needs one flag per paint, in paint order. A surface replaces the one before it and clears any
// fill, while hill offsets add up regardless of order, even under a later surface. With ground 20,
// level 1 and hills of 3 and 2 the height is 26, but water stays at 21. A result of 0 means
// nothing is painted.
uint32_t CoursePainter::colourOf(const std::vector<char>& inside, bool inFrame) const {
    if (!inFrame) return 0;
    bool surfaced = source_.base.has_value();
    Surface surface = source_.base.value_or(Surface::Rough);
    int level = source_.baseLevel;
    uint32_t fill = 0;
    int hill = 0;
    for (size_t i = 0; i < paints_.size(); ++i) {
        if (!inside[i]) continue;
        const Paint& paint = paints_[i];
        switch (paint.kind) {
            case LayerKind::Surface:
                surfaced = true;
                surface = paint.surface;
                level = paint.level;
                fill = 0;
                break;
            case LayerKind::Fill:
                fill = paint.colour;
                break;
            case LayerKind::Hill:
                hill += paint.offset;
                break;
        }
    }
    if (fill != 0) return fill;
    if (!surfaced) return 0;
    const int height = source_.ground + level + (surface == Surface::Water ? 0 : hill);
    return surfaceColour(surface, height);
}

std::vector<CoursePainter::LineHit> CoursePainter::hitsOnLine(double y) const {
    std::vector<LineHit> hits;
    if (y >= 0 && y < frameBottom_) {
        hits.push_back({0.0, -1, 0});
        hits.push_back({frameRight_, -1, 1});
    }
    for (size_t pi = 0; pi < paints_.size(); ++pi) {
        const Paint& paint = paints_[pi];
        const int row = static_cast<int>(std::floor(y)) - paint.firstRow;
        if (y < paint.box.y0 || y > paint.box.y1 || row < 0 ||
            row >= static_cast<int>(paint.rowEdges.size())) {
            continue;
        }
        const size_t n = paint.polygon.size();
        for (int i : paint.rowEdges[row]) {
            const Point a = paint.polygon[i];
            const Point b = paint.polygon[(i + 1) % n];
            // The same rule as in contains, so the hits agree with its answer. They are not
            // clipped to the frame's sides.
            if ((a.y <= y) != (b.y <= y)) {
                hits.push_back(
                    {a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), static_cast<int>(pi), i});
            }
        }
    }
    std::sort(hits.begin(), hits.end(),
              [](const LineHit& a, const LineHit& b) { return a.x < b.x; });
    return hits;
}

// Expects yNext below y. From (10, 2) along a side ending at (14, 4), yNext = 3 gives 10 + 1 * 4 /
// 2 = 12. Frame edges are vertical and keep their x. If the outline turns up before yNext, the
// result is the x of the turning point.
double CoursePainter::traceDown(const LineHit& hit, double y, double yNext) const {
    if (hit.paint < 0) return hit.x;
    const Polygon& poly = paints_[hit.paint].polygon;
    const int n = static_cast<int>(poly.size());
    int i = hit.edge;
    // Walk the sides in the direction in which the outline goes down.
    const bool forward = poly[(i + 1) % n].y > poly[i].y;
    Point from = {hit.x, y};
    for (int steps = 0; steps < n; ++steps) {
        const Point to = forward ? poly[(i + 1) % n] : poly[i];
        if (to.y >= yNext) {
            return from.x + (yNext - from.y) * (to.x - from.x) / (to.y - from.y);
        }
        if (to.y < from.y) return from.x;  // the outline turns back up
        from = to;
        // Adding n before the modulo keeps the index from going negative when walking backwards
        // past side 0.
        i = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    return from.x;
}
