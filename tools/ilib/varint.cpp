/*
 * Splits a number into 7-bit groups, lowest first, then emits them in reverse: 300 becomes 0x82
 * 0x2C.
 */
#include "tools/ilib/varint.h"

namespace ilib {

void appendVarInt(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

}  // namespace ilib
