/*
 * Paints small pictures with Cairo vector shapes and gradients and hands each back with a
 * whole-pixel hot spot. Every public function makes its own canvas, paints from back to front in
 * pixel coordinates with y growing downwards, then copies the pixels out, so calls share no state
 * and can come in any order. The tree and the bush build their crowns with one leaf scatterer,
 * steered by lobes, leaf sizes and a fixed seed. Later shapes cover the joins of earlier ones, so
 * the paint order matters.
 */
#include "tools/ilib/art_props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/ilib/art_canvas.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Lobe {
    double x, y, r;
};

// The light value sets both the paint order and the colour; it is clamped only when the colour is
// made.
struct Leaf {
    double x, y, r, light;
};

// Foliage: hundreds of small leaf clusters filling a few round lobes. Each cluster is lit by
// where it sits on its lobe (the upper left faces the light); the dark ones are drawn first so
// the lit ones lie on top and the crown's edge stays bumpy like leaves, not like a balloon.
void drawFoliage(cairo_t* cr, const std::vector<Lobe>& lobes, int count, double rMin, double rMax,
                 Rgb base, uint32_t seed) {
    // The box starts inside out, so the first lobe sets all four sides.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Lobe& l : lobes) {
        x0 = std::min(x0, l.x - l.r);
        y0 = std::min(y0, l.y - l.r);
        x1 = std::max(x1, l.x + l.r);
        y1 = std::max(y1, l.y + l.r);
    }
    std::vector<Leaf> leaves;
    // Candidates that miss the lobes use up a try too, so the cap of 40 tries per leaf ends the
    // loop even if the count is never reached. The second argument of grain keeps position, radius
    // and light jitter on separate samples.
    for (int i = 0; int(leaves.size()) < count && i < count * 40; ++i) {
        double x = x0 + (x1 - x0) * grain(i, 1, seed);
        double y = y0 + (y1 - y0) * grain(i, 2, seed);
        double r = rMin + (rMax - rMin) * grain(i, 3, seed);
        double best = -1e9;
        for (const Lobe& l : lobes) {
            // A leaf's centre must lie within the lobe's radius less half its own, so it sticks
            // out by at most half its radius: a leaf of 8 on a lobe of 50 has its centre within 46
            // and reaches 54. The floor of 1 keeps the divisor positive.
            double q = std::hypot(x - l.x, y - l.y) / std::max(1.0, l.r - r * 0.5);
            if (q >= 1) continue;
            double nx = (x - l.x) / l.r, ny = (y - l.y) / l.r;
            double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            // The lobe is treated as a ball facing the viewer, with (nx, ny, nz) its surface
            // normal. The middle scores 0.5, while nx = ny = -0.6 scores about 0.98. Where lobes
            // overlap, the brightest wins.
            best = std::max(best, -0.55 * nx - 0.65 * ny + 0.5 * nz);
        }
        if (best == -1e9) continue;
        double light = best + (grain(i, 4, seed) - 0.5) * 0.35;
        leaves.push_back({x, y, r, light});
    }
    std::sort(leaves.begin(), leaves.end(),
              [](const Leaf& a, const Leaf& b) { return a.light < b.light; });
    for (const Leaf& l : leaves) {
        // The clamp keeps the factor between about 0.59 and 1.14, so jitter can't push a leaf to
        // black or glare.
        Rgb mid = shade(base, 0.72 + 0.42 * std::clamp(l.light, -0.3, 1.0));
        cairo_pattern_t* g = cairo_pattern_create_radial(l.x - l.r * 0.3, l.y - l.r * 0.35,
                                                         l.r * 0.1, l.x, l.y, l.r);
        addStop(g, 0, shade(mid, 1.12));
        addStop(g, 0.7, mid);
        addStop(g, 1, shade(mid, 0.8));
        cairo_set_source(cr, g);
        cairo_arc(cr, l.x, l.y, l.r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// Expects topY above baseY, that is, smaller. The foot flares 4 pixels left and 5 right beyond
// baseHalf; there the gradient simply holds its end colours.
void fillRoundedTrunk(cairo_t* cr, double baseX, double baseY, double topY, double baseHalf,
                      double topHalf, Rgb bark) {
    cairo_move_to(cr, baseX - baseHalf - 4, baseY);
    cairo_curve_to(cr, baseX - baseHalf, baseY - 8, baseX - topHalf, topY + 40, baseX - topHalf,
                   topY);
    cairo_line_to(cr, baseX + topHalf, topY);
    cairo_curve_to(cr, baseX + topHalf, topY + 40, baseX + baseHalf, baseY - 8,
                   baseX + baseHalf + 5, baseY);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(baseX - baseHalf, 0, baseX + baseHalf, 0);
    addStop(g, 0, shade(bark, 1.25));
    addStop(g, 0.45, bark);
    addStop(g, 1, shade(bark, 0.55));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The first control point sits straight above or below the start, so the branch leaves upright and
// bends over sideways towards its tip.
void drawBranch(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb bark) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, shade(bark, 0.8));
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0, (y0 + y1) / 2, (x0 + x1) / 2, y1 + 6, x1, y1);
    cairo_stroke(cr);
}

}  // namespace

Drawn drawFlag() {
    const int w = 32, h = 64;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double poleX = 3.5, poleTop = 3.5;
    // Flag: a waving pennant in bright red with a soft fold.
    cairo_move_to(cr, poleX + 1, poleTop + 1);
    cairo_curve_to(cr, 12, poleTop - 2, 20, poleTop + 5, 31, poleTop + 3);
    cairo_curve_to(cr, 28, poleTop + 9, 29, poleTop + 14, 31, poleTop + 20);
    cairo_curve_to(cr, 20, poleTop + 22, 12, poleTop + 15, poleX + 1, poleTop + 20);
    cairo_close_path(cr);
    cairo_pattern_t* cloth = cairo_pattern_create_linear(poleX, 0, 31, 0);
    addStop(cloth, 0, hex(0xC8141E));
    addStop(cloth, 0.35, hex(0xF4303A));
    addStop(cloth, 0.6, hex(0xD01822));
    addStop(cloth, 1, hex(0xF23A40));
    cairo_set_source(cr, cloth);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cloth);
    setSource(cr, hex(0x700A10), 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Pole: white with a shaded side, a gold knob on top.
    cairo_rectangle(cr, poleX - 1.5, poleTop, 3, h - poleTop);
    cairo_pattern_t* pole = cairo_pattern_create_linear(poleX - 1.5, 0, poleX + 1.5, 0);
    addStop(pole, 0, hex(0xFFFFFF));
    addStop(pole, 1, hex(0x9AA0A8));
    cairo_set_source(cr, pole);
    cairo_fill(cr);
    cairo_pattern_destroy(pole);
    cairo_arc(cr, poleX, poleTop, 2.3, 0, 2 * kPi);
    setSource(cr, hex(0xF2C230));
    cairo_fill(cr);
    // The hot spot's y is the height itself, the bottom edge just below the last row.
    return {canvas.image(), {int(poleX), h}};
}

Drawn drawTree() {
    const int w = 200, h = 250;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Rgb bark = hex(0x6B4A2E);
    const Rgb leaves = hex(0x3C7A2C);
    const double trunkX = 100;
    fillRoundedTrunk(cr, trunkX, h, 120, 11, 7, bark);
    drawBranch(cr, trunkX - 2, 140, 58, 98, 6, bark);
    drawBranch(cr, trunkX + 2, 130, 146, 92, 6, bark);
    drawBranch(cr, trunkX, 125, 104, 70, 5, bark);
    // The outer lobes stay 12 or 10 pixels inside the sides, leaving room for leaves to overhang
    // by up to 4.5. The crown also hides the trunk's top at y = 120.
    const std::vector<Lobe> crown = {{100, 62, 50},  {58, 92, 40},   {144, 88, 42}, {74, 128, 36},
                                     {128, 128, 38}, {100, 104, 48}, {36, 118, 24}, {166, 118, 24},
                                     {70, 50, 30},   {132, 52, 30}};
    drawFoliage(cr, crown, 900, 4.5, 9, leaves, 901);
    return {canvas.image(), {int(trunkX), h}};
}

Drawn drawBush() {
    const int w = 48, h = 36;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Rgb leaves = hex(0x47892F);
    // The last lobe reaches y = 38, past the 36-pixel picture, so the bush is cut off at the
    // ground.
    const std::vector<Lobe> lobes = {{24, 21, 14}, {12, 25, 10}, {36, 25, 10}, {24, 26, 12}};
    drawFoliage(cr, lobes, 160, 2.2, 4, leaves, 911);
    // A few small white flowers so it reads as a planted shrub, not a clump of rough.
    const double flowers[][2] = {{14, 13}, {27, 10}, {34, 19}, {20, 22}, {9, 24}, {38, 26}};
    for (const auto& f : flowers) {
        cairo_arc(cr, f[0], f[1], 1.4, 0, 2 * kPi);
        setSource(cr, hex(0xFFF4F8));
        cairo_fill(cr);
    }
    return {canvas.image(), {w / 2, h}};
}

// The size must be above 0, as Cairo rejects a zero scale. Halving rounds down: size 19 gives the
// hot spot (9, 19).
Drawn drawBall(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size / 10.0, size / 10.0);  // drawn on a 10-pixel grid
    cairo_pattern_t* g = cairo_pattern_create_radial(3.6, 3.3, 0.4, 5, 5, 4.9);
    addStop(g, 0, hex(0xFFFFFF));
    addStop(g, 0.5, hex(0xF2F4F6));
    addStop(g, 1, hex(0xA4AAB4));
    cairo_set_source(cr, g);
    cairo_arc(cr, 5, 5, 4.7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return {canvas.image(), {size / 2, size}};
}

Drawn drawBallShadow() {
    const int size = 10;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, 5, 8);
    // Squashes circle and gradient together, so the shadow is about 2 pixels high either side of
    // its centre, the hot spot.
    cairo_scale(cr, 1, 0.42);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 4.8);
    addStop(g, 0, hex(0x0C1A0C), 0.95);
    addStop(g, 0.6, hex(0x0C1A0C), 0.8);
    addStop(g, 1, hex(0x0C1A0C), 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 4.8, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    return {canvas.image(), {5, 8}};
}

}  // namespace art
