// Builds image library files for tests and benchmarks: variable-length numbers, records of both
// picture kinds, a small run-length encoder and compressed-colour streams made with libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "images/ilib.h"

using Bytes = std::vector<uint8_t>;

void appendVarInt(Bytes& out, uint32_t value);

// A picture to encode: colour 0xRRGGBB in the low 24 bits, alpha level 0..7 in bits 29..31.
struct SourcePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Run-length codes for a picture: transparent pixels become skips, partial levels become level
// codes, colours repeat from the 106-entry cache when they can. Colours are cut to 15 bits.
Bytes encodeRunLength(const SourcePicture& picture);

// What the run-length codes of `picture` decode to.
std::vector<uint32_t> expectedRunLengthPixels(const SourcePicture& picture);

// A compressed colour stream of the picture's colours, made by libjpeg with its standard tables,
// split into the 623-byte shared header and the rest.
struct CompressedColour {
    Bytes header;
    Bytes body;
};
CompressedColour compressColour(int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

class LibraryWriter {
  public:
    // Overrides the shared size written in the file (default: 623 + largest compressed part).
    void setSharedSize(uint32_t size) { sharedSize_ = int64_t(size); }
    // An 'r' record (or any other type) holding `data`.
    void addPicture(uint32_t type, int32_t width, int32_t height, int32_t anchorX, int32_t anchorY,
                    const Bytes& data);
    // A 'j' record; the first one of the file also carries `header` (623 bytes).
    void addCompressed(int32_t width, int32_t height, int32_t anchorX, int32_t anchorY,
                       const Bytes& header, const Bytes& compressed, const Bytes& alphaRuns);
    Bytes bytes() const;

  private:
    struct Record {
        Bytes fields;
        Bytes data;
    };
    std::vector<Record> records_;
    int64_t sharedSize_ = -1;
    uint32_t largestCompressed_ = 0;
    bool headerWritten_ = false;
};

// A folder of this test process for fixture files (ends with "/"), removed at exit.
std::string scratchFolder();

// Writes `bytes` as "<scratch folder>/<name>.bin", points the path rule at that folder and
// returns the full file path.
std::string writeLibraryFile(const Bytes& bytes, const char* name = "fixture");

// Loads a library from bytes (through the file, the way the game does).
Ref<Vilib> loadLibrary(const Bytes& bytes);
