// Variable-length numbers of the image library and font files: unsigned, big-endian base 128,
// the high bit set on every byte but the last.
#pragma once

#include <cstdint>
#include <vector>

namespace ilib {

void appendVarInt(std::vector<uint8_t>& out, uint32_t value);

}  // namespace ilib
