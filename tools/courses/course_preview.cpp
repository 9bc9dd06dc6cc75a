/*
 * Turns the crossing map and the height map into pictures, one output pixel for each map pixel.
 * Both views look up the colour at a point, decode it to a surface kind and take light or grey
 * from the heights, with a pixel position shifted left by 15 to make it Fixed. The hole marks come
 * after the pixel loops, because the loops write every pixel and would wipe them out. The maps and
 * the hole list are held by reference, so they must outlive the preview.
 */
#include "tools/courses/course_preview.h"

#include <algorithm>
#include <cmath>

#include "tools/courses/surface_key.h"

namespace {

// A hash of the pixel position for a little grain in the coarser surfaces.
int grain(int x, int y) {
    // Unsigned arithmetic wraps on overflow, and the same pixel gets the same grain in every
    // picture.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Four bits of the hash give 0..15, moved to -8..7.
    return static_cast<int>((h >> 24) & 15) - 8;
}

uint32_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t tone(uint32_t base, int delta) {
    return rgb(((base >> 16) & 0xFF) + delta, ((base >> 8) & 0xFF) + delta, (base & 0xFF) + delta);
}

// The game's hill shading: each channel c becomes c + c * a, a clamped to -0.5 .. 0.5.
uint32_t shade(uint32_t colour, int32_t amount) {
    // 0x4000 is one half in Fixed. At that limit a channel of 100 becomes 100 + (100 * 0x4000 >>
    // 15) = 150, while 200 would reach 300 and is cut to 255.
    const int32_t a = std::clamp(amount, -0x4000, 0x4000);
    auto ch = [&](int shift) {
        const int c = (colour >> shift) & 0xFF;
        return std::clamp(c + ((c * a) >> 15), 0, 255);
    };
    return rgb(ch(16), ch(8), ch(0));
}

// 3 x 5 digits for the hole numbers.
constexpr uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void drawNumber(RgbImage& image, int number, int x, int y) {
    const std::string text = std::to_string(number);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint16_t bits = kDigits[text[i] - '0'];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Bit 14 is the top left pixel; the bits then run along each row down to bit 0 at
                // the bottom right.
                if (bits & (1 << (14 - r * 3 - c))) {
                    image.set(x + static_cast<int>(i) * 4 + c, y + r, 0xFFFFFF);
                    // The shadow falls on a spot the loops visit later, so a lit pixel there turns
                    // white again. Right of column 2 it fills the gap before the next digit, which
                    // starts at 4.
                    image.set(x + static_cast<int>(i) * 4 + c + 1, y + r + 1, 0x000000);
                }
            }
        }
    }
}

}  // namespace

CoursePreview::CoursePreview(const CrossingMap& map, const HeightMap& heights,
                             const std::vector<CourseHole>& holes)
    : map_(map), heights_(heights), holes_(holes) {}

uint32_t CoursePreview::surfaceTexel(int kind, int x, int y) const {
    const int g = grain(x, y);
    switch (kind) {
        case SurfaceKind::kDeepRough:
            return tone(0x3B6526, g);
        case SurfaceKind::kFairway:
            // Diagonal bands 6 pixels wide: x + y of 0..5 takes the darker green, 6..11 the
            // lighter.
            return ((x + y) / 6) % 2 ? 0x63B43F : 0x59A637;  // mown
        case SurfaceKind::kWater:
            // Grain -8, -7 and 7 make a bright glint; the rest shifts the tone by 1 at most.
            return tone(0x2E6FB8, std::abs(g) > 6 ? 14 : g / 4);
        case SurfaceKind::kGreen:
            return tone(0x86D85E, g / 6);
        case SurfaceKind::kTee:
            return tone(0xA5DC7C, g / 5);
        case SurfaceKind::kSand:
            return tone(0xE2CB8A, g / 2);
        default:
            return tone(0x4C8A31, g / 2);  // rough
    }
}

RgbImage CoursePreview::topView() const {
    RgbImage image(map_.width(), map_.height());
    for (int y = 0; y < map_.height(); ++y) {
        for (int x = 0; x < map_.width(); ++x) {
            // The slope is taken towards the pixel one right and one down, so ground falling that
            // way brightens and ground rising that way darkens.
            const int32_t sx = x << 15, sy = y << 15;
            // Twice the game's shading, so that gentle slopes show in a still picture.
            const int32_t d =
                heights_.heightAt(sx, sy) - heights_.heightAt(sx + 0x8000, sy + 0x8000);
            // Four samples a pixel smooth the borders, as the game's edge blending does.
            int r = 0, g = 0, b = 0;
            for (int s = 0; s < 4; ++s) {
                const double px = x + 0.25 + 0.5 * (s & 1), py = y + 0.25 + 0.5 * (s >> 1);
                const int kind = decodeSurfaceColour(map_.colourAt(px, py)).kind;
                // Grain and slope are those of the whole pixel; only the surface kind can differ
                // between the four samples.
                const uint32_t c = shade(surfaceTexel(kind, x, y), d);
                r += (c >> 16) & 0xFF;
                g += (c >> 8) & 0xFF;
                b += c & 0xFF;
            }
            image.set(x, y, rgb(r / 4, g / 4, b / 4));
        }
    }
    markHoles(image);
    return image;
}

RgbImage CoursePreview::reliefView() const {
    RgbImage image(map_.width(), map_.height());
    for (int y = 0; y < map_.height(); ++y) {
        for (int x = 0; x < map_.width(); ++x) {
            const int32_t h = heights_.heightAt(x << 15, y << 15);
            const int level = h >> 12;  // height byte
            // Level 128 is mid grey and each step counts three: 85 and below come out black, 171
            // and above white.
            int grey = std::clamp(128 + (level - 128) * 3, 0, 255);
            const int32_t right = heights_.heightAt((x + 1) << 15, y << 15) >> 15;
            const int32_t below = heights_.heightAt(x << 15, (y + 1) << 15) >> 15;
            if (right != (h >> 15) || below != (h >> 15)) grey -= 60;  // contour every unit
            uint32_t colour = rgb(grey, grey, grey);
            if (decodeSurfaceColour(map_.colourAt(x + 0.5, y + 0.5)).kind == 3) {
                colour = rgb(grey / 3, grey / 2, std::min(255, grey + 60));
            }
            // Regions are compared by palette index, so neighbours of equal colour show no border.
            // Past the last column or row regionAt gives 0, which draws a red rim where another
            // region touches the right or bottom edge.
            const int here = map_.regionAt(x + 0.5, y + 0.5);
            if (here != map_.regionAt(x + 1.5, y + 0.5) ||
                here != map_.regionAt(x + 0.5, y + 1.5)) {
                colour = 0xC03030;
            }
            image.set(x, y, colour);
        }
    }
    markHoles(image);
    return image;
}

void CoursePreview::markHoles(RgbImage& image) const {
    for (const CourseHole& h : holes_) {
        const int tx = static_cast<int>(h.tee.x), ty = static_cast<int>(h.tee.y);
        image.fillRect(tx - 1, ty - 1, tx + 2, ty + 2, 0xFFFFFF);
        drawNumber(image, h.number, tx + 4, ty - 2);
        const int px = static_cast<int>(h.pin.x), py = static_cast<int>(h.pin.y);
        image.fillRect(px, py - 7, px + 1, py + 1, 0xF0F0F0);
        image.fillRect(px + 1, py - 7, px + 5, py - 4, 0xE02020);
        // Set after the stick, so that the pin's own pixel stays dark.
        image.set(px, py, 0x202020);
    }
}
