/*
 * Does vector arithmetic in place on Fixed components with wrapping sums. Most methods funnel into
 * add() or the three-value set() and return this, so calls can be chained.
 */
#include "terrain/vector.h"

#include "runtime/wrapping.h"

namespace {
int32_t absolute(int32_t a) {
    return a < 0 ? wrapNeg(a) : a;
}
}  // namespace

Vector* Vector::add(Fixed dx, Fixed dy, Fixed dz) {
    x = wrapAdd(x, dx);
    y = wrapAdd(y, dy);
    z = wrapAdd(z, dz);
    return this;
}

Vector* Vector::addVector(Ref<Vector> v) {
    return add(v->x, v->y, v->z);
}

Vector* Vector::cross(Ref<Vector> a, Ref<Vector> b) {
    // All three components are computed before set() writes, which is what lets an operand be this
    // vector.
    Fixed nx = wrapSub(mul(a->y, b->z), mul(a->z, b->y));
    Fixed ny = wrapAdd(mul(a->z, b->x), mul(wrapNeg(a->x), b->z));
    Fixed nz = wrapSub(mul(a->x, b->y), mul(a->y, b->x));
    return set(nx, ny, nz);
}

Vector* Vector::divide(Fixed s) {
    return set(fdiv(x, s), fdiv(y, s), fdiv(z, s));
}

Fixed Vector::dot(Ref<Vector> v) {
    return wrapAdd(wrapAdd(mul(x, v->x), mul(y, v->y)), mul(z, v->z));
}

Fixed Vector::length() {
    // Three squares of at most 2^62 fit in the unsigned sum. Very short vectors lose their length:
    // raw 181 squared shifts down to 0.
    uint64_t sum = uint64_t(int64_t(x) * x) + uint64_t(int64_t(y) * y) + uint64_t(int64_t(z) * z);
    return fixedSqrt(int64_t(sum) >> 15);
}

Fixed Vector::approxLength() {
    int32_t a = absolute(x), b = absolute(y), c = absolute(z);
    // Three swaps sort the components in descending order.
    if (a < b) std::swap(a, b);
    if (b < c) std::swap(b, c);
    if (a < b) std::swap(a, b);
    return wrapAdd(wrapAdd(a, int32_t(uint32_t(b) * 11u) >> 5), c >> 2);
}

Vector* Vector::addScaled(Ref<Vector> v, Fixed s) {
    return add(mul(v->x, s), mul(v->y, s), mul(v->z, s));
}

Vector* Vector::scale(Fixed s) {
    return set(mul(x, s), mul(y, s), mul(z, s));
}

Vector* Vector::negate() {
    return set(wrapNeg(x), wrapNeg(y), wrapNeg(z));
}

Vector* Vector::normalize() {
    Fixed l = length();
    // Guards the division; a vector this short becomes zero.
    if (l <= 1) return set(0, 0, 0);
    // 2^30 / l is the reciprocal as a Fixed, rounded down, so the result can fall slightly short
    // of one.
    return scale(Fixed(int64_t(0x40000000) / l));
}

void Vector::ignore(Ref<Vector>) {}

Vector* Vector::set(Ref<Vector> v) {
    return set(v->x, v->y, v->z);
}

Vector* Vector::subtract(Ref<Vector> v) {
    return add(wrapNeg(v->x), wrapNeg(v->y), wrapNeg(v->z));
}
