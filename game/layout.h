// The one layout rule every shell and the game follow: how many screen pixels show one game
// pixel for a window, where the terrain view's horizon and camera go for a view height, and how
// tall a finger's tap target is in game pixels.
//
// The handheld heights keep their own table (176 x 208, 240 x 320, 320 x 240 and 480 x 640
// doubled are shown exactly as on the device); other views cap the sky at a third of the view,
// and big windows show each game pixel larger, so that the view stays about 360 game pixels on
// its short side and the picture keeps the handheld's proportions.
#pragma once

#include <cstdint>

#include "runtime/fixed.h"

// The smallest window the desktop shells allow: the smallest handheld's view.
constexpr int32_t kMinWindowWidth = 176;
constexpr int32_t kMinWindowHeight = 208;

// A tap target a finger hits, in CSS pixels (at least 40; 44 is the usual advice).
constexpr int32_t kFingerPixels = 44;

// Screen pixels per game pixel, along each side, for a window of that size. Without touch: 1
// below 480 pixels wide, else 2, growing with the window so that its short side shows about
// 360 game pixels. With touch (a phone's or tablet's CSS pixels): at least 2, growing so that
// the short side shows about 240, as text and targets must be read and hit at arm's length.
// A factor that would leave the view shorter than 128 game pixels (the golfer would not fit)
// or narrower than 160 is lowered.
int32_t pixelFactorFor(int32_t screenWidth, int32_t screenHeight, bool touch);

struct TerrainLayout {
    Fixed cameraHeight;  // above the ground at the ball
    int32_t horizon;     // row of the horizon
};

// The camera height and horizon row of a terrain view `height` game pixels tall.
TerrainLayout terrainLayoutFor(int32_t height);

// The height of a menu row or other tap target, in game pixels, when each game pixel is
// `pixelFactor` CSS pixels: a finger's size, rounded up.
int32_t touchRowHeight(int32_t pixelFactor);
