#include "terrain/ground_caster.h"

#include <algorithm>

#include "runtime/wrapping.h"
#include "terrain/height_map.h"
#include "terrain/poly_terrain.h"
#include "terrain/texel_math.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr int32_t kFirstDistance = 320;  // 20 units ahead, in 1/16 units
constexpr int32_t kLastDistance = 8176;  // about 511 units: the whole map
constexpr int32_t kLongestStep = 32;
constexpr uint32_t kNoSky = 0xFF000000u;  // black and farthest, before a sky gradient is set
constexpr int32_t kHighestGround = 255 << 12;

bool sideBySideAllowed = true;
}  // namespace

void GroundCaster::allowSideBySide(bool allowed) {
    sideBySideAllowed = allowed;
}

void GroundCaster::prepare(const GroundScene& scene) {
    if (int32_t(cursors_.size()) < scene.regionRows) cursors_.resize(size_t(scene.regionRows));
    int32_t rows = scene.y1 - scene.y0;
    if (scene.heights && scene.sideBySide && rows > 0 && rows <= kMostLaneRows) {
        // A column has at most one hit per row it paints, and one more that finds no row left.
        // One slot more for the record each lane writes, hit or not, at every step with hits.
        laneCapacity_ = rows + 2;
        if (laneHits_.size() < size_t(kLanes) * size_t(laneCapacity_))
            laneHits_.resize(size_t(kLanes) * size_t(laneCapacity_));
    } else {
        laneCapacity_ = 0;
    }
}

void GroundCaster::renderColumns(const GroundScene& scene, int32_t x0, int32_t x1) {
    constexpr int32_t kMostColumns = 64;
    // Each column's sky runs from its last ground row up to `lo`; it is filled row by row for a
    // group of columns, which touches the buffer in order.
    int16_t skyEnd[kMostColumns], skyStart[kMostColumns];
    int32_t top[kMostColumns];
    for (; x0 < x1; x0 += kMostColumns) {
        int32_t end = std::min(x1, x0 + kMostColumns);
        uint32_t cast[kMostColumns / kLanes] = {};
        span_ = Vpolyn::RegionSpan{};
        texture_ = scene.texture[0];
        filtered_ = scene.filtered[0];
        for (int32_t x = x0; x < end; ++x) {
            int32_t columnTop = x < scene.topsLength ? scene.tops[x] : 0;
            int32_t lim = std::max(columnTop, scene.y0);
            skyStart[x - x0] = int16_t(scene.ownBuffer ? lim : scene.y0);
            top[x - x0] = scene.y1;  // next row to write, counting down
            if (lim - 2 < scene.y1 && scene.heights)
                cast[(x - x0) / kLanes] |= 1u << ((x - x0) % kLanes);
        }
        for (int32_t x = x0; x < end; x += kLanes) {
            uint32_t bits = cast[(x - x0) / kLanes];
            if (bits == 0) continue;
            if (laneCapacity_ > 0) {
                // Lanes beyond the columns have no bit in `cast` and stay idle.
                castSideBySide(scene, x, bits, top + (x - x0));
                for (int32_t k = 0; k < kLanes; ++k) {
                    if (bits & (1u << k))
                        paintHits(scene, x + k, scene.y1, laneHits_.data() + k * laneCapacity_,
                                  laneCount_[k]);
                }
                continue;
            }
            for (int32_t k = 0; k < kLanes && x + k < end; ++k) {
                if (bits & (1u << k)) top[x + k - x0] = castColumn(scene, x + k);
            }
        }
        for (int32_t x = x0; x < end; ++x) {
            int32_t row = top[x - x0];
            if (scene.y0 == 0 && (cast[(x - x0) / kLanes] & (1u << ((x - x0) % kLanes))) &&
                x < scene.topsLength)
                scene.tops[x] = int16_t(row);
            skyEnd[x - x0] = int16_t(row);
        }
        fillSky(scene, x0, end, skyStart, skyEnd);
    }
}

void GroundCaster::fillSky(const GroundScene& scene, int32_t x0, int32_t x1, const int16_t* start,
                           const int16_t* end) {
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int32_t k = 0; k < x1 - x0; ++k) {
        if (start[k] >= end[k]) continue;
        first = std::min<int32_t>(first, start[k]);
        last = std::max<int32_t>(last, end[k]);
    }
    for (int32_t r = first; r < last; ++r) {
        int32_t colour = r < scene.skyRows ? scene.sky[r] : int32_t(kNoSky);
        int32_t* row = scene.pixels + r * scene.bufferWidth + x0;
        for (int32_t k = 0; k < x1 - x0; ++k) {
            if (start[k] <= r && r < end[k]) row[k] = colour;
        }
    }
}

int32_t GroundCaster::castColumn(const GroundScene& scene, int32_t x) {
    const HeightCell* const map = scene.heights;
    const Fixed outside = scene.defaultHeight;
    const int32_t y0 = scene.y0, y1 = scene.y1;
    // Ground-plane step of one distance unit (1/16 of a unit) for this column.
    int32_t l = (x - (scene.bufferWidth >> 1)) * 4;
    int32_t m = (wrapMul(l, scene.cosine) >> 15) - ((-scene.sine) >> 4);
    int32_t o = (wrapMul(l, scene.sine) >> 15) + ((-scene.cosine) >> 4);
    int32_t t0 = (scene.horizon - y1) * 4;

    int32_t u = wrapAdd(scene.eyeX, kFirstDistance * m);
    int32_t a = wrapAdd(scene.eyeZ, kFirstDistance * o);
    int32_t w = wrapAdd(scene.eyeY, kFirstDistance * t0);
    // The step c (4c is the slope change per row over one step) and b, one row's worth of height.
    int32_t t = t0, b = 4 * kFirstDistance, c = 1, e = kFirstDistance;
    bool mayDouble = true;
    // Rows the column may still paint: the last one painted is y0 + rowsLeft.
    int32_t rowsLeft = y1 - y0;
    GroundHit* const hits = hits_;
    int32_t count = 0;
    int32_t paintRow = y1;  // where the next hits to be coloured start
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
            // No ground reaches above the highest byte: a ray there that does not descend is done.
            if (t >= 0 && w >= kHighestGround && w >= outside) break;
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
                paintRow = paintHits(scene, x, paintRow, hits, count);
                count = 0;
            }
            GroundHit& hit = hits[count++];
            hit.f = f;
            hit.g = g;
            hit.ground = ground;
            hit.word = int32_t((uint32_t(e) << 19) & 0xFF000000u) | (o < 0x8000 ? 1 : 0);
            w = ray;
            int32_t painted = 0;
            while (w < ground) {
                if (painted == rowsLeft) {
                    hit.word |= painted << 1;
                    paintHits(scene, x, paintRow, hits, count);
                    return y0;
                }
                ++painted;
                w += b;
                t += 4 * c;
            }
            hit.word |= painted << 1;
            rowsLeft -= painted;
            b += 4 * c;
        }
        u = f;
        a = g;
        e += c;
    }
    paintHits(scene, x, paintRow, hits, count);
    return y0 + rowsLeft;
}

int32_t GroundCaster::paintHits(const GroundScene& scene, int32_t x, int32_t row,
                                const GroundHit* hits, int32_t count) {
    const HeightCell* const map = scene.heights;
    const Fixed outside = scene.defaultHeight;
    const int32_t bufferWidth = scene.bufferWidth;
    for (int32_t k = 0; k < count; ++k) {
        const GroundHit& hit = hits[k];
        Fixed f = hit.f, g = hit.g;
        if (!span_.contains(f, g)) lookUpTexture(scene, f, g);
        int32_t slope =
            (hit.ground - heightInCells(map, outside, wrapAdd(f, kOne), wrapAdd(g, kOne))) >> 1;
        int32_t colour = groundColour(texture_, f, g, (hit.word & 1) && filtered_, slope);
        colour |= hit.word & int32_t(0xFF000000u);
        int32_t* p = scene.pixels + row * bufferWidth + x;
        int32_t painted = (hit.word >> 1) & 0x7FFFFF;
        row -= painted;
        for (; painted > 0; --painted) {
            p -= bufferWidth;
            *p = colour;
        }
    }
    return row;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {
#define GREENHOP_AVX2 __attribute__((target("avx2")))

GREENHOP_AVX2 inline __m256i lanesOf(int32_t value) {
    return _mm256_set1_epi32(value);
}

// Ground heights at eight points, as heightInCells gives them. Each lane's cell is one 16-byte
// load, [h00 << 12, h01 << 12, h10 - h00, the high word of the packed slopes], turned into four
// vectors of eight; the high word carries the borrow of a negative low slope. The product
// (bottom - top) * fz >> 12 is split so that no part needs more than 32 bits.
GREENHOP_AVX2 inline __m256i heightsAt(const HeightCell* cells, __m256i outside, __m256i f,
                                       __m256i g) {
    const __m256i last = lanesOf(0xFEFFFF);
    __m256i inside = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(f, last), last),
                                      _mm256_cmpeq_epi32(_mm256_max_epu32(g, last), last));
    __m256i cell = _mm256_or_si256(_mm256_and_si256(_mm256_srai_epi32(g, 8), lanesOf(0xFF00)),
                                   _mm256_srai_epi32(f, 16));
    // The cell numbers as four pairs in general registers (no round trip through memory).
    cell = _mm256_and_si256(cell, inside);
    __m128i lower = _mm256_castsi256_si128(cell), upper = _mm256_extracti128_si256(cell, 1);
    uint64_t pairs[4] = {uint64_t(_mm_cvtsi128_si64(lower)), uint64_t(_mm_extract_epi64(lower, 1)),
                         uint64_t(_mm_cvtsi128_si64(upper)), uint64_t(_mm_extract_epi64(upper, 1))};
    auto words = [cells](uint64_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + uint32_t(i)));
    };
    __m256i r0 =
        _mm256_inserti128_si256(_mm256_castsi128_si256(words(pairs[0])), words(pairs[2]), 1);
    __m256i r1 = _mm256_inserti128_si256(_mm256_castsi128_si256(words(pairs[0] >> 32)),
                                         words(pairs[2] >> 32), 1);
    __m256i r2 =
        _mm256_inserti128_si256(_mm256_castsi128_si256(words(pairs[1])), words(pairs[3]), 1);
    __m256i r3 = _mm256_inserti128_si256(_mm256_castsi128_si256(words(pairs[1] >> 32)),
                                         words(pairs[3] >> 32), 1);
    __m256i bases01 = _mm256_unpacklo_epi32(r0, r1), bases23 = _mm256_unpacklo_epi32(r2, r3);
    __m256i slopes01 = _mm256_unpackhi_epi32(r0, r1), slopes23 = _mm256_unpackhi_epi32(r2, r3);
    __m256i top = _mm256_unpacklo_epi64(bases01, bases23);
    __m256i bottom = _mm256_unpackhi_epi64(bases01, bases23);
    __m256i topSlope = _mm256_unpacklo_epi64(slopes01, slopes23);
    __m256i bottomSlope = _mm256_sub_epi32(_mm256_unpackhi_epi64(slopes01, slopes23),
                                           _mm256_srai_epi32(topSlope, 31));
    __m256i fx = _mm256_and_si256(_mm256_srai_epi32(f, 4), lanesOf(0xFFF));
    __m256i fz = _mm256_and_si256(_mm256_srai_epi32(g, 4), lanesOf(0xFFF));
    top = _mm256_add_epi32(top, _mm256_mullo_epi32(topSlope, fx));
    bottom = _mm256_add_epi32(bottom, _mm256_mullo_epi32(bottomSlope, fx));
    __m256i difference = _mm256_sub_epi32(bottom, top);
    // floor(d * fz / 4096) = floor((d * (fz >> 6) + floor(d * (fz & 63) / 64)) / 64)
    __m256i high = _mm256_mullo_epi32(difference, _mm256_srli_epi32(fz, 6));
    __m256i low = _mm256_mullo_epi32(difference, _mm256_and_si256(fz, lanesOf(63)));
    __m256i height = _mm256_add_epi32(
        top, _mm256_srai_epi32(_mm256_add_epi32(high, _mm256_srai_epi32(low, 6)), 6));
    return _mm256_blendv_epi8(outside, height, inside);
}

// Lanes of `value` where `mask` is set, 0 elsewhere.
GREENHOP_AVX2 inline __m256i where(__m256i mask, __m256i value) {
    return _mm256_and_si256(mask, value);
}

GREENHOP_AVX2 inline __m256i lessThan(__m256i a, __m256i b) {
    return _mm256_cmpgt_epi32(b, a);
}

// The state of castColumn's loop for eight columns, one per lane.
struct RayLanes {
    __m256i u, a, m, o, w, t, b, c, e, mayDouble, rowsLeft, active;
};

// Where castColumn starts the rays of the columns x .. x + 7 whose bits are set in `cast`.
GREENHOP_AVX2 inline void startLanes(RayLanes& r, const GroundScene& view, int32_t x,
                                     uint32_t cast) {
    const int32_t y0 = view.y0, y1 = view.y1;
    __m256i l = _mm256_slli_epi32(_mm256_add_epi32(lanesOf(x - (view.bufferWidth >> 1)),
                                                   _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                                  2);
    r.m = _mm256_sub_epi32(_mm256_srai_epi32(_mm256_mullo_epi32(l, lanesOf(view.cosine)), 15),
                           lanesOf((-view.sine) >> 4));
    r.o = _mm256_add_epi32(_mm256_srai_epi32(_mm256_mullo_epi32(l, lanesOf(view.sine)), 15),
                           lanesOf((-view.cosine) >> 4));
    int32_t t0 = (view.horizon - y1) * 4;
    r.u = _mm256_add_epi32(lanesOf(view.eyeX), _mm256_mullo_epi32(r.m, lanesOf(kFirstDistance)));
    r.a = _mm256_add_epi32(lanesOf(view.eyeZ), _mm256_mullo_epi32(r.o, lanesOf(kFirstDistance)));
    r.w = lanesOf(wrapAdd(view.eyeY, wrapMul(kFirstDistance, t0)));
    r.t = lanesOf(t0);
    r.b = lanesOf(4 * kFirstDistance);
    r.c = lanesOf(1);
    r.e = lanesOf(kFirstDistance);
    r.mayDouble = lanesOf(-1);
    r.rowsLeft = lanesOf(y1 - y0);
    r.active = _mm256_cmpgt_epi32(
        _mm256_and_si256(lanesOf(int32_t(cast)), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)),
        _mm256_setzero_si256());
}

static_assert(sizeof(GroundCaster::GroundHit) == 16, "a hit is written as one 16-byte word");

// Where the next hit of each of eight lanes goes.
struct HitLists {
    GroundCaster::GroundHit* next[8];
};

// One pass of castColumn's loop in every active lane: each lane takes the branch its own sample
// asks for, through masks; lanes whose column is finished leave the active set.
GREENHOP_AVX2 inline void stepLanes(RayLanes& r, const HeightCell* map, __m256i outside,
                                    HitLists& out) {
    const __m256i one = lanesOf(1);
    __m256i f = _mm256_add_epi32(r.u, r.m), g = _mm256_add_epi32(r.a, r.o);
    __m256i ground = heightsAt(map, outside, f, g);
    __m256i ray = _mm256_add_epi32(r.w, r.t);
    __m256i d = _mm256_sub_epi32(ground, ray);
    __m256i below = _mm256_and_si256(r.active, lessThan(d, one));
    __m256i rest = _mm256_andnot_si256(below, r.active);
    __m256i over = _mm256_and_si256(
        rest, _mm256_and_si256(_mm256_cmpgt_epi32(r.c, one), _mm256_cmpgt_epi32(d, r.b)));
    __m256i hit = _mm256_andnot_si256(over, rest);
    __m256i fourC = _mm256_slli_epi32(r.c, 2);

    // Below: stride on, doubling while allowed.
    r.b = _mm256_add_epi32(r.b, where(below, fourC));
    __m256i twice = _mm256_srli_epi32(_mm256_and_si256(_mm256_and_si256(below, r.mayDouble),
                                                       lessThan(r.c, lanesOf(kLongestStep))),
                                      31);
    r.m = _mm256_sllv_epi32(r.m, twice);
    r.o = _mm256_sllv_epi32(r.o, twice);
    r.c = _mm256_sllv_epi32(r.c, twice);
    r.t = _mm256_sllv_epi32(r.t, twice);
    r.w = _mm256_blendv_epi8(r.w, ray, below);
    __m256i above =
        _mm256_and_si256(_mm256_cmpgt_epi32(r.t, lanesOf(-1)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(r.w, lanesOf(kHighestGround - 1)),
                                          _mm256_cmpgt_epi32(r.w, _mm256_sub_epi32(outside, one))));
    __m256i finished = _mm256_and_si256(below, above);

    // Overshot: back to the previous sample with half the step.
    f = _mm256_blendv_epi8(f, r.u, over);
    g = _mm256_blendv_epi8(g, r.a, over);
    r.e = _mm256_sub_epi32(r.e, where(over, r.c));
    __m256i half = _mm256_srli_epi32(over, 31);
    r.m = _mm256_srav_epi32(r.m, half);
    r.o = _mm256_srav_epi32(r.o, half);
    r.c = _mm256_srav_epi32(r.c, half);
    r.t = _mm256_srav_epi32(r.t, half);

    int32_t hits = _mm256_movemask_ps(_mm256_castsi256_ps(hit));
    if (hits != 0) {
        // Hit: raise the row while the ray of the next row up still meets the ground.
        r.w = _mm256_blendv_epi8(r.w, ray, hit);
        __m256i depth = _mm256_or_si256(
            _mm256_and_si256(_mm256_slli_epi32(r.e, 19), lanesOf(int32_t(0xFF000000u))),
            _mm256_srli_epi32(lessThan(r.o, lanesOf(0x8000)), 31));
        __m256i count = _mm256_setzero_si256(), ended = _mm256_setzero_si256();
        __m256i rising = _mm256_and_si256(hit, lessThan(r.w, ground));
        while (_mm256_movemask_epi8(rising) != 0) {
            __m256i full = _mm256_and_si256(rising, _mm256_cmpeq_epi32(count, r.rowsLeft));
            ended = _mm256_or_si256(ended, full);
            rising = _mm256_andnot_si256(full, rising);
            count = _mm256_sub_epi32(count, rising);
            r.w = _mm256_add_epi32(r.w, where(rising, r.b));
            r.t = _mm256_add_epi32(r.t, where(rising, fourC));
            rising = _mm256_and_si256(rising, lessThan(r.w, ground));
        }
        r.rowsLeft = _mm256_sub_epi32(r.rowsLeft, count);
        r.b = _mm256_add_epi32(r.b, where(_mm256_andnot_si256(ended, hit), fourC));
        finished = _mm256_or_si256(finished, ended);
        // Each lane's record as one 16-byte word, written for every lane; only hits keep it.
        __m256i word = _mm256_or_si256(depth, _mm256_slli_epi32(count, 1));
        __m256i fg01 = _mm256_unpacklo_epi32(f, g), fg23 = _mm256_unpackhi_epi32(f, g);
        __m256i hw01 = _mm256_unpacklo_epi32(ground, word),
                hw23 = _mm256_unpackhi_epi32(ground, word);
        __m256i records[4] = {_mm256_unpacklo_epi64(fg01, hw01), _mm256_unpackhi_epi64(fg01, hw01),
                              _mm256_unpacklo_epi64(fg23, hw23), _mm256_unpackhi_epi64(fg23, hw23)};
        for (int32_t k = 0; k < 4; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.next[k]),
                             _mm256_castsi256_si128(records[k]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.next[k + 4]),
                             _mm256_extracti128_si256(records[k], 1));
        }
        for (int32_t k = 0; k < 8; ++k) out.next[k] += (hits >> k) & 1;
    }
    r.mayDouble = below;
    r.u = f;
    r.a = g;
    r.e = _mm256_add_epi32(r.e, r.c);
    finished = _mm256_or_si256(finished, _mm256_cmpgt_epi32(r.e, lanesOf(kLastDistance - 1)));
    r.active = _mm256_andnot_si256(finished, r.active);
}

// The highest row painted in each lane's column, for the lanes set in `cast`.
GREENHOP_AVX2 inline void lanesTops(const RayLanes& r, int32_t y0, uint32_t cast, int32_t* top) {
    alignas(32) int32_t left[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(left), r.rowsLeft);
    for (int32_t k = 0; k < 8; ++k) {
        if (cast & (1u << k)) top[k] = y0 + left[k];
    }
}
}  // namespace

// Two groups of eight lanes march together, so that one group's height lookups overlap the
// other's.
GREENHOP_AVX2 void GroundCaster::castSideBySide(const GroundScene& scene, int32_t x, uint32_t cast,
                                                int32_t* top) {
    const __m256i outside = lanesOf(scene.defaultHeight);
    const HeightCell* const heights = scene.heights;
    HitLists first, second;
    for (int32_t k = 0; k < 8; ++k) {
        first.next[k] = laneHits_.data() + k * laneCapacity_;
        second.next[k] = laneHits_.data() + (k + 8) * laneCapacity_;
    }
    RayLanes r0, r1;
    startLanes(r0, scene, x, cast & 0xFF);
    startLanes(r1, scene, x + 8, cast >> 8);
    for (;;) {
        bool on0 = !_mm256_testz_si256(r0.active, r0.active);
        bool on1 = !_mm256_testz_si256(r1.active, r1.active);
        if (on0 && on1) {
            stepLanes(r0, heights, outside, first);
            stepLanes(r1, heights, outside, second);
        } else if (on0) {
            stepLanes(r0, heights, outside, first);
        } else if (on1) {
            stepLanes(r1, heights, outside, second);
        } else {
            break;
        }
    }
    lanesTops(r0, scene.y0, cast & 0xFF, top);
    lanesTops(r1, scene.y0, cast >> 8, top + 8);
    for (int32_t k = 0; k < 8; ++k) {
        laneCount_[k] = int32_t(first.next[k] - (laneHits_.data() + k * laneCapacity_));
        laneCount_[k + 8] = int32_t(second.next[k] - (laneHits_.data() + (k + 8) * laneCapacity_));
    }
}

bool GroundCaster::sideBySide() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && sideBySideAllowed;
}
#else
void GroundCaster::castSideBySide(const GroundScene&, int32_t, uint32_t, int32_t*) {}

bool GroundCaster::sideBySide() {
    return false;
}
#endif

// Outside the map the region is 0 and the span is left empty, so that the next hit inside the
// map looks its region up again: the cached texture always belongs to the cached span. A pixel
// that one region covers whole is read from the region cells and becomes the span.
void GroundCaster::lookUpTexture(const GroundScene& scene, Fixed f, Fixed g) {
    int32_t index = 0;
    span_ = Vpolyn::RegionSpan{};
    if (scene.regions && uint32_t(f) <= 0xFFFFFF && uint32_t(g) <= 0xFFFFFF) {
        int32_t column = f >> 15, row = g >> 15;
        int32_t cell = scene.regionCells
                           ? scene.regionCells[row * VpolyTerrain::kCellsWide + column]
                           : VpolyTerrain::kMixedCell;
        if (cell != VpolyTerrain::kMixedCell) {
            index = cell;
            span_ = Vpolyn::RegionSpan{cell, column * 16, column * 16 + 16, row};
        } else {
            index = scene.regions->findRegion(f, g, cursors_.data(), span_);
        }
    }
    index &= GroundScene::kIndexSlots - 1;  // an edge word's index field holds 0..63
    texture_ = scene.texture[index];
    filtered_ = scene.filtered[index];
}
