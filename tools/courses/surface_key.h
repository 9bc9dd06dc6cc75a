#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "terrain/course_surface.h"

// The course surfaces as the course sources name them; each is a row of the game's surface table
// (terrain/course_surface.h), which also says how a course file's fill colours code them.
enum class Surface : int {
    DeepRough = SurfaceKind::kDeepRough,
    Fairway = SurfaceKind::kFairway,
    Water = SurfaceKind::kWater,
    Green = SurfaceKind::kGreen,
    Tee = SurfaceKind::kTee,
    Sand = SurfaceKind::kSand,
    Rough = SurfaceKind::kRough,
};

std::optional<Surface> surfaceByName(const std::string& name);
const char* surfaceName(Surface surface);

// The fill colour 0x00RRGGBB of a surface at a height byte; heights are kept to 1..255 so
// that the height channel never vanishes (which would change the hue).
uint32_t surfaceColour(Surface surface, int height);

// What the game reads from any fill colour: kind 1..7 and height byte, by the same rule it
// applies to every palette entry.
struct SurfaceCode {
    int kind = SurfaceKind::kRough;
    int height = 128;
};
SurfaceCode decodeSurfaceColour(uint32_t colour);
