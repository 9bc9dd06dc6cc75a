#include "terrain/ground_caster.h"

#include <algorithm>

#include "images/ilib.h"
#include "terrain/height_map.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "terrain/texel_math.h"

namespace {
constexpr int32_t kFirstDistance = 320;  // 20 units ahead, in 1/16 units
constexpr int32_t kLastDistance = 8176;  // about 511 units: the whole map
constexpr int32_t kLongestStep = 32;
constexpr int32_t kTexels = 32 * 32;
constexpr uint32_t kNoSky = 0xFF000000u;  // black and farthest, before a sky gradient is set
constexpr int32_t kKindOfGreen = 4;       // never filtered
constexpr int32_t kChunk = 64;            // columns cast before their sky is filled row by row
constexpr int32_t kHighestGround = 255 << 12;

const int32_t kBlankTexture[kTexels] = {};

int32_t wrapMul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
int32_t wrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
}  // namespace

GroundCaster::GroundCaster(Vterrain& view) : view_(view) {
    terrain_ = view.terrain.get();
    textures_ = view.textureLibrary.get();
    if (terrain_ && terrain_->heightCells.length() == kHeightMapBytes) {
        heights_ = terrain_->heightCells.data();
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
    bool ownBuffer = !view_.frameBuffer.empty();
    // Each column's sky runs from its last ground row up to `lo`; it is filled row by row for a
    // chunk of columns at a time, which touches the buffer in order.
    int16_t skyEnd[kChunk], skyStart[kChunk];
    for (int32_t chunk = x0; chunk < x1; chunk += kChunk) {
        int32_t end = std::min(chunk + kChunk, x1);
        for (int32_t x = chunk; x < end; ++x) {
            int32_t columnTop = x < tops.length() ? tops[x] : 0;
            int32_t lim = std::max(columnTop, y0);
            int32_t row = y1;  // next row to write, counting down
            if (lim - 2 < y1 && heights_) {
                row = castColumn(pixels, bufferWidth, x, y0, y1);
                if (y0 == 0 && x < tops.length()) tops[x] = int16_t(row);
            }
            skyEnd[x - chunk] = int16_t(row);
            skyStart[x - chunk] = int16_t(ownBuffer ? lim : y0);
        }
        fillSky(pixels, bufferWidth, chunk, end, skyStart, skyEnd);
    }
}

void GroundCaster::fillSky(int32_t* pixels, int32_t bufferWidth, int32_t x0, int32_t x1,
                           const int16_t* start, const int16_t* end) const {
    const IntArray& sky = view_.skyColours;
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int32_t k = 0; k < x1 - x0; ++k) {
        if (start[k] >= end[k]) continue;
        first = std::min<int32_t>(first, start[k]);
        last = std::max<int32_t>(last, end[k]);
    }
    for (int32_t r = first; r < last; ++r) {
        int32_t colour = r < sky.length() ? sky[r] : int32_t(kNoSky);
        int32_t* row = pixels + r * bufferWidth + x0;
        for (int32_t k = 0; k < x1 - x0; ++k) {
            if (start[k] <= r && r < end[k]) row[k] = colour;
        }
    }
}

int32_t GroundCaster::castColumn(int32_t* pixels, int32_t bufferWidth, int32_t x, int32_t y0,
                                 int32_t y1) {
    const HeightCell* const map = heights_;
    const Fixed outside = defaultHeight_;
    const int32_t first = y0 * bufferWidth + x;  // highest pixel the column may write
    int32_t out = y1 * bufferWidth + x;          // the last pixel written
    // Ground-plane step of one distance unit (1/16 of a unit) for this column.
    int32_t l = (x - (bufferWidth >> 1)) * 4;
    int32_t m = (wrapMul(l, view_.cosine) >> 15) - ((-view_.sine) >> 4);
    int32_t o = (wrapMul(l, view_.sine) >> 15) + ((-view_.cosine) >> 4);
    int32_t t0 = (view_.horizon - y1) * 4;

    int32_t u = wrapAdd(view_.worldX, kFirstDistance * m);
    int32_t a = wrapAdd(view_.worldZ, kFirstDistance * o);
    int32_t w = wrapAdd(view_.worldY, kFirstDistance * t0);
    // The step c, and v = 4c, the slope change per row over one step.
    int32_t t = t0, b = 4 * kFirstDistance, c = 1, e = kFirstDistance;
    bool mayDouble = true;
    // No ground reaches above this: a ray at or above it that does not descend meets nothing more.
    const int32_t highest = std::max(kHighestGround, outside);
    GroundHit* const hits = hits_;
    int32_t count = 0;
    while (e < kLastDistance) {
        int32_t f = wrapAdd(u, m), g = wrapAdd(a, o);
        int32_t ground = heightInCells(map, outside, f, g);
        int32_t ray = wrapAdd(w, t);
        if (ground - ray <= 0) {
            // The ground stays below the ray: stride on, twice as far while it keeps doing so.
            b += 4 * c;
            if (mayDouble && c < kLongestStep) {
                m *= 2;
                o *= 2;
                c *= 2;
                t *= 2;
            } else {
                mayDouble = true;
            }
            w = ray;
            if (t >= 0 && w >= highest) break;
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
        } else {
            // A hit: the pixels upwards from the ray's height at this sample get one colour
            // while the ray of the next row up still meets the ground. The colours are worked
            // out afterwards, hit by hit in the same order.
            mayDouble = false;
            if (count == kHitBatch) {
                paintHits(pixels, bufferWidth, hits, count);
                count = 0;
            }
            GroundHit& hit = hits[count++];
            hit.f = f;
            hit.g = g;
            hit.ground = ground;
            hit.depth = int32_t((uint32_t(e) << 19) & 0xFF000000u) | (o < 0x8000 ? 1 : 0);
            hit.start = out;
            w = ray;
            int32_t painted = 0;
            while (w < ground) {
                out -= bufferWidth;
                if (out < first) {
                    hit.count = painted;
                    paintHits(pixels, bufferWidth, hits, count);
                    return y0;
                }
                w += b;
                t += 4 * c;
                ++painted;
            }
            hit.count = painted;
            b += 4 * c;
        }
        u = f;
        a = g;
        e += c;
    }
    paintHits(pixels, bufferWidth, hits, count);
    return (out - x) / bufferWidth;
}

void GroundCaster::paintHits(int32_t* pixels, int32_t bufferWidth, const GroundHit* hits,
                             int32_t count) {
    const HeightCell* const map = heights_;
    const Fixed outside = defaultHeight_;
    for (int32_t k = 0; k < count; ++k) {
        const GroundHit& hit = hits[k];
        Fixed f = hit.f, g = hit.g;
        int32_t xs = f >> 11;
        if ((g >> 15) != spanRow_ || xs < spanStart_ || xs >= spanEnd_) lookUpTexture(f, g);
        int32_t slope =
            (hit.ground - heightInCells(map, outside, wrapAdd(f, kOne), wrapAdd(g, kOne))) >> 1;
        int32_t colour = groundColour(texture_, f, g, (hit.depth & 1) && filtered_, slope);
        colour |= hit.depth & int32_t(0xFF000000u);
        int32_t* p = pixels + hit.start;
        for (int32_t n = hit.count; n > 0; --n) {
            p -= bufferWidth;
            *p = colour;
        }
    }
}

void GroundCaster::lookUpTexture(Fixed f, Fixed g) {
    int32_t index = 0;
    if (uint32_t(f) <= 0xFFFFFF && uint32_t(g) <= 0xFFFFFF) index = terrain_->regionAt(f, g);
    index &= kIndexSlots - 1;  // an edge word's index field holds 0..63
    if (!indexTexture_[index]) {
        int32_t kind = terrain_->kindOf(index);
        indexTexture_[index] = textureOfKind(kind);
        indexFiltered_[index] = kind != kKindOfGreen;
    }
    texture_ = indexTexture_[index];
    filtered_ = indexFiltered_[index];
    VpolyTerrain::LookupSpan span = terrain_->lookupSpan();
    spanRow_ = span.row;
    spanStart_ = span.start;
    spanEnd_ = span.end;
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
