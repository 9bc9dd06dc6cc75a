/*
 * Pins the exact raw results of the Fixed functions and of Vector, which builds on them. A Fixed
 * has 15 fraction bits, so 0x8000 is 1.0, and a full turn is also 0x8000. Many expected values
 * include rounding or approximation error on purpose, so a more accurate formula would fail here.
 */
#include "runtime/fixed.h"

#include <gtest/gtest.h>

#include "terrain/vector.h"

TEST(Fixed, MultiplyRoundsTowardsMinusInfinity) {
    EXPECT_EQ(mul(-1, 1), -1);
    EXPECT_EQ(mul(1, 1), 0);
    // Multiplying by 1.0 must return even the extreme values unchanged, which takes a 64-bit
    // product.
    for (Fixed v : {0, 1, -1, 12345, -98765, INT32_MAX, INT32_MIN}) EXPECT_EQ(mul(0x8000, v), v);
    EXPECT_EQ(fdiv(kOne, 3 * kOne), 10922);
    // Division truncates towards zero, unlike mul: -10922.67 becomes -10922.
    EXPECT_EQ(fdiv(-kOne, 3 * kOne), -10922);
}

// 0x1000 is an eighth of a turn, whose true sine is about 23170; the table holds the
// approximation's 23349. The zeros come out as -1 and 1.
TEST(Fixed, SineAndCosine) {
    struct Case {
        int32_t angle;
        Fixed sine;
    } cases[] = {{0, -1},
                 {0x2000, 32767},
                 {0x4000, 1},
                 {0x6000, -32767},
                 {0x800, 13415},
                 {0x1000, 23349},
                 {0x8000 + 0x2000, 32767},
                 {-0x2000, -32767}};
    for (const Case& c : cases) EXPECT_EQ(fixedSin(c.angle), c.sine) << c.angle;
    EXPECT_EQ(fixedCos(0), 32767);
    EXPECT_EQ(fixedCos(0x2000), 1);
}

// Angles are turns modulo 0x8000 at every size; the quarter turn the cosine adds wraps at the top.
TEST(Fixed, CosineOfTheLargestAnglesWraps) {
    struct Case {
        // Adding the quarter turn 0x2000 to this angle gives 2^31, which wraps to a multiple of a
        // turn, so the result is the sine of 0.
        int32_t angle;
        Fixed cosine;
    } cases[] = {{INT32_MAX - 0x1FFF, -1},
                 {INT32_MIN, 32767},
                 {INT32_MIN + 0x2000, 1},
                 {INT32_MAX, fixedCos(0x7FFF)},
                 {INT32_MAX - 0x2000, fixedCos(0x5FFF)}};
    for (const Case& c : cases) EXPECT_EQ(fixedCos(c.angle), c.cosine) << c.angle;
    // Signed overflow is not allowed in a constant expression, so it would stop compilation.
    static_assert(fixedCos(INT32_MAX) == fixedCos(0x7FFF), "constant evaluation has no overflow");
}

TEST(Fixed, AngleOf) {
    struct Case {
        Fixed x, y;
        // Angles run from +y towards +x and are negative for negative x; the origin has the fixed
        // answer 0x1000.
        int32_t angle;
    } cases[] = {{0, 0, 0x1000},       {-kOne, 0, -0x2000},   {0, -kOne, 0x4000},      {3, 4, 3367},
                 {kOne, kOne, 0x1000}, {kOne, -kOne, 0x3000}, {-kOne, -kOne, -0x3000}, {0, kOne, 0},
                 {kOne, 0, 0x2000}};
    for (const Case& c : cases) EXPECT_EQ(fixedAngleOf(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(Fixed, SquareRoot) {
    EXPECT_EQ(fixedSqrt(kOne), kOne);
    EXPECT_EQ(fixedSqrt(4 * kOne), 2 * kOne);
    EXPECT_EQ(fixedSqrt(0x4000), 23170);
    // Raw 2 is scaled by 2^15 first, and the root of 65536 is 256.
    EXPECT_EQ(fixedSqrt(2), 256);
    EXPECT_EQ(fixedSqrt(0), 0);
    EXPECT_EQ(fixedSqrt(-4 * kOne), fixedSqrt(4 * kOne));
}

TEST(Vector, LengthAndNormalize) {
    // 181 squared is 32761, just under 2^15, so the length is 0 and normalize() clears the vector.
    // From 182 on the length is 181 and the result overshoots 1.0.
    Ref<Vector> v = make<Vector>(181, 0, 0);
    v->normalize();
    EXPECT_EQ(v->x, 0);
    v->set(182, 0, 0);
    EXPECT_EQ(v->length(), 181);
    v->normalize();
    EXPECT_EQ(v->x, 32949);
    v->set(3 * kOne, 4 * kOne, 0);
    EXPECT_EQ(v->length(), 5 * kOne);
    v->normalize();
    // 2^30 / 163840 is cut to 6553, which makes this 19659 rather than 19660.
    EXPECT_EQ(v->x, 19659);
    EXPECT_EQ(v->y, 26212);
    v->set(0, 0, 0)->normalize();
    EXPECT_EQ(v->x | v->y | v->z, 0);
}

TEST(Vector, ApproxLengthCrossDot) {
    Ref<Vector> v = make<Vector>(0, 0, kOne);
    EXPECT_EQ(v->approxLength(), kOne);
    v->set(0x4000, 0x4000, 0x4000);
    EXPECT_EQ(v->approxLength(), 16384 + 5632 + 4096);
    Ref<Vector> a = make<Vector>(kOne, 0, 0);
    Ref<Vector> b = make<Vector>(0, kOne, 0);
    Ref<Vector> c = make<Vector>();
    c->cross(a, b);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 0);
    EXPECT_EQ(c->z, kOne);
    a->cross(a, b);  // operands may be the vector itself
    EXPECT_EQ(a->z, kOne);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(b->dot(b), kOne);
}
