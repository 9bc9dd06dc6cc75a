// The list of pictures that make up an image library, one line each:
//     <number> <source png> <kind r or j> [<anchor x> <anchor y>]
// Numbers run from 0 without gaps. Without an anchor on the line, the PNG's "anchor" text chunk
// gives it. '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/ilib/png_file.h"

namespace ilib {

struct PictureEntry {
    int number = 0;
    std::string file;
    char kind = 'r';
    std::optional<Anchor> anchor;
};

// Entries in number order; on a malformed line or numbering, error names the line.
std::vector<PictureEntry> readPictureList(const std::string& path, std::string& error);

}  // namespace ilib
