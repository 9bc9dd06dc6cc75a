// The tree and bush beside each tee: on the side with fewer water and sand points along the line
// to the pin, both on one side, with the pictures and sizes they always had.
#include "game/tee_props.h"

#include <gtest/gtest.h>

#include "game/pictures.h"
#include "game/tables.h"
#include "terrain/poly_terrain.h"
#include "terrain/terrain_view.h"
#include "tests/game/game_harness.h"
#include "text/menu.h"

namespace {
struct Props {
    Fixed treeAcross = 0, bushAcross = 0;  // to the camera's right of the ball, in world units
    Fixed treeHeight = 0;
    int32_t left = 0, right = 0;  // hazard points beside the line to the pin
};

// Starts hole `index` (through "Resume game" on a saved record) and measures its props.
Props propsOfHole(int32_t index) {
    GameRun run({uint8_t(index), 0, 0, 0, 0, 0, 0, 0, 0, 0});
    run.play(240, 320, [](GameRun& r) {
        Golf& g = r.game();
        if (g.state == GameState::kMainMenu && g.mainMenu->hasParent()) r.pressWhenIdle('R');
        return !(g.state == GameState::kAiming && g.aimLegend->hasParent() && g.queuedKeys() == 0);
    });
    Golf& g = run.game();
    Props p;
    Fixed bx = g.ball->getWorldX(), bz = g.ball->getWorldZ();
    int32_t heading = g.view->getHeading();
    for (Ref<Vsprite> s = g.view->getFirstChild(); s; s = s->nextSibling) {
        // The camera's right is (cos, sin).
        Fixed across = Fixed((int64_t(s->getWorldX() - bx) * fixedCos(heading) +
                              int64_t(s->getWorldZ() - bz) * fixedSin(heading)) >>
                             15);
        if (s->imageNumber == Picture::kTree) {
            p.treeAcross = across;
            p.treeHeight = mul(s->getScale(), toFixed(s->getHeight()));
        }
        if (s->imageNumber == Picture::kBush) p.bushAcross = across;
    }
    p.left = hazardsBeside(*g.terrain, bx, bz, g.pin->getWorldX(), g.pin->getWorldZ(), -1);
    p.right = hazardsBeside(*g.terrain, bx, bz, g.pin->getWorldX(), g.pin->getWorldZ(), 1);
    return p;
}
}  // namespace

TEST(TeeProps, StandAwayFromTheHazardsAlongTheLineToThePin) {
    int32_t onTheRight = 0;
    for (int32_t hole = 0; hole < kHoleCount; ++hole) {
        SCOPED_TRACE(::testing::Message() << "hole " << hole + 1);
        Props p = propsOfHole(hole);
        bool right = p.treeAcross > 0;
        EXPECT_EQ(p.bushAcross > 0, right) << "tree and bush on one side";
        EXPECT_NEAR(std::abs(p.treeAcross), 4 * kYard, kOne);
        EXPECT_NEAR(std::abs(p.bushAcross), 10 * kFoot, kOne);
        EXPECT_NEAR(p.treeHeight, 20 * kFoot, kOne / 8);
        EXPECT_LE(right ? p.right : p.left, right ? p.left : p.right)
            << "hazards: left " << p.left << ", right " << p.right;
        onTheRight += right;
    }
    // The tee of hole 3 looks along water on its left, hole 4's along the river.
    EXPECT_GT(propsOfHole(2).left, 0);
    EXPECT_GT(propsOfHole(3).left, 0);
    EXPECT_GT(onTheRight, 0);
    EXPECT_LT(onTheRight, kHoleCount);
}
