#include "tools/ilib/art_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/ilib/art_canvas.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Noise summed over lattices of 2 ... 2^octaves cells across the tile, each half as strong.
double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int o = 1; o <= octaves; ++o) {
        int period = 1 << o;
        TileNoise n(period, seed + o * 101);
        sum += n.at(x * period / kTextureSize, y * period / kTextureSize) * weight;
        total += weight;
        weight *= 0.55;
    }
    return sum / total;
}

using Shader = Rgb (*)(int x, int y);

ilib::RgbaImage paint(Shader shader) {
    ilib::RgbaImage image(kTextureSize, kTextureSize);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            Rgb c = shader(x, y);
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
            p[1] = uint8_t(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
            p[2] = uint8_t(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
            p[3] = 255;
        }
    }
    return image;
}

Rgb brighten(Rgb c, double amount) {
    return {c.r + amount, c.g + amount, c.b + amount};
}

// Warm, grainy sand: soft drifts and scattered darker and lighter grains.
Rgb sand(int x, int y) {
    Rgb c = hex(0xDCC48E);
    c = brighten(c, fbm(x, y, 3, 11) * 0.035);
    double g = grain(x, y, 12);
    if (g < 0.16) c = shade(c, 0.90);
    if (g > 0.93) c = shade(c, 1.12);
    return brighten(c, (grain(x, y, 13) - 0.5) * 0.025);
}

// Bright fairway with broad mowing stripes running along the hole.
Rgb fairway(int x, int y) {
    Rgb c = hex(0x5DA83E);
    double stripe = std::cos(2 * kPi * (x + 0.5) / kTextureSize);
    stripe = std::clamp(stripe * 2.2, -1.0, 1.0);
    c = brighten(c, stripe * 0.035);
    c = brighten(c, fbm(x, y, 3, 21) * 0.02);
    return brighten(c, (grain(x, y, 22) - 0.5) * 0.035);
}

// Blue water with slow swells and a few short glints.
Rgb water(int x, int y) {
    Rgb c = hex(0x2F72C0);
    double swell = fbm(x + y, 2.0 * y, 3, 31);
    c = brighten(c, swell * 0.06);
    struct Glint {
        int x, y, length;
    };
    const Glint glints[] = {{3, 5, 5}, {19, 11, 4}, {10, 22, 6}, {26, 27, 3}, {28, 2, 3}};
    for (const Glint& g : glints) {
        int dx = ((x - g.x) % kTextureSize + kTextureSize) % kTextureSize;
        if (y == g.y && dx < g.length) {
            double t = 1 - std::abs(dx - (g.length - 1) / 2.0) / g.length;
            c = mix(c, hex(0xBFE0FF), 0.35 + 0.45 * t);
        } else if ((y == g.y + 1 || y == g.y - 1) && dx < g.length) {
            c = mix(c, hex(0x8CC4F5), 0.18);
        }
    }
    return c;
}

// The putting green: the brightest and smoothest surface (drawn without filtering).
Rgb green(int x, int y) {
    Rgb c = hex(0x74CC52);
    c = brighten(c, fbm(x, y, 2, 41) * 0.018);
    return brighten(c, (grain(x, y, 42) - 0.5) * 0.014);
}

// Tee ground: light, neatly cut in a fine checker.
Rgb tee(int x, int y) {
    Rgb c = hex(0x8ACB63);
    bool light = ((x / 8) + (y / 8)) % 2 == 0;
    c = brighten(c, light ? 0.022 : -0.022);
    c = brighten(c, fbm(x, y, 2, 51) * 0.015);
    return brighten(c, (grain(x, y, 52) - 0.5) * 0.02);
}

// Rough: darker and coarser, clumped grass.
Rgb rough(int x, int y) {
    Rgb c = hex(0x467F30);
    c = brighten(c, fbm(x, y, 4, 61) * 0.06);
    double g = grain(x, y, 62);
    if (g < 0.18) c = shade(c, 0.86);
    if (g > 0.90) c = shade(c, 1.10);
    return c;
}

// Deep rough: darker still, tufted, with a few dry blades.
Rgb deepRough(int x, int y) {
    Rgb c = hex(0x35652A);
    c = brighten(c, fbm(x, y, 4, 71) * 0.07);
    double tuft = fbm(x * 2.0, y * 2.0, 3, 72);
    if (tuft > 0.25) c = shade(c, 1.08);
    double g = grain(x, y, 73);
    if (g < 0.22) c = shade(c, 0.80);
    if (g > 0.95) c = mix(c, hex(0x8A8A40), 0.45);
    return c;
}

}  // namespace

ilib::RgbaImage drawTexture(int kind) {
    switch (kind) {
        case kDeepRough:
            return paint(deepRough);
        case kFairway:
            return paint(fairway);
        case kWater:
            return paint(water);
        case kGreen:
            return paint(green);
        case kTee:
            return paint(tee);
        case kSand:
            return paint(sand);
        default:
            return paint(rough);
    }
}

}  // namespace art
