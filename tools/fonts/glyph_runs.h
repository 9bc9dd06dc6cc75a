#pragma once

#include <cstdint>
#include <vector>

// Run-length coding of a glyph bitmap: each byte is one run, its high nibble the length
// (1..15, 0 standing for 16) and its low nibble the coverage 0..15 of every pixel in it.
// Runs follow the pixels in row-major order and continue across row ends.

// Codes coverage values (0..15, row-major). Transparent pixels at the very end are dropped:
// the reader ends the glyph where its data ends.
std::vector<uint8_t> encodeGlyphRuns(const std::vector<uint8_t>& coverage);

// Expands runs back into coverage values, padded with transparent pixels to whole rows of
// the given width. An empty or non-positive width gives nothing.
std::vector<uint8_t> decodeGlyphRuns(const std::vector<uint8_t>& runs, int width);
