// The built wind arrow, read by the game's own vector reader at each of the HUD's 32
// directions: one solid arrow of the same size every time, never a streak across the box.
#include <gtest/gtest.h>

#include <string>

#include "runtime/stream.h"
#include "vector/polygon.h"
#include "vector/swf.h"

namespace {
struct Lit {
    int count = 0;
    int farthest2 = 0;  // squared distance of the farthest lit pixel from the centre, x4
};

Lit paintArrow(int32_t angle) {
    Ref<Vpolyn> arrow = make<Vpolyn>();
    Ref<Vswf> reader = make<Vswf>();
    reader->load(arrow, lit("arrow"), 24, 24, 48, 2, angle);
    IntArray buffer(24 * 24);
    for (int32_t& p : buffer) p = 0xFF000000;
    arrow->updateLayout(0, 0, kOne);
    arrow->paint(buffer, 24, 24, 0, 0, 24, 24);
    Lit lit;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if ((buffer[y * 24 + x] & 0xFF) > 0x80) {
                ++lit.count;
                int dx = 2 * x + 1 - 24, dy = 2 * y + 1 - 24;
                lit.farthest2 = std::max(lit.farthest2, dx * dx + dy * dy);
            }
    return lit;
}
}  // namespace

TEST(ArrowFile, TurnsWholeInEveryHudDirection) {
    setBasePath(GREENHOP_DATA_OUT "/");
    const Lit upright = paintArrow(0);
    ASSERT_GT(upright.count, 60);
    for (int32_t k = 1; k < 32; ++k) {
        const Lit turned = paintArrow(k * 1024);
        EXPECT_NEAR(turned.count, upright.count, upright.count / 6) << "direction " << k;
        EXPECT_LE(turned.farthest2, 4 * 12 * 12) << "direction " << k;
    }
    setBasePath("");
}
