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
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, -0.5, 0.5, 0, 2 * kPi);
    cairo_close_path(cr);
}

const Letter kName[] = {{1.44, letterG}, {0.58, letterR}, {1.0, letterE}, {1.0, letterE},
                        {0.92, letterN}, {0.92, letterH}, {1.0, letterO}, {1.0, letterP}};
constexpr double kLetterGap = 0.5;
constexpr double kStroke = 0.40;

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

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -0.5 * kPi, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * kPi);
    cairo_arc(cr, x + r, y + h - r, r, 0.5 * kPi, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void drawScene(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    addStop(sky, 0, hex(0x1E6FBE));
    addStop(sky, 0.75, hex(0x7CC4F4));
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Sun and a soft cloud.
    cairo_arc(cr, 146, 14, 7, 0, 2 * kPi);
    setSource(cr, hex(0xFFF1B0), 0.95);
    cairo_fill(cr);
    setSource(cr, hex(0xFFFFFF), 0.55);
    const double clouds[][3] = {{22, 14, 6}, {31, 11, 8}, {40, 15, 5}};
    for (const auto& c : clouds) {
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Far hills, the fairway and the green with its flag.
    cairo_move_to(cr, 0, 44);
    cairo_curve_to(cr, 40, 32, 80, 40, 110, 36);
    cairo_curve_to(cr, 135, 33, 155, 38, kWidth, 36);
    cairo_line_to(cr, kWidth, kHeight);
    cairo_line_to(cr, 0, kHeight);
    setSource(cr, hex(0x3F8F3A));
    cairo_fill(cr);
    cairo_move_to(cr, 0, 50);
    cairo_curve_to(cr, 50, 42, 110, 47, kWidth, 44);
    cairo_line_to(cr, kWidth, kHeight);
    cairo_line_to(cr, 0, kHeight);
    cairo_pattern_t* field = cairo_pattern_create_linear(0, 44, 0, kHeight);
    addStop(field, 0, hex(0x6CC04A));
    addStop(field, 1, hex(0x4A9A34));
    cairo_set_source(cr, field);
    cairo_fill(cr);
    cairo_pattern_destroy(field);
    cairo_save(cr);
    cairo_translate(cr, 143, 51);
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 17, 0, 2 * kPi);
    cairo_restore(cr);
    setSource(cr, hex(0x8EE06A));
    cairo_fill(cr);
    cairo_rectangle(cr, 143, 33, 1.4, 18);
    setSource(cr, hex(0xFFFFFF));
    cairo_fill(cr);
    cairo_move_to(cr, 144.4, 33);
    cairo_line_to(cr, 154, 36);
    cairo_line_to(cr, 144.4, 39);
    cairo_close_path(cr);
    setSource(cr, hex(0xF03038));
    cairo_fill(cr);
    // The ball's flight towards the flag, a dotted arc ending in the ball.
    setSource(cr, hex(0xFFFFFF), 0.8);
    for (int i = 0; i < 9; ++i) {
        double t = i / 9.0;
        double x = 14 + t * 118;
        double y = 52 - std::sin(t * kPi * 0.85) * 40;
        cairo_arc(cr, x, y, 0.7, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_arc(cr, 132, 50 - std::sin(kPi * 0.85) * 40 + 2, 2, 0, 2 * kPi);
    setSource(cr, hex(0xFFFFFF));
    cairo_fill(cr);
}

void drawName(cairo_t* cr) {
    double unit = 146 / (nameWidth() + kStroke);
    cairo_save(cr);
    cairo_translate(cr, (kWidth - nameWidth() * unit) / 2, 38);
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
    cairo_save(cr);
    cairo_clip(cr);
    drawScene(cr);
    drawName(cr);
    cairo_restore(cr);
    roundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, 11);
    cairo_set_line_width(cr, 1.6);
    setSource(cr, hex(0xFFFFFF), 0.9);
    cairo_stroke(cr);
    return {canvas.image(), {kWidth / 2, 34}};
}

}  // namespace art
