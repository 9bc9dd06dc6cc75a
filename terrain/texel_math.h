// Colour arithmetic of the terrain renderer's ground pixels: the bilinear texture filter and the
// hill shading, exact to the bit. The portable versions are the definition; where SSE2 is there,
// the renderer uses the vector versions, which give the same channels (the 16-bit high multiply
// of 2d by f is floor(d * f / 32768), the same rounding as the shift).
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/fixed.h"
#include "terrain/height_map.h"

// Channel-wise p + (((q - p) * f) >> 15), top byte 0xFF.
inline int32_t lerpChannels(int32_t p, int32_t q, int32_t f) {
    uint32_t result = 0xFF000000u;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        int32_t a = (p >> shift) & 0xFF, b = (q >> shift) & 0xFF;
        result |= uint32_t((a + (((b - a) * f) >> 15)) & 0xFF) << shift;
    }
    return int32_t(result);
}

// The four texels around a sample blended by its fractions fx, fz (0..0x7FFF): first along x in
// the two rows, then between the rows. Only the low 24 bits of the result are meaningful.
inline int32_t bilinearPortable(int32_t c00, int32_t c10, int32_t c01, int32_t c11, int32_t fx,
                                int32_t fz) {
    return lerpChannels(lerpChannels(c00, c10, fx), lerpChannels(c01, c11, fx), fz);
}

#if defined(__SSE2__)
// Bytes of a texel as 16-bit lanes.
inline __m128i texelLanes(int32_t low, int32_t high) {
    return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, high, low), _mm_setzero_si128());
}

// p + floor((q - p) * f / 32768) in every 16-bit lane; f in 0..0x7FFF.
inline __m128i lerpLanes(__m128i p, __m128i q, __m128i f) {
    __m128i twice = _mm_slli_epi16(_mm_sub_epi16(q, p), 1);
    return _mm_add_epi16(p, _mm_mulhi_epi16(twice, f));
}

// Channels c + ((c * a) >> 15) saturated to 0..255, a in -0x4000..0x4000, packed back to bytes.
inline int32_t shadeLanes(__m128i c, int32_t amount) {
    __m128i twice = _mm_slli_epi16(c, 1);
    __m128i shaded = _mm_add_epi16(c, _mm_mulhi_epi16(twice, _mm_set1_epi16(int16_t(amount))));
    return _mm_cvtsi128_si32(_mm_packus_epi16(shaded, shaded));
}

inline int32_t bilinearVector(int32_t c00, int32_t c10, int32_t c01, int32_t c11, int32_t fx,
                              int32_t fz) {
    __m128i rows =
        lerpLanes(texelLanes(c00, c01), texelLanes(c10, c11), _mm_set1_epi16(int16_t(fx)));
    __m128i c = lerpLanes(rows, _mm_srli_si128(rows, 8), _mm_set1_epi16(int16_t(fz)));
    return _mm_cvtsi128_si32(_mm_packus_epi16(c, c));
}

inline int32_t shadeVector(int32_t colour, Fixed amount) {
    if (amount > 0x4000) amount = 0x4000;
    if (amount < -0x4000) amount = -0x4000;
    return shadeLanes(texelLanes(colour, 0), amount) & 0x00FFFFFF;
}
#endif

// The colour of a ground sample at (f, g) from a 32 x 32 texture, filtered bilinearly when asked,
// then shaded by d when d is not 0; 0x00RRGGBB.
inline int32_t groundColourPortable(const int32_t* texture, Fixed f, Fixed g, bool filter,
                                    Fixed d) {
    int32_t tx = (f >> 15) & 31, row = ((g >> 15) & 31) << 5;
    int32_t c = texture[tx + row];
    if (filter) {
        int32_t right = (tx + 1) & 31, below = (row + 32) & 0x3E0;
        c = bilinearPortable(c, texture[right + row], texture[tx + below], texture[right + below],
                             f & 0x7FFF, g & 0x7FFF);
    }
    if (d != 0) c = shadeColour(c, d);
    return c & 0x00FFFFFF;
}

#if defined(__SSE2__)
inline int32_t groundColourVector(const int32_t* texture, Fixed f, Fixed g, bool filter, Fixed d) {
    int32_t tx = (f >> 15) & 31, row = ((g >> 15) & 31) << 5;
    __m128i c;
    if (filter) {
        int32_t right = (tx + 1) & 31, below = (row + 32) & 0x3E0;
        __m128i rows = lerpLanes(texelLanes(texture[tx + row], texture[tx + below]),
                                 texelLanes(texture[right + row], texture[right + below]),
                                 _mm_set1_epi16(int16_t(f & 0x7FFF)));
        c = lerpLanes(rows, _mm_srli_si128(rows, 8), _mm_set1_epi16(int16_t(g & 0x7FFF)));
    } else {
        c = texelLanes(texture[tx + row], 0);
    }
    // Shading by 0 changes nothing, so it needs no test.
    d = std::clamp(d, -0x4000, 0x4000);
    c = _mm_add_epi16(c, _mm_mulhi_epi16(_mm_slli_epi16(c, 1), _mm_set1_epi16(int16_t(d))));
    return _mm_cvtsi128_si32(_mm_packus_epi16(c, c)) & 0x00FFFFFF;
}
#endif

inline int32_t groundColour(const int32_t* texture, Fixed f, Fixed g, bool filter, Fixed d) {
#if defined(__SSE2__)
    return groundColourVector(texture, f, g, filter, d);
#else
    return groundColourPortable(texture, f, g, filter, d);
#endif
}

inline int32_t bilinearTexel(int32_t c00, int32_t c10, int32_t c01, int32_t c11, int32_t fx,
                             int32_t fz) {
#if defined(__SSE2__)
    return bilinearVector(c00, c10, c01, c11, fx, fz);
#else
    return bilinearPortable(c00, c10, c01, c11, fx, fz);
#endif
}

inline int32_t shadeTexel(int32_t colour, Fixed amount) {
#if defined(__SSE2__)
    return shadeVector(colour, amount);
#else
    return shadeColour(colour, amount);
#endif
}
