// Loading a course file into the terrain the way the game does: the vector reader fills the
// 512 x 512 polygon, then the surface key turns the fill colours into surfaces and heights.
#pragma once

#include <cstdint>

#include "images/ilib.h"
#include "runtime/string.h"
#include "terrain/poly_terrain.h"
#include "vector/swf.h"

constexpr int32_t kCourseSize = 512;     // course pixels, one world unit each
constexpr int32_t kCourseEdges = 12110;  // starting edge capacity
constexpr int32_t kCourseColours = 48;   // palette capacity

// Reads the course file `name` with `reader` into `terrain` (reusing its tables), takes the
// surface textures from `images` and builds the height map. A missing or damaged file leaves the
// terrain with what could be read.
void loadCourseFile(const Ref<VpolyTerrain>& terrain, const Ref<Vswf>& reader, Ref<String> name,
                    Ref<Vilib> images);
