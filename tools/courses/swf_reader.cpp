/*
 * Walks the file front to back with one byte position and a small bit buffer, and feeds each shape
 * edge to a CrossingMap. The header comes first because its frame rectangle fixes the scale and
 * centre used for all later points. Shape tags then load a fill table and run through records that
 * move a pen, choose fills or draw edges; curves are split into lines on the way. Running out of
 * data is noticed by the position passing the end, which the loops test.
 */
#include "tools/courses/swf_reader.h"

#include <climits>
#include <cstdlib>

namespace {

// Keeps references only, so the bytes and the map have to outlive it. Position and bit state are
// not reset, so one object serves one open call.
class SwfReader {
  public:
    SwfReader(const std::vector<uint8_t>& bytes, CrossingMap& target)
        : bytes_(bytes), target_(target) {}

    bool open() {
        for (int i = 0; i < 4; ++i) readByte();
        readUI32();
        readRect();
        if (pos_ > bytes_.size()) return false;
        const int w = xmax_ - xmin_;
        const int h = ymax_ - ymin_;
        // The pen starts half a frame left of and above the centre, and tx_ and ty_ add half the
        // map back in 1/32768 pixel. For a map 512 wide and a frame of 10240, k_ is 16777216 /
        // 10240 = 1638, so file x 0 becomes -5120 * 1638 + 8388608 = 2048, which lies in column 0.
        // The height uses the same k_, which keeps the proportions.
        penX_ = originX_ = (-w) >> 1;
        penY_ = originY_ = (-h) >> 1;
        tx_ = (target_.width() << 15) >> 1;
        ty_ = (target_.height() << 15) >> 1;
        k_ = w != 0 ? (target_.width() << 15) / w : 0;
        readUI16();
        readUI16();
        readTags();
        return true;
    }

  private:
    int readByte() {
        // The position advances even past the end; that is what makes pos_ > bytes_.size() a
        // lasting sign of missing data.
        ++pos_;
        return pos_ <= bytes_.size() ? bytes_[pos_ - 1] : -1;
    }
    void alignBits() { bitsLeft_ = 0; }
    int readUI8() {
        alignBits();
        return readByte();
    }
    int readUI16() {
        alignBits();
        const int lo = readByte();
        return (lo & 0xFF) | ((readByte() & 0xFF) << 8);
    }
    uint32_t readUI32() {
        const uint32_t lo = static_cast<uint32_t>(readUI16());
        return lo | (static_cast<uint32_t>(readUI16()) << 16);
    }
    uint32_t readUB(int n) {
        uint32_t result = 0;
        // Empties the buffer before fetching the next byte, highest bits first. With 3 bits left
        // and n = 5, those 3 are taken, then the top 2 of the new byte, leaving 6. Past the end
        // the bits read as ones.
        while (n > bitsLeft_) {
            result = (result << bitsLeft_) | (bitBuffer_ & ((1u << bitsLeft_) - 1));
            n -= bitsLeft_;
            bitBuffer_ = static_cast<uint32_t>(readByte()) & 0xFF;
            if (pos_ > bytes_.size()) bitBuffer_ = 0xFF;
            bitsLeft_ = 8;
        }
        result = (result << n) | ((bitBuffer_ >> (bitsLeft_ - n)) & ((1u << n) - 1));
        bitsLeft_ -= n;
        return result;
    }
    int32_t readSB(int n) {
        if (n == 0) return 0;
        const uint32_t v = readUB(n);
        // Copies the sign bit upwards: 11110 in 5 bits is 30 and becomes -2.
        return (v & (1u << (n - 1))) ? static_cast<int32_t>(v | ~((1u << n) - 1))
                                     : static_cast<int32_t>(v);
    }
    void readRect() {
        alignBits();
        const int n = static_cast<int>(readUB(5));
        xmin_ = readSB(n);
        xmax_ = readSB(n);
        ymin_ = readSB(n);
        ymax_ = readSB(n);
    }
    // The values are dropped, but the fields have to be read because their lengths are only known
    // from the bits themselves.
    void readMatrix() {
        alignBits();
        if (readUB(1)) {
            const int n = static_cast<int>(readUB(5));
            readSB(n), readSB(n);
        }
        if (readUB(1)) {
            const int n = static_cast<int>(readUB(5));
            readSB(n), readSB(n);
        }
        const int n = static_cast<int>(readUB(5));
        readSB(n), readSB(n);
    }
    uint32_t readRGB(int version) {
        const uint32_t r = readUI8() & 0xFF, g = readUI8() & 0xFF, b = readUI8() & 0xFF;
        const uint32_t a = version == 3 ? static_cast<uint32_t>(readUI8() & 0xFF) : 0;
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    int readTagHeader() {
        const int h = readUI16();
        if (pos_ > bytes_.size()) return -1;
        // The low 6 bits hold the length and the rest the code: 0x0585 is code 22 with 5 bytes. A
        // length of 63 announces a 32-bit length instead.
        const int code = h >> 6;
        uint32_t len = h & 0x3F;
        if (len == 63) len = readUI32();
        tagEnd_ = pos_ + len;
        return code;
    }
    void readTags() {
        while (true) {
            const int code = readTagHeader();
            // Code 0 is the end tag and -1 means the data ran out.
            if (code <= 0) return;
            if (code == 2 || code == 22 || code == 32) {
                // The argument is the shape version, with 0 standing for the first one. After a
                // shape the next header is read from where the shape's records stopped, not from
                // tagEnd_.
                readShape(code == 2 ? 0 : code == 22 ? 2 : 3);
            } else {
                while (pos_ < tagEnd_ && pos_ <= bytes_.size()) readByte();
            }
        }
    }
    void readStyles(int version) {
        int count = readUI8();
        if (count == 255 && version >= 2) count = readUI16();
        if (count < 0) return;
        // Style numbers start at 1, so entry 0 stays 0 for no fill. Gradient and bitmap styles
        // also keep 0, yet hold their place so that later numbers still match.
        fills_.assign(static_cast<size_t>(count) + 1, 0);
        for (int i = 1; i <= count && pos_ <= bytes_.size(); ++i) {
            const int type = readUI8();
            if (type & 0x10) {
                readMatrix();
                const int entries = readUI8();
                for (int e = 0; e < entries && pos_ <= bytes_.size(); ++e) {
                    readUI8();
                    readRGB(version);
                }
            } else if (type & 0x40) {
                readUI16();
                readMatrix();
            } else {
                // Stores what addColor returns, not the colour itself; the edges pass this number
                // on.
                fills_[i] = target_.addColor(readRGB(version));
            }
        }
        int lines = readUI8();
        if (lines == 255) lines = readUI16();
        for (int i = 0; i < lines && pos_ <= bytes_.size(); ++i) {
            readUI16();
            readRGB(version);
        }
    }
    int fill(uint32_t index) const { return index < fills_.size() ? fills_[index] : 0; }
    void readShape(int version) {
        penX_ = originX_;
        penY_ = originY_;
        fill0_ = fill1_ = 0;
        // A zero move recomputes the target point from the pen that was just reset.
        movePen(0, 0);
        readUI16();
        // This overwrites the frame rectangle, which is harmless because open has already derived
        // the scale and origin from it.
        readRect();
        readStyles(version);
        fillBits_ = static_cast<int>(readUB(4));
        lineBits_ = static_cast<int>(readUB(4));
        while (pos_ <= bytes_.size() && !readShapeRecord(version)) {
        }
    }
    // Returns true at the end record, a 0 bit followed by five zero flags. The optional fields
    // have to be read in this order, as nothing in the stream marks them apart.
    bool readShapeRecord(int version) {
        if (readUB(1) == 0) {
            const uint32_t flags = readUB(5);
            if (flags == 0) return true;
            if (flags & 1) {
                const int n = static_cast<int>(readUB(5));
                // A move counts from the shape's origin, not from the last pen position.
                penX_ = originX_;
                penY_ = originY_;
                // dx is read in its own statement because C++ does not fix the order in which
                // arguments are evaluated.
                const int dx = readSB(n);
                movePen(dx, readSB(n));
            }
            if (flags & 2) fill0_ = fill(readUB(fillBits_));
            if (flags & 4) fill1_ = fill(readUB(fillBits_));
            if (flags & 8) readUB(lineBits_);
            if (flags & 16) {
                readStyles(version);
                fillBits_ = static_cast<int>(readUB(4));
                lineBits_ = static_cast<int>(readUB(4));
            }
            return false;
        }
        // The start point is saved before movePen replaces it.
        const int32_t x0 = targetX_, y0 = targetY_;
        if (readUB(1) == 1) {
            const int n = static_cast<int>(readUB(4)) + 2;
            int dx = 0, dy = 0;
            if (readUB(1) == 1) {
                dx = readSB(n);
                dy = readSB(n);
            } else if (readUB(1) == 1) {
                dy = readSB(n);
            } else {
                dx = readSB(n);
            }
            movePen(dx, dy);
            target_.addLine(x0, y0, targetX_, targetY_, fill0_, fill1_);
        } else {
            const int n = static_cast<int>(readUB(4)) + 2;
            const int cdx = readSB(n);
            // The control point is relative to the start, and the end point is relative to the
            // control point.
            movePen(cdx, readSB(n));
            const int32_t cx = targetX_, cy = targetY_;
            const int adx = readSB(n);
            movePen(adx, readSB(n));
            curveTo(x0, y0, cx, cy, targetX_, targetY_, 0);
        }
        return false;
    }
    void movePen(int dx, int dy) {
        penX_ += dx;
        penY_ += dy;
        // Scaling the whole pen position each time keeps rounding errors from adding up along a
        // path. The unsigned product wraps where a signed one would be undefined on overflow.
        targetX_ =
            static_cast<int32_t>(static_cast<uint32_t>(k_) * static_cast<uint32_t>(penX_)) + tx_;
        targetY_ =
            static_cast<int32_t>(static_cast<uint32_t>(k_) * static_cast<uint32_t>(penY_)) + ty_;
    }
    // Gives the squared distance from p to the segment a-b, with t as the 15-bit fraction along
    // it. A point that projects outside the segment, or a segment of no length, gives LLONG_MAX.
    static long long segmentDistance(int px, int py, int ax, int ay, int bx, int by) {
        if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
        if (ax == bx && ay == by) return LLONG_MAX;
        const long long dx = bx - ax, dy = by - ay;
        const long long t = ((dy * (py - ay) + dx * (px - ax)) << 15) / (dx * dx + dy * dy);
        if (t < 0 || t > 0x7FFF) return LLONG_MAX;
        const long long qx = ax + ((t * dx) >> 15) - px, qy = ay + ((t * dy) >> 15) - py;
        return qx * qx + qy * qy;
    }
    // Flattens a quadratic curve into lines until each piece spans about one row.
    void curveTo(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1,
                 int depth) {
        const int r0 = y0 >> 15, r1 = y1 >> 15, rc = cy >> 15;
        // Rows 10, 10 and 11 for start, control and end give a line at once; with the control in
        // row 12 the curve goes on to the midpoint test. The depth limit bounds the recursion.
        if (depth > 16 || (std::abs(r0 - r1) <= 1 && (rc == r0 || rc == r1))) {
            target_.addLine(x0, y0, x1, y1, fill0_, fill1_);
            return;
        }
        const int32_t mx = (((x0 + cx) >> 1) + ((cx + x1) >> 1)) >> 1;
        const int32_t my = (((y0 + cy) >> 1) + ((cy + y1) >> 1)) >> 1;
        // A curve midpoint that lies on the chord in whole pixels means the curve is flat enough
        // for one line.
        if (segmentDistance(mx >> 15, my >> 15, x0 >> 15, y0 >> 15, x1 >> 15, y1 >> 15) == 0) {
            target_.addLine(x0, y0, x1, y1, fill0_, fill1_);
            return;
        }
        // Both halves share the midpoint, so the pieces join without a gap.
        curveTo(x0, y0, (x0 + cx) >> 1, (y0 + cy) >> 1, mx, my, depth + 1);
        curveTo(mx, my, (cx + x1) >> 1, (cy + y1) >> 1, x1, y1, depth + 1);
    }

    const std::vector<uint8_t>& bytes_;
    CrossingMap& target_;
    size_t pos_ = 0;
    uint32_t bitBuffer_ = 0;
    int bitsLeft_ = 0;
    std::vector<int> fills_ = std::vector<int>(16, 0);
    int fill0_ = 0, fill1_ = 0, fillBits_ = 0, lineBits_ = 0;
    size_t tagEnd_ = 0;
    int xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
    int32_t tx_ = 0, ty_ = 0, k_ = 0;
    int penX_ = 0, penY_ = 0, originX_ = 0, originY_ = 0;
    int32_t targetX_ = 0, targetY_ = 0;
};

}  // namespace

// Data that ends among the tags still gives true, with the target holding what was read until
// then.
bool readSwfInto(const std::vector<uint8_t>& bytes, CrossingMap& target) {
    return SwfReader(bytes, target).open();
}
