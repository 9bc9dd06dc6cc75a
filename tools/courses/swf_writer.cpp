/*
 * Builds the file from the inside out. The shape's styles and records are packed into a BitWriter
 * of their own, since the tag header in front needs their finished length; the result is then
 * copied into the file's writer. The file length comes last, patched into the finished bytes.
 * Field widths are computed from the values, and each is written ahead of the fields it governs.
 */
#include "tools/courses/swf_writer.h"

#include <algorithm>

// used_ at 8 means the last byte is full, so a new one is added only when a bit needs it. Writing
// 5 in 3 bits to a fresh byte gives 0xA0.
void BitWriter::bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (used_ == 8) {
            bytes_.push_back(0);
            used_ = 0;
        }
        if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
        ++used_;
    }
}

void BitWriter::signedBits(int32_t value, int count) {
    // The mask drops the extended sign bits; 32 is handled apart because shifting by the full
    // width is undefined.
    bits(static_cast<uint32_t>(value) & (count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1)), count);
}

void BitWriter::align() {
    // Only marks the byte as full, so aligning twice adds no padding.
    used_ = 8;
}

void BitWriter::u8(uint32_t v) {
    align();
    bytes_.push_back(static_cast<uint8_t>(v));
}

void BitWriter::u16(uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
}

void BitWriter::u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
}

// Counts the sign bit: 5 needs 4 bits (-8 to 7), while -4 fits in 3.
int signedBitsFor(int32_t v) {
    int n = 1;
    while (n < 32 && (v < -(1 << (n - 1)) || v >= (1 << (n - 1)))) ++n;
    return n;
}

int unsignedBitsFor(uint32_t v) {
    int n = 1;
    while (n < 32 && (v >> n) != 0) ++n;
    return n;
}

namespace {

void writeRect(BitWriter& out, int width, int height) {
    // The four sides share one width, so the larger value decides it.
    const int n = std::max(signedBitsFor(width), signedBitsFor(height));
    out.align();
    out.bits(n, 5);
    out.signedBits(0, n);
    out.signedBits(width, n);
    out.signedBits(0, n);
    out.signedBits(height, n);
    out.align();
}

void writeEdge(BitWriter& out, int dx, int dy) {
    // The width is stored as n - 2 in 4 bits, hence the minimum of 2; steps have to fit in 17
    // signed bits. For dx 0 and dy 5, n is 4, the stored width is 2, and only dy is written.
    const int n = std::max({signedBitsFor(dx), signedBitsFor(dy), 2});
    out.bits(1, 1);  // edge
    out.bits(1, 1);  // straight
    out.bits(n - 2, 4);
    if (dx != 0 && dy != 0) {
        out.bits(1, 1);
        out.signedBits(dx, n);
        out.signedBits(dy, n);
    } else {
        out.bits(0, 1);
        out.bits(dx == 0 ? 1 : 0, 1);
        out.signedBits(dx == 0 ? dy : dx, n);
    }
}

void writePath(BitWriter& out, const SwfPath& path, int fillBits) {
    const auto [x, y] = path.points[0];
    out.bits(0, 1);     // style change
    out.bits(0x07, 5);  // fill 1, fill 0, move to
    const int n = std::max(signedBitsFor(x), signedBitsFor(y));
    out.bits(n, 5);
    // The move is absolute, so a path does not depend on where the previous one ended.
    out.signedBits(x, n);
    out.signedBits(y, n);
    out.bits(path.fill0, fillBits);
    out.bits(path.fill1, fillBits);
    for (size_t i = 1; i < path.points.size(); ++i) {
        writeEdge(out, path.points[i].first - path.points[i - 1].first,
                  path.points[i].second - path.points[i - 1].second);
    }
}

std::vector<uint8_t> shapeTagBody(int width, int height, const SwfShape& shape) {
    BitWriter out;
    out.u16(1);  // shape id
    writeRect(out, width, height);
    // 255 in the count byte announces a 16-bit count, so 254 is the largest short one.
    if (shape.fills.size() < 255) {
        out.u8(static_cast<uint32_t>(shape.fills.size()));
    } else {
        out.u8(255);
        out.u16(static_cast<uint32_t>(shape.fills.size()));
    }
    for (uint32_t colour : shape.fills) {
        out.u8(0x00);  // solid
        out.u8((colour >> 16) & 0xFF);
        out.u8((colour >> 8) & 0xFF);
        out.u8(colour & 0xFF);
    }
    out.u8(0);  // no line styles
    // The largest style number equals the number of fills, as 0 means none: 3 fills need 2 bits, 4
    // need 3.
    const int fillBits = unsignedBitsFor(static_cast<uint32_t>(shape.fills.size()));
    out.bits(fillBits, 4);
    out.bits(0, 4);
    for (const SwfPath& path : shape.paths) {
        if (!path.points.empty()) writePath(out, path, fillBits);
    }
    out.bits(0, 6);  // end record
    out.align();
    return out.bytes();
}

void writeTag(BitWriter& out, int code, const std::vector<uint8_t>& body) {
    // 63 in the length field marks the long form, so a body of exactly 63 bytes already uses it.
    if (body.size() < 63) {
        out.u16((code << 6) | static_cast<uint32_t>(body.size()));
    } else {
        out.u16((code << 6) | 63);
        out.u32(static_cast<uint32_t>(body.size()));
    }
    for (uint8_t b : body) out.u8(b);
}

}  // namespace

std::vector<uint8_t> writeSwfFile(int width, int height, const SwfShape& shape) {
    BitWriter out;
    out.u8('F');
    out.u8('W');
    out.u8('S');
    out.u8(6);   // version
    out.u32(0);  // file length, filled in below
    writeRect(out, width, height);
    out.u16(12 << 8);  // frame rate 12.0
    out.u16(1);        // frame count
    writeTag(out, 22, shapeTagBody(width, height, shape));
    out.u16(0);  // end tag
    std::vector<uint8_t> bytes = out.bytes();
    const auto size = static_cast<uint32_t>(bytes.size());
    // The length covers the whole file, header included, lowest byte first at offsets 4 to 7.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return bytes;
}
