/*
 * Translates between the Surface enum and the integer kinds of the game's surface table, leaving
 * lookups and colour coding to the terrain code so that tools and game agree.
 */
#include "tools/courses/surface_key.h"

std::optional<Surface> surfaceByName(const std::string& name) {
    for (const SurfaceRow& row : kSurfaces) {
        if (name == row.name) return static_cast<Surface>(row.kind);
    }
    // An unknown name gives an empty optional.
    return {};
}

const char* surfaceName(Surface surface) {
    const SurfaceRow* row = findSurface(static_cast<int32_t>(surface));
    return row ? row->name : "?";
}

uint32_t surfaceColour(Surface surface, int height) {
    return ::surfaceColour(static_cast<int32_t>(surface), height);
}

SurfaceCode decodeSurfaceColour(uint32_t colour) {
    const CourseSurface surface = courseSurface(static_cast<int32_t>(colour));
    return {surface.kind, surface.height};
}
