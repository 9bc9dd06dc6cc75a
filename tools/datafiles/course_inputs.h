// What the course and view commands read: a course file and the image library of its textures.
#pragma once

#include <string>

#include "images/ilib.h"
#include "runtime/string.h"
#include "terrain/poly_terrain.h"

// A counted copy of the text.
Ref<String> newString(const std::string& text);

// Why the file cannot be read as a course file (missing, not an uncompressed SWF file), or null.
const char* courseFileProblem(const std::string& file);

// The image library at `path` ("folder/name.bin") with 32 x 32 textures for the surface kinds
// 1 to 7, or null with the reason in `problem`.
Ref<Vilib> loadTextureLibrary(const std::string& path, std::string& problem);

// Loads the course file as the game does, with textures from the library at `ilib`. False when
// either cannot be had: `failedFile` names the file and `problem` says why.
bool loadInspectedCourse(const std::string& file, const std::string& ilib,
                         Ref<VpolyTerrain>& terrain, Ref<Vilib>& images, std::string& failedFile,
                         std::string& problem);
