/*
 * Turns window and view sizes into whole-number layout values by thresholds and integer division,
 * keeping no state, so the functions can be called in any order.
 */
#include "game/layout.h"

#include <algorithm>

#include "game/tables.h"

namespace {
constexpr int32_t kDoublingWidth = 480;  // the handheld's rule: from here, 2 x 2
constexpr int32_t kDesktopShortSide = 360;
constexpr int32_t kTouchShortSide = 240;
constexpr int32_t kLeastScaledHeight = 128;
constexpr int32_t kLeastScaledWidth = 160;
}  // namespace

int32_t pixelFactorFor(int32_t screenWidth, int32_t screenHeight, bool touch) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    int32_t shortSide = std::min(screenWidth, screenHeight);
    int32_t factor = 1;
    if (touch)
        factor = std::max(2, shortSide / kTouchShortSide);
    else if (screenWidth >= kDoublingWidth)
        factor = std::max(2, shortSide / kDesktopShortSide);
    // Stepping down by one keeps the largest factor that still fits: 480 x 200 without touch
    // starts at 2, but 200 / 2 = 100 rows is under 128, so it ends at 1.
    while (factor > 1 &&
           (screenHeight / factor < kLeastScaledHeight || screenWidth / factor < kLeastScaledWidth))
        --factor;
    return factor;
}

TerrainLayout terrainLayoutFor(int32_t height) {
    TerrainLayout layout{};
    if (height >= 300) {
        // Above 330 rows the cap below takes over: at 480, 260 is cut to 160.
        layout = {13 * kFoot, height - 220};
    } else if (height >= 161) {
        layout = {kFoot * 73 / 8, height - 160};  // about 9 feet
    } else {
        layout = {5 * kOne, std::max(0, height - 128)};
    }
    // The handheld heights' rows give at most a third of sky; taller views keep that share.
    layout.horizon = std::min(layout.horizon, height / 3);
    return layout;
}

int32_t touchRowHeight(int32_t pixelFactor) {
    // A factor below 1 counts as 1, which avoids dividing by zero; factor 3 gives (44 + 2) / 3 =
    // 15.
    int32_t factor = std::max(pixelFactor, int32_t(1));
    return (kFingerPixels + factor - 1) / factor;
}
