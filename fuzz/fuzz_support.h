// What the fuzz targets share: a private data folder that the readers find their files in, and
// writers of small well-formed image libraries and fonts for the targets that need one as a
// given (textures for the course, a font for the help text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "scene/sprite.h"

using Bytes = std::vector<uint8_t>;

// A property every input must keep: a failure is a finding, like a crash.
#define EXPECT_OR_DIE(condition)                                     \
    do {                                                             \
        if (!(condition)) {                                          \
            std::fprintf(stderr, "fuzz: expected %s\n", #condition); \
            std::abort();                                            \
        }                                                            \
    } while (0)

// A fresh folder under the temporary folder, made the game's program folder (setBasePath) on
// first use and removed when the process ends.
const std::string& fuzzFolder();
// Writes `name` into the fuzz folder.
void writeFuzzFile(const std::string& name, const uint8_t* data, size_t size);
inline void writeFuzzFile(const std::string& name, const Bytes& bytes) {
    writeFuzzFile(name, bytes.data(), bytes.size());
}

// Takes a sprite tree apart, deepest children first. Children hold their parent, so a tree that
// is dropped whole is never freed; the game's trees live as long as the game, the targets' not.
void dismantle(const Ref<Vsprite>& root);

// Makes the game's clock one that advances only when the game waits, and never really sleeps.
void useInstantClock();

// The big-endian base-128 numbers of the library and font files.
void appendVarInt(Bytes& out, uint32_t value);

// One picture of an image library: type 'r' is coded here from the colours (0xRRGGBB, or
// 0xFFFFFFFF for a transparent pixel); any other type is written with `data` as it is.
struct PictureSpec {
    uint8_t type = 'r';
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> colours;  // width x height, for 'r'
    Bytes data;                     // for other types
};
// A whole library file: count, shared size 0, then the records.
Bytes libraryFile(const std::vector<PictureSpec>& pictures);
// A 32 x 32 'r' texture of one hue with a small pattern.
PictureSpec texture(uint32_t colour);

// A font file of characters first..last, each `width` pixels wide and `height` rows high, drawn
// as a frame with a diagonal at full and half coverage.
Bytes fontFile(int32_t first, int32_t last, int32_t width, int32_t height);

// A frame buffer filled with a pattern, so that blending reads real values.
IntArray patternBuffer(int32_t width, int32_t height);

// Reads little-endian values from the front of the fuzz input, 0 once it is used up.
class InputBytes {
  public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t next8() { return position_ < size_ ? data_[position_++] : 0; }
    uint32_t next16() { return next8() | next8() << 8; }
    uint32_t next32() { return next16() | next16() << 16; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
