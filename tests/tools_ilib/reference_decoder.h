// A reader of image library files written for these tests straight from the file format, apart
// from the writer's code, so that the tests check the writer against the format, not itself.
#pragma once

#include <cstdint>
#include <vector>

namespace ilibtest {

struct RefPicture {
    int type = 0;
    int width = 0, height = 0;     // signed 16-bit in the file
    int anchorX = 0, anchorY = 0;  // signed 16-bit in the file
    int compressedLength = 0;      // type 'j': leading data bytes of the colour stream
    std::vector<uint8_t> data;
};

struct RefLibrary {
    int count = 0;
    int sharedSize = 0;
    std::vector<uint8_t> sharedHeader;  // sharedSize bytes once a 'j' record was read
    std::vector<RefPicture> pictures;
    bool truncated = false;  // the file ended before all it announced
};

RefLibrary loadLibrary(const std::vector<uint8_t>& file);

// The full decoder: picture pixels, level in the top three bits (0xFF top byte when opaque).
std::vector<uint32_t> decodeRunLength(const std::vector<uint8_t>& data, int width, int height);

// The direct decoder into a frame buffer of bufferWidth words, picture at (x0, y0). With
// wrapOnce the row counter is corrected once per code (if), else until it is positive (while).
void decodeRunLengthDirect(const std::vector<uint8_t>& data, int width, int height,
                           std::vector<uint32_t>& buffer, int bufferWidth, int x0, int y0,
                           bool wrapOnce);

// A 'j' picture: the colour stream assembled from the shared header and the compressed part and
// decoded (empty on failure), then the alpha runs applied.
std::vector<uint32_t> decodeCompressed(RefLibrary& library, const RefPicture& picture);

// The alpha runs alone applied over zero-filled pixels (what a reader that does not decode the
// colour stream shows).
std::vector<uint32_t> applyAlphaRuns(const std::vector<uint8_t>& runs,
                                     std::vector<uint32_t> pixels);

}  // namespace ilibtest
