// Writer of the image library file: a count, the shared-header buffer size and one record per
// picture, each item a variable-length number, followed by the picture's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ilib/compressed_encoder.h"

namespace ilib {

constexpr uint8_t kRunLengthKind = 'r';
constexpr uint8_t kCompressedKind = 'j';

struct EncodedPicture {
    uint8_t kind = kRunLengthKind;
    int width = 0;
    int height = 0;
    int anchorX = 0;
    int anchorY = 0;
    std::vector<uint8_t> runLength;  // kind 'r'
    CompressedPicture compressed;    // kind 'j'
};

// The whole file. The first compressed picture carries the shared header; every other one must
// have the same header but for its size bytes, otherwise error is set and the result is empty.
std::vector<uint8_t> writeLibrary(const std::vector<EncodedPicture>& pictures, std::string& error);

}  // namespace ilib
