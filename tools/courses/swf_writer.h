#pragma once

#include <cstdint>
#include <vector>

// Writes the subset of the SWF vector format that the game reads: an uncompressed header
// with the frame rectangle, DefineShape2 tags with solid fills only and no line styles,
// whose records are style changes (move, fill 0, fill 1) and straight edges, and the end tag.

// Bits are written most significant first; whole-byte values little-endian after aligning.
class BitWriter {
  public:
    void bits(uint32_t value, int count);
    void signedBits(int32_t value, int count);
    void align();
    void u8(uint32_t v);
    void u16(uint32_t v);
    void u32(uint32_t v);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    int used_ = 8;  // bits used in the last byte
};

// Bits needed for a signed field holding v (at least 1).
int signedBitsFor(int32_t v);
// Bits needed for an unsigned field holding v (at least 1).
int unsignedBitsFor(uint32_t v);

// A path: a move to the first point, then straight edges to the others. Coordinates are in
// the file's units (twips) from the frame's top-left; fill0 and fill1 are fill style
// numbers (0 = none, i = fills[i - 1]).
struct SwfPath {
    std::vector<std::pair<int, int>> points;
    int fill0 = 0;
    int fill1 = 0;
};

struct SwfShape {
    std::vector<uint32_t> fills;  // 0x00RRGGBB
    std::vector<SwfPath> paths;
};

// The whole file: a frame of width x height twips holding the one shape.
std::vector<uint8_t> writeSwfFile(int width, int height, const SwfShape& shape);
