#include "terrain/ground_caster.h"

#include <algorithm>

#include "images/ilib.h"
#include "terrain/height_map.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"

namespace {
constexpr int32_t kFirstDistance = 320;  // 20 units ahead, in 1/16 units
constexpr int32_t kLastDistance = 8176;  // about 511 units: the whole map
constexpr int32_t kLongestStep = 32;
constexpr int32_t kTextureSize = 32;
constexpr int32_t kTexels = kTextureSize * kTextureSize;
constexpr uint32_t kNoSky = 0xFF000000u;  // black and farthest, before a sky gradient is set
constexpr int32_t kKindOfGreen = 4;       // never filtered

const int32_t kBlankTexture[kTexels] = {};

int32_t wrapMul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
int32_t wrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// Channel-wise p + (q - p) * f with the top byte set to 0xFF.
int32_t lerp(int32_t p, int32_t q, int32_t f) {
    uint32_t result = 0xFF000000u;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        int32_t a = (p >> shift) & 0xFF, b = (q >> shift) & 0xFF;
        result |= uint32_t((a + (((b - a) * f) >> 15)) & 0xFF) << shift;
    }
    return int32_t(result);
}
}  // namespace

GroundCaster::GroundCaster(Vterrain& view) : view_(view) {
    terrain_ = view.terrain.get();
    textures_ = view.textureLibrary.get();
    if (terrain_ && terrain_->heightMap.length() >= kHeightMapBytes) {
        heights_ = terrain_->heightMap.data();
        defaultHeight_ = terrain_->defaultHeight;
    }
}

void GroundCaster::render(const IntArray& buffer, int32_t bufferWidth, int32_t x0, int32_t y0,
                          int32_t x1, int32_t y1) {
    if (bufferWidth <= 0) return;
    int32_t rows = buffer.length() / bufferWidth;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bufferWidth);
    y1 = std::min(y1, rows);
    if (x0 >= x1 || y0 >= y1) return;
    if (terrain_) {
        terrain_->invalidateCache();
        lookUpTexture(-1, -1);  // the outside's texture until the first real lookup
    }
    int32_t* pixels = buffer.data();
    const ShortArray& tops = view_.columnTops;
    const IntArray& sky = view_.skyColours;
    bool ownBuffer = !view_.frameBuffer.empty();
    for (int32_t x = x0; x < x1; ++x) {
        int32_t columnTop = x < tops.length() ? tops[x] : 0;
        int32_t lim = std::max(columnTop, y0);
        int32_t row = y1;  // next row to write, counting down
        if (lim - 2 < y1 && heights_) {
            castColumn(pixels, bufferWidth, x, y0, y1, row);
            if (y0 == 0 && x < tops.length()) tops[x] = int16_t(row);
        }
        int32_t lo = ownBuffer ? lim : y0;
        for (int32_t r = row - 1; r >= lo; --r)
            pixels[r * bufferWidth + x] = r < sky.length() ? sky[r] : int32_t(kNoSky);
    }
}

void GroundCaster::castColumn(int32_t* pixels, int32_t bufferWidth, int32_t x, int32_t y0,
                              int32_t y1, int32_t& row) {
    const int32_t top = y0 * bufferWidth;
    int32_t h = x + bufferWidth * y1;
    // Ground-plane step of one distance unit (1/16 of a unit) for this column.
    int32_t l = (x - (bufferWidth >> 1)) * 4;
    int32_t m = (wrapMul(l, view_.cosine) >> 15) - ((-view_.sine) >> 4);
    int32_t o = (wrapMul(l, view_.sine) >> 15) + ((-view_.cosine) >> 4);
    int32_t t0 = (view_.horizon - y1) * 4;

    int32_t u = wrapAdd(view_.worldX, kFirstDistance * m);
    int32_t a = wrapAdd(view_.worldZ, kFirstDistance * o);
    int32_t w = wrapAdd(view_.worldY, kFirstDistance * t0);
    int32_t t = t0, v = 4, b = 4 * kFirstDistance, c = 1, e = kFirstDistance;
    bool mayDouble = true;
    while (e < kLastDistance) {
        int32_t f = wrapAdd(u, m), g = wrapAdd(a, o);
        int32_t ground = heightInMap(heights_, defaultHeight_, f, g);
        int32_t ray = wrapAdd(w, t);
        if (ground - ray <= 0) {
            // The ground stays below the ray: stride on, twice as far while it keeps doing so.
            if (mayDouble && c < kLongestStep) {
                b += v;
                m *= 2;
                o *= 2;
                v *= 2;
                c *= 2;
                t *= 2;
            } else {
                mayDouble = true;
                b += v;
            }
            w = ray;
        } else if (c > 1 && ground - ray > b) {
            // A coarse step went deep into a hill: go back and retry with half the step.
            mayDouble = false;
            f = u;
            g = a;
            e -= c;
            c >>= 1;
            m >>= 1;
            o >>= 1;
            t >>= 1;
            v >>= 1;
        } else {
            // A hit: paint upwards while the ray of the next row up still meets the ground.
            // The rows are raised from the ray's height at this sample.
            mayDouble = false;
            int32_t colour = hitColour(f, g, ground, o, e);
            w = ray;
            while (w < ground) {
                h -= bufferWidth;
                if (h < top) {
                    e = kLastDistance;
                    break;
                }
                w += b;
                t += v;
                pixels[h] = colour;
                --row;
            }
            b += v;
        }
        u = f;
        a = g;
        e += c;
    }
}

int32_t GroundCaster::hitColour(Fixed f, Fixed g, Fixed ground, int32_t o, int32_t e) {
    if (!terrain_->cacheHit(f, g)) lookUpTexture(f, g);
    int32_t tx = (f >> 15) & 31, ty = (g >> 15) & 31;
    int32_t c = texture_[tx + 32 * ty];
    if (o < 0x8000 && kind_ != kKindOfGreen) {
        int32_t c10 = texture_[((tx + 1) & 31) + 32 * ty];
        int32_t c01 = texture_[tx + ((32 * (ty + 1)) & 0x3E0)];
        int32_t c11 = texture_[((tx + 1) & 31) + ((32 * (ty + 1)) & 0x3E0)];
        int32_t fx = f & 0x7FFF, fz = g & 0x7FFF;
        int32_t upper = c == c10 ? c : lerp(c, c10, fx);
        int32_t lower = c01 == c11 ? c01 : lerp(c01, c11, fx);
        c = upper == lower ? upper : lerp(upper, lower, fz);
    }
    int32_t d =
        (ground - heightInMap(heights_, defaultHeight_, wrapAdd(f, kOne), wrapAdd(g, kOne))) >> 1;
    if (d != 0) c = shadeColour(c, d);
    return int32_t((uint32_t(c) & 0x00FFFFFFu) | ((uint32_t(e) << 19) & 0xFF000000u));
}

void GroundCaster::lookUpTexture(Fixed f, Fixed g) {
    int32_t index = 0;
    if (uint32_t(f) <= 0xFFFFFF && uint32_t(g) <= 0xFFFFFF) index = terrain_->regionAt(f, g);
    kind_ = terrain_->kindOf(index);
    texture_ = textureOfKind(kind_);
}

const int32_t* GroundCaster::textureOfKind(int32_t kind) {
    if (!textures_ || kind < 0 || kind >= kKindSlots) return kBlankTexture;
    if (!kindKnown_[kind]) {
        kindKnown_[kind] = true;
        Ref<Vpicture> picture = textures_->getPixels(kind);
        if (picture && picture->pixels.length() >= kTexels) kindPixels_[kind] = picture->pixels;
    }
    return kindPixels_[kind].empty() ? kBlankTexture : kindPixels_[kind].data();
}
