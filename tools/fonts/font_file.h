#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One character of a bitmap font: its advance width and its run-coded bitmap, whose rows are
// `width` pixels long and start at the top of the text line. No runs: the character has no
// glyph (it draws nothing and its width is 0 unless it is the space).
struct FontGlyph {
    int width = 0;
    std::vector<uint8_t> runs;
};

// The contents of a font file "fNN.bin".
struct FontData {
    int spaceWidth = 0;
    int cellHeight = 0;
    int baseline = 0;  // the file's third number: rows from the top of the line to the baseline
    int first = 0;
    int last = -1;
    std::vector<FontGlyph> glyphs;  // first .. last

    const FontGlyph* glyph(int c) const;
};

// Writes the font file bytes: the five header numbers, the glyph table, the data length and
// the glyph data; every number in the variable-length form (big-endian base 128).
std::vector<uint8_t> writeFontFile(const FontData& font);

// Reads font file bytes back; nothing when the data is truncated or inconsistent.
std::optional<FontData> readFontFile(const std::vector<uint8_t>& bytes);
