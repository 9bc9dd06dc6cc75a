// Two's-complement 32-bit arithmetic that wraps instead of overflowing, as the engine's
// coordinate and change-counter sums are defined.
#pragma once

#include <cstdint>

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
constexpr int32_t wrapNeg(int32_t a) {
    return int32_t(0u - uint32_t(a));
}
