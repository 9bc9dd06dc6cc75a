// Preview sheets: pictures as the game blends them, on a checker background, each with its
// number, packed in rows.
#pragma once

#include <string>
#include <vector>

#include "tools/ilib/image.h"
#include "tools/ilib/png_file.h"

namespace ilib {

struct SheetEntry {
    int number = 0;
    const LevelImage* picture = nullptr;
    Anchor anchor;
};

struct SheetStyle {
    int zoom = 1;              // each picture pixel as zoom x zoom sheet pixels
    bool markAnchors = false;  // a small cross on each hot spot
    int rowWidth = 1200;       // sheet pixels before a new row starts
};

// False with error set when the sheet cannot be written.
bool writeContactSheet(const std::string& path, const std::vector<SheetEntry>& entries,
                       const SheetStyle& style, std::string& error);

// Blends a decoded picture word over a background colour by the game's alpha-level rules.
uint32_t blendLevel(uint32_t background, uint32_t word);

}  // namespace ilib
