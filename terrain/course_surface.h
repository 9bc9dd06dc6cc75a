// The course surfaces, one row a kind, and the course surface key: the hue of a course file's
// fill colour (which of red, green and blue are non-zero) chooses the surface, and one of its
// channels carries the ground height byte. The terrain, the game and the course tools all read
// this one table.
#pragma once

#include <cstdint>

#include "runtime/fixed.h"

namespace SurfaceKind {
constexpr int32_t kDeepRough = 1;
constexpr int32_t kFairway = 2;
constexpr int32_t kWater = 3;  // a ball that comes to rest on it is lost
constexpr int32_t kGreen = 4;  // the putter's ground
constexpr int32_t kTee = 5;
constexpr int32_t kSand = 6;
constexpr int32_t kRough = 7;  // also the ground outside every shape
constexpr int32_t kFirst = kDeepRough;
constexpr int32_t kLast = kRough;
}  // namespace SurfaceKind

// Hue bits: which channels of a fill colour are non-zero.
constexpr int32_t kHueRed = 4, kHueGreen = 2, kHueBlue = 1;
// Shifts of the channels in 0xAARRGGBB.
constexpr int32_t kRedChannel = 16, kGreenChannel = 8, kBlueChannel = 0;

struct SurfaceRow {
    int32_t kind;
    const char* name;       // as the course sources write it
    int32_t hue;            // of its fill colours
    int32_t heightChannel;  // the channel that carries the height byte
    int32_t texture;        // number of its 32 x 32 ground texture in the image library
    bool filtered;          // smoothed between texels in the terrain view
    bool puttable;          // smooth enough to putt over from off the green
    Fixed friction;
    Fixed bounce;
};

namespace surfacedetail {
constexpr Fixed kLowBounce = kOne / 16;
}  // namespace surfacedetail

inline constexpr SurfaceRow kSurfaces[] = {
    {SurfaceKind::kDeepRough, "deeprough", kHueRed, kRedChannel, 1, true, false, kOne * 3 / 5,
     surfacedetail::kLowBounce},
    {SurfaceKind::kFairway, "fairway", kHueGreen, kGreenChannel, 2, true, true, kOne * 3 / 10,
     surfacedetail::kLowBounce},
    {SurfaceKind::kWater, "water", kHueBlue, kBlueChannel, 3, true, false, kOne, 0},
    // The green alone is drawn unfiltered, so that its fine texture stays crisp.
    {SurfaceKind::kGreen, "green", kHueGreen | kHueBlue, kBlueChannel, 4, false, true,
     kOne * 3 / 10, surfacedetail::kLowBounce},
    {SurfaceKind::kTee, "tee", kHueRed | kHueBlue, kBlueChannel, 5, true, true, kOne * 3 / 10,
     surfacedetail::kLowBounce},
    {SurfaceKind::kSand, "sand", kHueRed | kHueGreen, kRedChannel, 6, true, false, kOne * 7 / 10,
     surfacedetail::kLowBounce},
    {SurfaceKind::kRough, "rough", kHueRed | kHueGreen | kHueBlue, kBlueChannel, 7, true, false,
     kOne / 2, surfacedetail::kLowBounce},
};

// Rows in kind order from kFirst; a kind is also its texture's number, which the polygon terrain
// keeps per colour index as the kind.
constexpr bool surfaceRowsInOrder() {
    int32_t kind = SurfaceKind::kFirst;
    for (const SurfaceRow& row : kSurfaces)
        if (row.kind != kind++ || row.texture != row.kind) return false;
    return kind == SurfaceKind::kLast + 1;
}
static_assert(surfaceRowsInOrder());

// The row of a kind; null for a number that is no surface kind.
constexpr const SurfaceRow* findSurface(int32_t kind) {
    if (kind < SurfaceKind::kFirst || kind > SurfaceKind::kLast) return nullptr;
    return &kSurfaces[kind - SurfaceKind::kFirst];
}

// Only the kinds whose row says so are unfiltered (or puttable); an unknown kind is filtered
// and not puttable.
constexpr bool surfaceFiltered(int32_t kind) {
    const SurfaceRow* row = findSurface(kind);
    return !row || row->filtered;
}
constexpr bool surfacePuttable(int32_t kind) {
    const SurfaceRow* row = findSurface(kind);
    return row && row->puttable;
}

struct CourseSurface {
    int32_t kind = 0;
    int32_t height = 0;  // height byte 0..255
    Fixed friction = 0;
    Fixed bounce = 0;
};

// The surface of a region filled with colour 0xAARRGGBB (0 for index 0, outside every shape).
// A colour without a hue is rough, at height 128 when it is 0 and at height 0 otherwise.
constexpr CourseSurface courseSurface(int32_t colour) {
    auto channel = [colour](int32_t shift) { return (colour >> shift) & 0xFF; };
    int32_t hue = (channel(kRedChannel) ? kHueRed : 0) | (channel(kGreenChannel) ? kHueGreen : 0) |
                  (channel(kBlueChannel) ? kHueBlue : 0);
    for (const SurfaceRow& row : kSurfaces)
        if (row.hue == hue) return {row.kind, channel(row.heightChannel), row.friction, row.bounce};
    const SurfaceRow& rough = *findSurface(SurfaceKind::kRough);
    return {rough.kind, colour == 0 ? 128 : 0, rough.friction, rough.bounce};
}

// The fill colour 0x00RRGGBB of a surface kind at a height byte: the height in its channel, the
// other channels of its hue at a fixed mark. Heights are kept to 1..255, so that the height
// channel never vanishes (which would change the hue); an unknown kind gives 0.
constexpr uint32_t surfaceColour(int32_t kind, int32_t height) {
    constexpr uint32_t kMark = 0xA0;
    const SurfaceRow* row = findSurface(kind);
    if (!row) return 0;
    uint32_t h = uint32_t(height < 1 ? 1 : height > 255 ? 255 : height);
    uint32_t colour = 0;
    const int32_t channels[][2] = {
        {kHueRed, kRedChannel}, {kHueGreen, kGreenChannel}, {kHueBlue, kBlueChannel}};
    for (const auto& [bit, shift] : channels)
        if (row->hue & bit) colour |= (shift == row->heightChannel ? h : kMark) << shift;
    return colour;
}
