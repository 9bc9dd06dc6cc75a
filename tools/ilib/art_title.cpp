/*
 * Paints a 170 x 60 badge with cairo, back to front: sky, land, ball flight, then the lettering,
 * all clipped to a rounded rectangle whose border is stroked last. The letters are centre-line
 * paths in small units of their own, gathered into one path, scaled to a fixed pixel width and
 * stroked three times. The helpers share the context's current path: some only add to it, and the
 * next stroke, fill or clip uses it up.
 */
#include "tools/ilib/art_title.h"

#include <cmath>

#include "tools/ilib/art_canvas.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 170;
constexpr int kHeight = 60;

// Letters drawn as thick round strokes. Units: x-height 1, baseline at 0, up is negative.
struct Letter {
    // Horizontal extent of the centre line, without the stroke's thickness, so it has to change
    // together with the path: G has 1.44, twice its radius of 0.72.
    double width;
    void (*path)(cairo_t*);
};

void letterG(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0.72, -0.72, 0.72, -0.22 * kPi, -2 * kPi);
    cairo_line_to(cr, 0.86, -0.72);
}
void letterR(cairo_t* cr) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -1);
    cairo_move_to(cr, 0, -0.42);
    cairo_arc(cr, 0.58, -0.42, 0.58, kPi, 1.5 * kPi);
}
// The bar ends where the arc starts, at the right; the arc then runs over the top and stops at
// -1.72 pi, leaving the mouth open at the lower right.
void letterE(cairo_t* cr) {
    cairo_move_to(cr, 0.02, -0.5);
    cairo_line_to(cr, 1, -0.5);
    cairo_arc_negative(cr, 0.5, -0.5, 0.5, 0, -1.72 * kPi);
}
void letterN(cairo_t* cr) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -1);
    cairo_move_to(cr, 0, -0.52);
    cairo_arc(cr, 0.46, -0.52, 0.46, kPi, 2 * kPi);
    cairo_line_to(cr, 0.92, 0);
}
void letterH(cairo_t* cr) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -1.5);
    cairo_move_to(cr, 0, -0.52);
    cairo_arc(cr, 0.46, -0.52, 0.46, kPi, 2 * kPi);
    cairo_line_to(cr, 0.92, 0);
}
void letterO(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, -0.5, 0.5, 0, 2 * kPi);
    cairo_close_path(cr);
}
void letterP(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, 0, -1);
    // Without a new sub-path cairo would join the top of the stem to the start of the arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, -0.5, 0.5, 0, 2 * kPi);
    cairo_close_path(cr);
}

const Letter kName[] = {{1.44, letterG}, {0.58, letterR}, {1.0, letterE}, {1.0, letterE},
                        {0.92, letterN}, {0.92, letterH}, {1.0, letterO}, {1.0, letterP}};
// Measured between centre lines: with strokes 0.40 wide about 0.1 unit stays clear, while the
// wider dark outlines merge.
constexpr double kLetterGap = 0.5;
constexpr double kStroke = 0.40;

// Appends the whole name to the current path. Save and restore cover the translation but not the
// path, so the letters add up. Stroking them as one path also paints overlaps once, which matters
// for the translucent shadow.
void nameOutline(cairo_t* cr) {
    double x = 0;
    for (const Letter& l : kName) {
        cairo_save(cr);
        cairo_translate(cr, x, 0);
        l.path(cr);
        cairo_restore(cr);
        x += l.width + kLetterGap;
    }
}

double nameWidth() {
    double w = -kLetterGap;
    for (const Letter& l : kName) w += l.width + kLetterGap;
    return w;
}

// Only the corners are drawn; cairo_arc joins each one to the corner before it with a line, which
// gives the sides.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -0.5 * kPi, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * kPi);
    cairo_arc(cr, x + r, y + h - r, r, 0.5 * kPi, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

constexpr double kFlagX = 151;
constexpr double kGreenY = 48;

void drawSky(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    addStop(sky, 0, hex(0x1E6FBE));
    addStop(sky, 0.7, hex(0x86CCF6));
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_arc(cr, 158, 9, 9, 0, 2 * kPi);  // the sun peeking in at the corner
    setSource(cr, hex(0xFFF1B0), 0.9);
    cairo_fill(cr);
    setSource(cr, hex(0xFFFFFF), 0.5);
    const double clouds[][3] = {{118, 12, 5}, {126, 9, 7}, {135, 12, 5}, {12, 9, 4}, {19, 7, 5}};
    for (const auto& c : clouds) {
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void drawLand(cairo_t* cr) {
    cairo_move_to(cr, 0, 41);
    cairo_curve_to(cr, 35, 33, 70, 40, 105, 37);
    cairo_curve_to(cr, 130, 35, 150, 38, kWidth, 35);
    cairo_line_to(cr, kWidth, kHeight);
    cairo_line_to(cr, 0, kHeight);
    setSource(cr, hex(0x3F8F3A));
    cairo_fill(cr);
    cairo_move_to(cr, 0, 49);
    cairo_curve_to(cr, 50, 42, 110, 47, kWidth, 43);
    cairo_line_to(cr, kWidth, kHeight);
    cairo_line_to(cr, 0, kHeight);
    cairo_pattern_t* field = cairo_pattern_create_linear(0, 43, 0, kHeight);
    addStop(field, 0, hex(0x72C64E));
    addStop(field, 1, hex(0x4A9A34));
    cairo_set_source(cr, field);
    cairo_fill(cr);
    cairo_pattern_destroy(field);
    // A bunker and the green with its flag.
    cairo_save(cr);
    cairo_translate(cr, 124, 53);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 8, 0, 2 * kPi);
    // Restoring before the fill drops the squeeze but keeps the path, so the circle stays an
    // ellipse with radii 8 and 2.56.
    cairo_restore(cr);
    setSource(cr, hex(0xE8D29A));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, kFlagX, kGreenY);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 15, 0, 2 * kPi);
    cairo_restore(cr);
    setSource(cr, hex(0x96E472));
    cairo_fill(cr);
    cairo_rectangle(cr, kFlagX - 0.8, 24, 1.6, kGreenY - 24);
    setSource(cr, hex(0xFFFFFF));
    cairo_fill(cr);
    cairo_move_to(cr, kFlagX + 0.8, 24);
    cairo_curve_to(cr, kFlagX + 5, 23, kFlagX + 8, 27, kFlagX + 13, 26);
    cairo_line_to(cr, kFlagX + 12, 33);
    cairo_curve_to(cr, kFlagX + 8, 34, kFlagX + 5, 31, kFlagX + 0.8, 32);
    cairo_close_path(cr);
    setSource(cr, hex(0xF03038));
    cairo_fill(cr);
}

// The ball's flight from the tee on the left to the green, a dotted arc ending at the ball.
void drawFlight(cairo_t* cr) {
    const double x0 = 14, y0 = 54, x1 = kFlagX - 8, y1 = kGreenY - 1.5, apex = 39;
    auto at = [&](double t, double& x, double& y) {
        x = x0 + (x1 - x0) * t;
        // The bracket with apex sets how far the arc rises above the straight line between its
        // ends: 46.5 - 39 = 7.5 at the middle. The dot at t = 0.5 therefore lies at (78.5, 42.75).
        y = y0 + (y1 - y0) * t - 4 * (std::min(y0, y1) - apex) * t * (1 - t);
    };
    setSource(cr, hex(0xFFFFFF), 0.85);
    for (int i = 1; i < 14; ++i) {
        double x, y;
        at(i / 14.0, x, y);
        cairo_arc(cr, x, y, 0.75, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_arc(cr, x1, y1, 2.1, 0, 2 * kPi);
    cairo_pattern_t* ball = cairo_pattern_create_radial(x1 - 0.7, y1 - 0.8, 0.2, x1, y1, 2.1);
    addStop(ball, 0, hex(0xFFFFFF));
    addStop(ball, 1, hex(0xB8BEC8));
    cairo_set_source(cr, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(ball);
    cairo_rectangle(cr, x0 - 0.6, y0, 1.2, 3);  // the tee peg left behind
    setSource(cr, hex(0xFFFFFF), 0.9);
    cairo_fill(cr);
}

void drawScene(cairo_t* cr) {
    drawSky(cr);
    drawLand(cr);
    drawFlight(cr);
}

void drawName(cairo_t* cr) {
    // Makes the name, letter strokes included, 128 pixels wide: 128 / (11.36 + 0.40) is about 10.9
    // pixels per unit. The dark outline reaches another 0.13 unit, about 1.4 pixels, beyond that.
    double unit = 128 / (nameWidth() + kStroke);
    cairo_save(cr);
    cairo_translate(cr, 9 + kStroke * unit / 2, 30);
    cairo_scale(cr, unit, unit);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Drop shadow, dark outline, then the letters with a light top.
    cairo_save(cr);
    cairo_translate(cr, 0.1, 0.16);
    nameOutline(cr);
    cairo_set_line_width(cr, kStroke + 0.34);
    setSource(cr, hex(0x002010), 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Stroking clears the path, so each pass has to build it again.
    nameOutline(cr);
    cairo_set_line_width(cr, kStroke + 0.26);
    setSource(cr, hex(0x0F4A22));
    cairo_stroke(cr);
    nameOutline(cr);
    cairo_set_line_width(cr, kStroke);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, -1.5, 0, 0.5);
    addStop(fill, 0, hex(0xFFFFFF));
    addStop(fill, 0.55, hex(0xF4FFE8));
    addStop(fill, 1, hex(0xC8EE9A));
    cairo_set_source(cr, fill);
    cairo_stroke(cr);
    cairo_pattern_destroy(fill);
    cairo_restore(cr);
}

}  // namespace

Drawn drawTitle() {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, 11);
    // Ends the clip before the border is stroked, which would otherwise lose its outer half. The
    // rectangle built above is not part of the saved state and stays available to the clip, which
    // consumes it, hence the second roundedRect call.
    cairo_save(cr);
    cairo_clip(cr);
    drawScene(cr);
    drawName(cr);
    cairo_restore(cr);
    roundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, 11);
    cairo_set_line_width(cr, 1.6);
    setSource(cr, hex(0xFFFFFF), 0.9);
    cairo_stroke(cr);
    // With the hot spot placed at y = 64, the picture's top edge lands at 64 - 34 = 30.
    return {canvas.image(), {kWidth / 2, 34}};
}

}  // namespace art
