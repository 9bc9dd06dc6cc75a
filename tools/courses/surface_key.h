#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The course surfaces and how a course file's fill colours code them. The hue (which of red,
// green and blue are non-zero) selects the surface kind, which is also the number of the
// surface's ground texture in the image library; one channel carries the ground height
// byte (1/8 unit per step).
enum class Surface : int {
    DeepRough = 1,  // red only; height in red
    Fairway = 2,    // green only; height in green
    Water = 3,      // blue only; height in blue
    Green = 4,      // green and blue; height in blue
    Tee = 5,        // red and blue; height in blue
    Sand = 6,       // red and green; height in red
    Rough = 7,      // all three; height in blue (also the ground outside every shape)
};

std::optional<Surface> surfaceByName(const std::string& name);
const char* surfaceName(Surface surface);

// The fill colour 0x00RRGGBB of a surface at a height byte; heights are kept to 1..255 so
// that the height channel never vanishes (which would change the hue).
uint32_t surfaceColour(Surface surface, int height);

// What the game reads from any fill colour: kind 1..7 and height byte, by the same rule it
// applies to every palette entry (a colour without red, green or blue is kind 7 at height
// 128 when it is 0, else at height 0).
struct SurfaceCode {
    int kind = 7;
    int height = 128;
};
SurfaceCode decodeSurfaceColour(uint32_t colour);
