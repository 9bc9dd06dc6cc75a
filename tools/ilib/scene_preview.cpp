/*
 * Renders four mock game views and writes them side by side into one PNG. For each shot a fresh
 * View is painted in layers: drawGround fills the sky and the textured ground, then drawSprite
 * adds flag, plants, ball and golfer. There is no depth test, so the order of calls decides what
 * covers what. Ground and sprites share one projection: a point at distance ahead is scaled by
 * kFocal / ahead and lies kEyeHeight times that below the horizon.
 */
#include "tools/ilib/scene_preview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "game/pictures.h"
#include "tools/ilib/contact_sheet.h"

namespace ilib {
namespace {

constexpr int kViewW = 240;
constexpr int kViewH = 320;
constexpr int kHorizon = 100;        // the game's horizon row on a 320-row view
constexpr double kEyeHeight = 8.87;  // camera height above the ground
constexpr double kFocal = 512;
constexpr double kBallAhead = 23;  // the camera stands this far behind the ball
constexpr int kPictureCount = 59;

// A 0xRRGGBB frame buffer; pictures has no default and must be set before anything is drawn.
struct View {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kViewW * kViewH);
    const std::vector<ScenePicture>* pictures;
};

// Blends channel by channel, rounding to nearest; t has to stay within 0..1, or a channel could
// spill into its neighbour.
uint32_t lerpColour(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= uint32_t(ca + (cb - ca) * t + 0.5) << s;
    }
    return out;
}

// Surface kind at a point of the mock hole: forward distance from the camera and lateral offset.
using Layout = int (*)(double ahead, double side);

// Surface kinds: 1 deep rough, 2 fairway, 3 water, 4 green, 5 tee, 6 sand, 7 rough.
int teeShotLayout(double ahead, double side) {
    auto in = [&](double a, double s, double r) { return std::hypot(ahead - a, side - s) < r; };
    // The first match wins, so small areas come before large ones: the green around (150, 4)
    // overlaps the fairway strip tested later.
    if (in(150, 4, 14)) return 4;
    if (in(133, -16, 6) || in(162, 18, 5)) return 6;
    if (in(84, 34, 15)) return 3;
    if (ahead > 17 && ahead < 30 && std::abs(side) < 7) return 5;
    if (ahead >= 30 && ahead < 160 && std::abs(side - ahead * 0.03) < 17) return 2;
    if (std::abs(side) > 50 && std::abs(side) < 80) return 1;
    return 7;
}

int greenLayout(double ahead, double side) {
    if (std::hypot(ahead - 31, side) < 19) return 4;
    if (std::hypot(ahead - 40, side + 24) < 7) return 6;
    if (std::abs(side) < 30 && ahead < 80) return 2;
    return 7;
}

void drawGround(View& v, Layout layout) {
    for (int y = 0; y < kViewH; ++y) {
        double t = std::min(1.0, double(y) / (kHorizon + 10));
        uint32_t sky = lerpColour(0x005995, 0x3399FF, t);
        for (int x = 0; x < kViewW; ++x) v.pixels[y * kViewW + x] = sky;
        if (y <= kHorizon) continue;
        // Inverts the projection: row 300 is 512 * 8.87 / 200, about 22.7 units away. Rows 101 to
        // 108 come out beyond 511 and keep the sky.
        double d = kFocal * kEyeHeight / (y - kHorizon);
        if (d > 511) continue;
        for (int x = 0; x < kViewW; ++x) {
            double side = (x - kViewW / 2) * d / kFocal;
            int kind = layout(d, side);
            // The surface kind doubles as the picture number of its texture.
            const LevelImage& tex = *(*v.pictures)[kind].pixels;
            // One texel per ground unit, repeating every 32, so the textures must be at least 32 x
            // 32. Adding 1000 keeps the values positive before the mask.
            int tx = int(std::floor(side + 1000)) & 31, ty = int(std::floor(-d + 1000)) & 31;
            v.pixels[y * kViewW + x] = tex.pixels[ty * tex.width + tx] & 0xFFFFFF;
        }
    }
}

// Draws picture n standing on the ground at (ahead, side), `height` units tall, never below
// minScale of its size and never above maxScale; with opacity below 1 the levels drop as the
// game's drawing lowers them.
void drawSprite(View& v, int n, double ahead, double side, double height, double minScale,
                double maxScale, double opacity, bool shadow) {
    const ScenePicture& p = (*v.pictures)[n];
    const LevelImage& pic = *p.pixels;
    double pxPerUnit = kFocal / ahead;
    // At 150 units a flag 4.1 units tall comes to 4.1 * 512 / 150, about 14 pixels, if the limits
    // allow it.
    double scale = std::clamp(height / pic.height * pxPerUnit, minScale, maxScale);
    double groundX = kViewW / 2 + side * pxPerUnit;
    double groundY = kHorizon + kEyeHeight * pxPerUnit;
    // Puts the picture's anchor, not its corner, on the ground point.
    double ox = groundX - p.anchor.x * scale, oy = groundY - p.anchor.y * scale;
    int w = int(std::ceil(pic.width * scale)), h = int(std::ceil(pic.height * scale));
    // The shadow is half the picture's height. Its rows shift left by m at the top down to 1 at
    // the bottom, and it is drawn first so that the picture covers it.
    int m = shadow ? h / 2 : 0;
    for (int k = 0; k < m; ++k) {  // the slanted shadow the game casts to the left
        for (int x = 0; x < w; ++x) {
            int sx = int(x / scale), sy = int(2 * k / scale);
            if (sx >= pic.width || sy >= pic.height ||
                (pic.pixels[sy * pic.width + sx] >> 29) == 0) {
                continue;
            }
            int tx = int(std::ceil(ox)) + x - (m - k), ty = int(std::ceil(oy)) + h - m + k;
            if (tx < 0 || ty < 0 || tx >= kViewW || ty >= kViewH) continue;
            uint32_t& d = v.pixels[ty * kViewW + tx];
            // A quarter plus a half leaves three quarters of each channel, 128 becoming 96; the
            // masks drop bits shifted in from the next channel.
            d = ((d >> 2) & 0x3F3F3F) + ((d >> 1) & 0x7F7F7F);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = int(std::ceil(ox)) + x, ty = int(std::ceil(oy)) + y;
            int sx = int(x / scale), sy = int(y / scale);
            if (tx < 0 || ty < 0 || tx >= kViewW || ty >= kViewH) continue;
            if (sx >= pic.width || sy >= pic.height) continue;
            uint32_t word = pic.pixels[sy * pic.width + sx];
            int level = int(word >> 29);
            if (level == 0) continue;
            // At opacity 0.5 level 7 drops to 3 and level 2 to 1.
            if (opacity < 1) level = int(level * opacity);
            uint32_t& d = v.pixels[ty * kViewW + tx];
            d = blendLevel(d, (uint32_t(level) << 29) | (word & 0xFFFFFF));
        }
    }
}

struct Shot {
    Layout layout;
    int golferFrame;
    double pinAhead;
};

void drawShot(View& v, const Shot& s) {
    drawGround(v, s.layout);
    // The pin stands at side 4 in the tee shot because that layout's green is centred there.
    drawSprite(v, Picture::kFlag, s.pinAhead, s.layout == greenLayout ? 0 : 4, 4.1, 1.0 / 6, 8, 1,
               true);
    drawSprite(v, Picture::kTree, 28.5, -8.19, 13.65, 0, 8, 1, false);
    drawSprite(v, Picture::kBush, 29.8, 6.83, 2.05, 0, 8, 1, false);
    drawSprite(v, Picture::kShadow, kBallAhead, 0, 0.23, 0.625, 8, 0.5, false);
    drawSprite(v, Picture::kBall, kBallAhead, 0, 0.23, 0.625, 8, 1, false);
    // Both limits are 1, so the golfer keeps the picture's own size whatever the height says.
    drawSprite(v, s.golferFrame, kBallAhead, 0, 4.1, 1, 1, 1, true);
}

}  // namespace

bool writeScenePreview(const std::string& path, const std::vector<ScenePicture>& pictures,
                       std::string& error) {
    // Drawing indexes pictures directly, so the count is settled before anything is drawn.
    if (pictures.size() < kPictureCount) {
        error = "the scene preview needs all the game's pictures";
        return false;
    }
    using namespace Picture;
    const Shot shots[] = {{teeShotLayout, kMaleGolfer + GolferFrame::kStance, 150},
                          {teeShotLayout, kFemaleGolfer + GolferFrame::kDownswing - 1, 150},
                          {teeShotLayout, kMaleGolfer + GolferFrame::kLastSwing, 150},
                          {greenLayout, kFemaleGolfer + GolferFrame::kPutterStance, 33}};
    const int count = sizeof shots / sizeof shots[0];
    const int gap = 8, zoom = 2;  // pixel-doubled, as on a 480 x 640 screen
    // Four views of 480 with five gaps of 8 give 1960 x 656.
    int width = count * kViewW * zoom + (count + 1) * gap, height = kViewH * zoom + 2 * gap;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    std::fill(data, data + size_t(stride) * height, 0x303030u);
    for (int i = 0; i < count; ++i) {
        View v;
        v.pictures = &pictures;
        drawShot(v, shots[i]);
        int left = gap + i * (kViewW * zoom + gap);
        for (int y = 0; y < kViewH * zoom; ++y) {
            for (int x = 0; x < kViewW * zoom; ++x) {
                data[(gap + y) * stride + left + x] = v.pixels[(y / zoom) * kViewW + x / zoom];
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ilib
