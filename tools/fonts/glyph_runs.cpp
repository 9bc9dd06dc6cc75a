/*
 * Packs glyph coverage into run bytes and expands them again; the width matters only to the
 * decoder, which pads the last row.
 */
#include "tools/fonts/glyph_runs.h"

#include <algorithm>

std::vector<uint8_t> encodeGlyphRuns(const std::vector<uint8_t>& coverage) {
    size_t end = coverage.size();
    while (end > 0 && (coverage[end - 1] & 15) == 0) --end;
    std::vector<uint8_t> runs;
    size_t i = 0;
    while (i < end) {
        const uint8_t value = coverage[i] & 15;
        size_t length = 1;
        while (i + length < end && length < 16 && (coverage[i + length] & 15) == value) ++length;
        // A length of 16 wraps to 0 in the high nibble: 16 pixels of coverage 15 give 0x0F, and 3
        // give 0x3F.
        runs.push_back(static_cast<uint8_t>(((length & 15) << 4) | value));
        i += length;
    }
    return runs;
}

std::vector<uint8_t> decodeGlyphRuns(const std::vector<uint8_t>& runs, int width) {
    std::vector<uint8_t> coverage;
    if (width <= 0) return coverage;
    for (uint8_t run : runs) {
        const int length = (run >> 4) == 0 ? 16 : run >> 4;
        coverage.insert(coverage.end(), length, static_cast<uint8_t>(run & 15));
    }
    // Rounds up to whole rows: 20 pixels at width 8 make 3 rows, padded to 24.
    const size_t rows = (coverage.size() + width - 1) / width;
    coverage.resize(rows * width, 0);
    return coverage;
}
