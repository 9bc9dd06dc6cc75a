#include "tools/courses/surface_key.h"

#include <algorithm>

namespace {

struct Entry {
    Surface surface;
    const char* name;
};

constexpr Entry kSurfaces[] = {
    {Surface::DeepRough, "deeprough"}, {Surface::Fairway, "fairway"}, {Surface::Water, "water"},
    {Surface::Green, "green"},         {Surface::Tee, "tee"},         {Surface::Sand, "sand"},
    {Surface::Rough, "rough"},
};

// The channels that only mark the hue carry these fixed values.
constexpr uint32_t kMark = 0xA0;

}  // namespace

std::optional<Surface> surfaceByName(const std::string& name) {
    for (const Entry& e : kSurfaces) {
        if (name == e.name) return e.surface;
    }
    return {};
}

const char* surfaceName(Surface surface) {
    for (const Entry& e : kSurfaces) {
        if (e.surface == surface) return e.name;
    }
    return "?";
}

uint32_t surfaceColour(Surface surface, int height) {
    const auto h = static_cast<uint32_t>(std::clamp(height, 1, 255));
    switch (surface) {
        case Surface::DeepRough:
            return h << 16;
        case Surface::Fairway:
            return h << 8;
        case Surface::Water:
            return h;
        case Surface::Green:
            return (kMark << 8) | h;
        case Surface::Tee:
            return (kMark << 16) | h;
        case Surface::Sand:
            return (h << 16) | (kMark << 8);
        case Surface::Rough:
            return (kMark << 16) | (kMark << 8) | h;
    }
    return 0;
}

SurfaceCode decodeSurfaceColour(uint32_t colour) {
    const int r = (colour >> 16) & 0xFF;
    const int g = (colour >> 8) & 0xFF;
    const int b = colour & 0xFF;
    const int hue = (r ? 4 : 0) | (g ? 2 : 0) | (b ? 1 : 0);
    switch (hue) {
        case 4:
            return {1, r};
        case 2:
            return {2, g};
        case 1:
            return {3, b};
        case 3:
            return {4, b};
        case 5:
            return {5, b};
        case 6:
            return {6, r};
        case 7:
            return {7, b};
        default:
            return {7, colour == 0 ? 128 : 0};
    }
}
