// Small worlds for the terrain tests: image libraries of run-coded pictures written to a
// temporary folder, and course terrains filled row by row from a region function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "terrain/poly_terrain.h"

struct FixturePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;  // width x height colours 0xRRGGBB (low 3 bits of each channel
                                // are dropped by the 15-bit coding); 0xFFFFFFFF is transparent
    int32_t anchorX = 0;
    int32_t anchorY = 0;
};

// A fresh empty folder under the system's temporary folder.
std::string makeTempFolder();

// Writes `name`.bin into `folder` and loads it as the game does (the base path is left there).
Ref<Vilib> writeLibrary(const std::string& folder, const std::string& name,
                        const std::vector<FixturePicture>& pictures);

// Eight 32 x 32 textures with different hues and a noisy pattern, a 4 x 6 opaque "ball" as
// image 8 and a 6 x 12 figure with transparent corners as image 9.
Ref<Vilib> writeTextureLibrary(const std::string& folder);

// A 512 x 512 course whose pixel (x, row) lies in region regionOf(x, row) (an index into
// `colours`, whose entry 0 must be 0: outside every shape); every row is closed at its right end.
// The surface key is applied with `images` (may be null) and the height map is built.
Ref<VpolyTerrain> makeTerrain(const std::vector<int32_t>& colours,
                              const std::function<int32_t(int32_t x, int32_t row)>& regionOf,
                              Ref<Vilib> images);

// A flat course of one colour everywhere.
Ref<VpolyTerrain> makeFlatTerrain(int32_t colour, Ref<Vilib> images = nullptr);

// A course with hills, a pond, a green, sand and paths: the kind of ground the renderer meets.
Ref<VpolyTerrain> makeHillyTerrain(Ref<Vilib> images);

// Reads a whole file; empty when missing.
std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
