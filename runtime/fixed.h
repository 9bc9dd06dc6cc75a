// 32-bit fixed point with 15 fraction bits (0x8000 is 1.0) and the engine's angle units
// (0x8000 is one full turn). Every result is exact to the bit, rounding included, because ball
// flight, camera turns and drawing all depend on them.
#pragma once

#include <cstdint>

#include "runtime/wrapping.h"

using Fixed = int32_t;

constexpr Fixed kOne = 0x8000;

constexpr Fixed toFixed(int32_t n) {
    return Fixed(uint32_t(n) << 15);
}

// Signed 64-bit product shifted right arithmetically by 15, low 32 bits kept.
constexpr Fixed mul(Fixed a, Fixed b) {
    return Fixed(uint32_t(uint64_t((int64_t(a) * b) >> 15)));
}

// (a << 15) / b in 64 bits, truncating towards zero, low 32 bits kept. b must not be 0.
constexpr Fixed fdiv(Fixed a, Fixed b) {
    return Fixed(uint32_t(uint64_t((int64_t(a) * 32768) / int64_t(b))));
}

// 1.0 / b as the 32-bit division 0x40000000 / b.
constexpr Fixed reciprocal(Fixed b) {
    return 0x40000000 / b;
}

// Parabolic sine over each quarter turn: -1 at 0, 32767 at 0x2000, 1 at 0x4000.
constexpr Fixed fixedSin(int32_t angle) {
    int32_t q = angle & 0x1FFF;
    if (angle & 0x2000) q = 0x2000 - q;
    int32_t t = (q - 0x1000) * 4;
    int32_t s = t == 0 ? 0 : mul(mul(t, t), -27861);
    int32_t r = s + t + 23349;
    return (angle & 0x4000) ? -r : r;
}

constexpr Fixed fixedCos(int32_t angle) {
    return fixedSin(wrapAdd(angle, 0x2000));
}

// Newton's method on 64-bit values; the root of |v|.
constexpr Fixed fixedSqrt(int64_t v) {
    if (v == 0) return 0;
    if (v < 0) v = -v;
    int64_t x = (v + 0x8000) >> 1;
    for (;;) {
        int64_t q = int64_t(uint64_t(v) << 15) / x;
        int64_t next = (x + q) >> 1;
        if (x - next < 4) return Fixed(uint32_t(uint64_t(next)));
        x = next;
    }
}

// Angle of the direction (x, y), measured from +y towards +x; in -0x4000..0x4000.
constexpr int32_t fixedAngleOf(Fixed x, Fixed y) {
    int32_t ax = x < 0 ? int32_t(0u - uint32_t(x)) : x;
    int32_t ay = y < 0 ? int32_t(0u - uint32_t(y)) : y;
    int32_t s = int32_t(uint32_t(ax) + uint32_t(ay));
    if (s == 0) s = 1;
    Fixed f = 0;
    int32_t base = 0;
    if (y >= 0) {
        f = fdiv(int32_t(uint32_t(y) - uint32_t(ax)), s);
        base = 0x1000;
    } else {
        f = fdiv(int32_t(uint32_t(ax) + uint32_t(y)), s);
        base = 0x3000;
    }
    Fixed cube = mul(mul(f, f), f);
    int32_t h = mul(cube, 1023);
    int32_t l = mul(f, 5119);
    int32_t r = int32_t(uint32_t(h) - uint32_t(l) + uint32_t(base));
    return x < 0 ? int32_t(0u - uint32_t(r)) : r;
}
