// Encoder of the compressed-colour picture kind ('j'): a baseline JPEG stream, written by
// libjpeg-turbo with its standard tables, whose first 623 bytes (up to and including the
// start-of-scan segment) are shared by every such picture of a library, followed by alpha runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ilib/image.h"

namespace ilib {

constexpr size_t kSharedHeaderSize = 623;
constexpr size_t kHeaderHeightOffset = 163;  // height then width, high byte first

struct CompressedPicture {
    std::vector<uint8_t> header;     // the 623 shared bytes, with this picture's size in them
    std::vector<uint8_t> body;       // the rest of the stream, entropy-coded data and end marker
    std::vector<uint8_t> alphaRuns;  // one byte per run of up to 32 pixels of one level
};

// Quality of the colour stream; the same for every picture, so that the header is shared.
constexpr int kCompressedQuality = 92;

// Compresses the colours (those under transparent pixels are filled from their neighbours so
// that no dark fringe leaks into the visible edge) and encodes the alpha levels as runs.
// On a stream whose layout is not the one the game expects, error is set and the result is empty.
CompressedPicture encodeCompressed(const RgbaImage& image, std::string& error);

// Alpha runs: bytes B covering (B >> 3) pixels, or 32 when that is 0; level B & 7, 0 transparent.
std::vector<uint8_t> encodeAlphaRuns(const LevelImage& levels);

// True when two headers differ at most in the picture size bytes.
bool sameSharedHeader(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Decodes header + body (with the header's size bytes set to width and height) to 8-bit RGB.
// Gives an empty vector when the stream does not decode. Used to check what was written.
std::vector<uint8_t> decodeCompressedColours(std::vector<uint8_t> header,
                                             const std::vector<uint8_t>& body, int width,
                                             int height);

}  // namespace ilib
