// A tiny writer of uncompressed SWF files for the tests: bit fields, tags and shape records, so
// each test can state its drawing in a few lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Packs bit fields, most significant bit first, and builds SWF files from them in layers. A
// ShapeWriter gathers styles and drawing records and turns them into a tag body. A SwfWriter puts
// tag headers on such bodies behind a file header, and fills in the file length when the bytes are
// taken. Styles have to be added before the first move, line, curve or raw record, because that
// call writes the style tables once and later additions are left out.
class BitWriter {
  public:
    // Bits of value above the given width are dropped, and a width of 0 writes nothing. On a fresh
    // writer, ub(3, 5) followed by align() gives 10100000, or 0xA0.
    void ub(int32_t bits, uint32_t value) {
        for (int32_t i = bits - 1; i >= 0; --i) {
            current_ = uint8_t(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8) flushByte();
        }
    }
    // The cast keeps the two's complement pattern, so the low bits carry the sign: sb(5, -1)
    // writes 11111. The value must fit the width, sign bit included.
    void sb(int32_t bits, int32_t value) { ub(bits, uint32_t(value)); }
    void align() {
        if (used_ > 0) ub(8 - used_, 0);
    }
    void u8(uint32_t v) {
        align();
        bytes_.push_back(uint8_t(v));
    }
    void u16(uint32_t v) {
        u8(v & 0xFF);
        u8(v >> 8 & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void rect(int32_t bits, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
        align();
        ub(5, uint32_t(bits));
        for (int32_t v : {xmin, xmax, ymin, ymax}) sb(bits, v);
        align();
    }
    void append(const std::vector<uint8_t>& more) {
        align();
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    // Padding a half-filled byte here changes the writer, so bits added afterwards start on a new
    // byte.
    const std::vector<uint8_t>& bytes() {
        align();
        return bytes_;
    }

  private:
    void flushByte() {
        bytes_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int32_t used_ = 0;
};

// One shape definition: styles, then records. Colours are 0xAARRGGBB; the alpha byte is written
// only for version 3 (tag 32).
class ShapeWriter {
  public:
    static constexpr int32_t kMoveBits = 24;  // field width of move-to coordinates
    // The record's 4-bit field holds the width less 2, here 15. Deltas must lie in -65536..65535.
    static constexpr int32_t kEdgeBits = 17;  // of edge deltas: the widest an edge record holds

    explicit ShapeWriter(int32_t version) : version_(version) {}

    ShapeWriter& solid(uint32_t colour) {
        // Kept as a function because the fill count has to go out before the fills, and it is
        // final only in ensureStyles().
        fills_.push_back([colour](BitWriter& w, int32_t version) {
            w.u8(0x00);
            writeColour(w, colour, version);
        });
        return *this;
    }
    ShapeWriter& gradient(uint32_t a, uint32_t b) {
        fills_.push_back([a, b](BitWriter& w, int32_t version) {
            w.u8(0x10);
            identityMatrix(w);
            w.u8(2);
            w.u8(0);
            writeColour(w, a, version);
            w.u8(255);
            writeColour(w, b, version);
        });
        return *this;
    }
    ShapeWriter& bitmap() {
        fills_.push_back([](BitWriter& w, int32_t) {
            w.u8(0x41);
            w.u16(7);
            identityMatrix(w);
        });
        return *this;
    }
    ShapeWriter& line(uint32_t colour) {
        lines_.push_back(colour);
        return *this;
    }
    // Style change: move to (x, y) twips from the shape origin and set both fills (style numbers).
    ShapeWriter& moveTo(int32_t x, int32_t y, int32_t fill0, int32_t fill1) {
        // Must come first: it sets fillBits_, the width of the two fill numbers below.
        ensureStyles();
        records_.ub(1, 0);
        // Flags for a move (1), fill 0 (2) and fill 1 (4). Fill numbers count from 1, with 0 for
        // no fill.
        records_.ub(5, 1 | 2 | 4);
        records_.ub(5, kMoveBits);
        records_.sb(kMoveBits, x);
        records_.sb(kMoveBits, y);
        records_.ub(fillBits_, uint32_t(fill0));
        records_.ub(fillBits_, uint32_t(fill1));
        return *this;
    }
    ShapeWriter& lineTo(int32_t dx, int32_t dy) {
        ensureStyles();
        records_.ub(2, 3);
        records_.ub(4, kEdgeBits - 2);
        // A line along one axis stores a single delta after a flag that is 1 for vertical. A line
        // of no length goes out as vertical with delta 0.
        if (dx != 0 && dy != 0) {
            records_.ub(1, 1);
            records_.sb(kEdgeBits, dx);
            records_.sb(kEdgeBits, dy);
        } else {
            records_.ub(1, 0);
            records_.ub(1, dx == 0 ? 1 : 0);
            records_.sb(kEdgeBits, dx == 0 ? dy : dx);
        }
        return *this;
    }
    ShapeWriter& curveTo(int32_t cdx, int32_t cdy, int32_t adx, int32_t ady) {
        ensureStyles();
        records_.ub(2, 2);
        records_.ub(4, kEdgeBits - 2);
        // The anchor is relative to the control point, not to the start: from (0, 0), curveTo(4,
        // 0, 0, 4) ends at (4, 4).
        for (int32_t v : {cdx, cdy, adx, ady}) records_.sb(kEdgeBits, v);
        return *this;
    }
    // Raw bits in the record stream, for damaged records.
    BitWriter& records() {
        ensureStyles();
        return records_;
    }

    // The tag body: id, bounds, styles, index bits, records and the end record.
    std::vector<uint8_t> body(int32_t boundsWidth, int32_t boundsHeight) {
        ensureStyles();
        BitWriter w;
        w.u16(1);
        w.rect(kMoveBits, 0, boundsWidth, 0, boundsHeight);
        w.append(styles_.bytes());
        // The end record goes into a copy, so records_ stays open and body() can be called again.
        BitWriter tail = records_;
        tail.ub(6, 0);  // end record
        w.append(tail.bytes());
        return w.bytes();
    }
    int32_t tagCode() const { return version_ == 3 ? 32 : version_ == 2 ? 22 : 2; }

  private:
    static void writeColour(BitWriter& w, uint32_t colour, int32_t version) {
        w.u8(colour >> 16 & 0xFF);
        w.u8(colour >> 8 & 0xFF);
        w.u8(colour & 0xFF);
        if (version == 3) w.u8(colour >> 24);
    }
    static void identityMatrix(BitWriter& w) {
        w.align();
        // No scale, no rotation and a translation of zero-width fields: seven zero bits, padded to
        // one byte.
        w.ub(1, 0);
        w.ub(1, 0);
        w.ub(5, 0);
        w.align();
    }
    // Styles are written once, before the first record.
    void ensureStyles() {
        if (stylesWritten_) return;
        stylesWritten_ = true;
        int32_t fills = int32_t(fills_.size());
        // A count byte of 255 announces a 16-bit count, so 254 is the largest that fits the byte
        // alone.
        if (fills >= 255) {
            styles_.u8(255);
            styles_.u16(uint32_t(fills));
        } else {
            styles_.u8(uint32_t(fills));
        }
        for (auto& fill : fills_) fill(styles_, version_);
        styles_.u8(uint32_t(lines_.size()));
        for (uint32_t colour : lines_) {
            styles_.u16(20);
            writeColour(styles_, colour, version_);
        }
        // Finds the smallest width that holds the highest fill number: 1 fill needs 1 bit, 2 or 3
        // need 2, 4 need 3.
        fillBits_ = 1;
        while ((1 << fillBits_) <= fills) ++fillBits_;
        styles_.ub(4, uint32_t(fillBits_));
        // Line index width 0: moveTo() selects no line style, so those from line() are only
        // listed.
        styles_.ub(4, 0);
    }

    int32_t version_;
    std::vector<std::function<void(BitWriter&, int32_t)>> fills_;
    std::vector<uint32_t> lines_;
    BitWriter styles_;
    BitWriter records_;
    bool stylesWritten_ = false;
    int32_t fillBits_ = 1;
};

class SwfWriter {
  public:
    // Frame of width x height twips at (0, 0).
    SwfWriter(int32_t width, int32_t height) {
        out_.u8('F');
        out_.u8('W');
        out_.u8('S');
        out_.u8(6);
        out_.u32(0);  // file length, patched in bytes()
        out_.rect(ShapeWriter::kMoveBits, 0, width, 0, height);
        out_.u16(12 << 8);
        out_.u16(1);
        width_ = width;
        height_ = height;
    }
    SwfWriter& tag(int32_t code, const std::vector<uint8_t>& body, bool longForm = false) {
        int32_t length = int32_t(body.size());
        // A length field of 63 marks the long form, so a body of 62 bytes is the longest with a
        // short header.
        if (longForm || length >= 63) {
            out_.u16(uint32_t(code << 6 | 63));
            out_.u32(uint32_t(length));
        } else {
            out_.u16(uint32_t(code << 6 | length));
        }
        out_.append(body);
        return *this;
    }
    SwfWriter& shape(ShapeWriter& s) { return tag(s.tagCode(), s.body(width_, height_)); }
    // Raw bytes, for damaged files.
    SwfWriter& raw(const std::vector<uint8_t>& bytes) {
        out_.append(bytes);
        return *this;
    }
    SwfWriter& end() {
        out_.u16(0);
        return *this;
    }
    std::vector<uint8_t> bytes() {
        // Patches a copy at offsets 4 to 7, low byte first, with the whole size including the
        // header. More tags can still follow.
        std::vector<uint8_t> b = out_.bytes();
        uint32_t n = uint32_t(b.size());
        for (int32_t i = 0; i < 4; ++i) b[size_t(4 + i)] = uint8_t(n >> (8 * i));
        return b;
    }

  private:
    BitWriter out_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it happens even after a short write; a failed close also counts
    // as failure.
    return std::fclose(f) == 0 && ok;
}
