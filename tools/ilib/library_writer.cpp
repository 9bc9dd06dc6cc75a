/*
 * Serialises the encoded pictures in two passes. The first settles what must be known before a
 * record is written: that the compressed pictures agree on their header, and how big the largest
 * compressed body is. The second writes each record's head through appendRecordHead and then its
 * bytes, putting the shared header in front of the first compressed body only.
 */
#include "tools/ilib/library_writer.h"

#include <algorithm>

#include "tools/ilib/varint.h"

namespace ilib {
namespace {

// Sizes and hot spots are signed 16-bit in the game; negative ones travel as their 16-bit form.
uint32_t asWord16(int v) {
    // -1 becomes 65535, three bytes as a variable-length number, where the full 32-bit form would
    // take five.
    return uint32_t(v) & 0xFFFF;
}

void appendRecordHead(std::vector<uint8_t>& out, const EncodedPicture& p) {
    appendVarInt(out, p.kind);
    appendVarInt(out, asWord16(p.width));
    appendVarInt(out, asWord16(p.height));
    appendVarInt(out, asWord16(p.anchorX));
    appendVarInt(out, asWord16(p.anchorY));
}

}  // namespace

std::vector<uint8_t> writeLibrary(const std::vector<EncodedPicture>& pictures, std::string& error) {
    const std::vector<uint8_t>* shared = nullptr;
    size_t largestBody = 0;
    for (const EncodedPicture& p : pictures) {
        if (p.kind != kCompressedKind) continue;
        if (shared && !sameSharedHeader(*shared, p.compressed.header)) {
            error = "compressed pictures do not share one header";
            return {};
        }
        shared = &p.compressed.header;
        largestBody = std::max(largestBody, p.compressed.body.size());
    }

    std::vector<uint8_t> out;
    appendVarInt(out, uint32_t(pictures.size()));
    // Room for the header and the largest body together; with no compressed picture it is just
    // kSharedHeaderSize.
    appendVarInt(out, uint32_t(kSharedHeaderSize + largestBody));
    bool headerWritten = false;
    for (const EncodedPicture& p : pictures) {
        appendRecordHead(out, p);
        if (p.kind != kCompressedKind) {
            appendVarInt(out, uint32_t(p.runLength.size()));
            out.insert(out.end(), p.runLength.begin(), p.runLength.end());
            continue;
        }
        const CompressedPicture& c = p.compressed;
        // The length counts the header bytes only for the record that holds them; the alpha runs
        // have their own count.
        size_t length = c.body.size() + (headerWritten ? 0 : kSharedHeaderSize);
        appendVarInt(out, uint32_t(length));
        appendVarInt(out, uint32_t(c.alphaRuns.size()));
        if (!headerWritten) out.insert(out.end(), c.header.begin(), c.header.end());
        headerWritten = true;
        out.insert(out.end(), c.body.begin(), c.body.end());
        out.insert(out.end(), c.alphaRuns.begin(), c.alphaRuns.end());
    }
    return out;
}

}  // namespace ilib
