/*
 * Turns the bytes of a drawing into edges of the target polygon. load sets the polygon up, then
 * open rewinds the reader, reads the file header, lets place derive the transform from the frame,
 * and runs the tag loop. Each shape alternates style lists, which fill the table of colour
 * indices, with records that move the pen; straight edges go directly to addLine, curves first
 * through flatten. Bit and byte reads share one buffered byte and all draw on readByte, whose
 * ended_ flag stops the loops. place must run between the header's readRect and the first shape,
 * because shape bounds overwrite the frame fields.
 */
#include "vector/swf.h"

#include <algorithm>
#include <climits>

#include "runtime/wrapping.h"

namespace {

// Halfway between two Fixed values, rounded down; the sum in 64 bits cannot wrap.
Fixed half(Fixed a, Fixed b) {
    return Fixed((int64_t(a) + b) >> 1);
}

constexpr int32_t kDefineShape = 2;
constexpr int32_t kDefineShape2 = 22;
constexpr int32_t kDefineShape3 = 32;
}  // namespace

// Style numbers start at 1, so 16 entries hold 15 styles before readStyles has to enlarge the
// table.
Vswf::Vswf() : fillTable_(16), readBuffer_(kReadBufferBytes) {}

// Members go in the reverse order of their declaration: read buffer, stream, target, fill table.
Vswf::~Vswf() = default;

// Projects P onto AB with t as a 15-bit fraction of the length. For P (2,3), A (0,0), B (4,0): dot
// is 8, lengthSquared 16, t 16384 (one half), the foot is (2,0) and the result 9. flatten only
// asks whether the result is 0.
int32_t Vswf::segmentDistance(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx,
                              int32_t by) {
    if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
    if (ax == bx && ay == by) return INT32_MAX;
    int32_t dx = wrapSub(bx, ax);
    int32_t dy = wrapSub(by, ay);
    int32_t dot = wrapAdd(wrapMul(dy, wrapSub(py, ay)), wrapMul(dx, wrapSub(px, ax)));
    int32_t along = int32_t(uint32_t(dot) << 15);
    int32_t lengthSquared = wrapAdd(wrapMul(dx, dx), wrapMul(dy, dy));
    // A and B differ here, yet the wrapped sum can still be 0, as with dx 65536 and dy 0; the
    // division below needs this test.
    if (lengthSquared == 0) return INT32_MAX;
    int32_t t = int32_t(int64_t(along) / lengthSquared);
    // The unsigned comparison rejects a negative t as well as one of 1.0 or more.
    if (uint32_t(t) > 0x7FFF) return INT32_MAX;
    int32_t qx = wrapSub(wrapAdd(ax, wrapMul(t, dx) >> 15), px);
    int32_t qy = wrapSub(wrapAdd(ay, wrapMul(t, dy) >> 15), py);
    return wrapAdd(wrapMul(qx, qx), wrapMul(qy, qy));
}

int32_t Vswf::readUI8() {
    alignBits();
    return readByte();
}

// Takes what is left of the current byte, then whole bytes, then the top of the last one. With
// bytes 0xB4 0x80, reading 3 bits gives 5 and leaves 10100; reading 7 more takes those five (20),
// then the top two bits of 0x80, giving 20 * 4 + 2 = 82.
int32_t Vswf::readUB(int32_t n) {
    n = std::clamp(n, 0, 32);
    uint32_t result = 0;
    while (n > bitsLeft_) {
        result = (result << bitsLeft_) | uint32_t(bitBuffer_);
        n -= bitsLeft_;
        int32_t byte = readByte();
        bitBuffer_ = byte < 0 ? 0xFF : byte;
        bitsLeft_ = 8;
    }
    bitsLeft_ -= n;
    uint32_t top = uint32_t(bitBuffer_) >> bitsLeft_;
    result = (result << n) | top;
    // Clearing the used bits keeps bitBuffer_ below 2^bitsLeft_; the next call ORs it in whole and
    // relies on that.
    bitBuffer_ &= (1 << bitsLeft_) - 1;
    return int32_t(result);
}

// Separate statements fix the byte order, and the masks turn the -1 of a failed read into 0xFF so
// that its sign bits cannot spill into other channels.
int32_t Vswf::readRGB(int32_t version) {
    int32_t r = readUI8() & 0xFF;
    int32_t g = readUI8() & 0xFF;
    int32_t b = readUI8() & 0xFF;
    int32_t a = version >= 3 ? readUI8() & 0xFF : 0;
    return int32_t((uint32_t(a) << 24) | (r << 16) | (g << 8) | b);
}

int32_t Vswf::readUI32() {
    int32_t low = readUI16() & 0xFFFF;
    int32_t high = (readByte() & 0xFF) | ((readByte() & 0xFF) << 8);
    return int32_t(uint32_t(low) | (uint32_t(high) << 16));
}

// The values are dropped; the reads only move the position past two optional pairs and one pair
// that is always there.
void Vswf::readMatrix() {
    alignBits();
    if (readUB(1)) {
        int32_t bits = readUB(5);
        readSB(bits);
        readSB(bits);
    }
    if (readUB(1)) {
        int32_t bits = readUB(5);
        readSB(bits);
        readSB(bits);
    }
    int32_t bits = readUB(5);
    readSB(bits);
    readSB(bits);
}

void Vswf::readRect() {
    alignBits();
    int32_t bits = readUB(5);
    frameXmin_ = readSB(bits);
    frameXmax_ = readSB(bits);
    frameYmin_ = readSB(bits);
    frameYmax_ = readSB(bits);
}

// Extends the sign from bit n - 1: four bits 1101 read as 13 and become -3. The early returns keep
// both shifts within 0..31.
int32_t Vswf::readSB(int32_t n) {
    uint32_t value = uint32_t(readUB(n));
    if (n <= 0) return 0;
    if (n >= 32) return int32_t(value);
    if (value & (1u << (n - 1))) value |= ~((1u << n) - 1);
    return int32_t(value);
}

int32_t Vswf::readUI16() {
    alignBits();
    int32_t low = readByte();
    int32_t high = readByte();
    if (low < 0 || high < 0) return -1;
    return low | (high << 8);
}

// The low six bits hold the length and the rest the code; 63 means a 32-bit length follows. 0x00BF
// gives code 2 and a long length. tagEnd_ is set after that length is read, so it counts from the
// tag's body.
int32_t Vswf::readTagHeader() {
    int32_t header = readUI16();
    if (header < 0) return -1;
    int32_t code = header >> 6;
    int64_t length = header & 0x3F;
    if (length == 63) length = uint32_t(readUI32());
    tagEnd_ = bytePosition_ + length;
    return ended_ ? -1 : code;
}

void Vswf::alignBits() {
    bitBuffer_ = 0;
    bitsLeft_ = 0;
}

void Vswf::lineTo(int32_t dx, int32_t dy) {
    Fixed x0 = penX_;
    Fixed y0 = penY_;
    movePen(dx, dy);
    if (target_) target_->addLine(x0, y0, penX_, penY_, fill0_, fill1_);
}

void Vswf::load(Ref<Vpolyn> target, Ref<String> name, int32_t width, int32_t height,
                int32_t edgeCapacity, int32_t colours, int32_t angle) {
    target_ = target;
    // Must come before open, since place reads the target's size and flatten its row count.
    if (target_) target_->setup(width, height, edgeCapacity, colours);
    if (!open(name, angle)) printLine(lit("Could not open "));
}

int32_t Vswf::open(Ref<String> name, int32_t angle) {
    bytePosition_ = 0;
    readPosition_ = 0;
    readCount_ = 0;
    ended_ = false;
    alignBits();
    if (!target_ || !name) return 0;
    Ref<StringBuffer> path = make<StringBuffer>();
    path->append(lit("/"));
    path->append(name.get());
    input_ = InputStream::open(path->toString());
    if (!input_) return 0;

    for (int32_t i = 0; i < 4; ++i) readByte();  // signature and version
    readUI32();                                  // file length
    readRect();
    place(angle);
    readUI16();  // frame rate
    readUI16();  // frame count
    readTags(0);

    // Also reached when the file ended early, so the edges read so far are still closed off; open
    // returns 1 in that case too.
    target_->finishEdges();
    input_->close();
    input_ = nullptr;
    return 1;
}

// Maps the frame onto the target: its width fills the target's width, its centre lands on the
// target's centre, turned by the angle about it.
void Vswf::place(int32_t angle) {
    int64_t w = int64_t(frameXmax_) - frameXmin_;
    int64_t h = int64_t(frameYmax_) - frameYmin_;
    originX_ = int32_t(-w >> 1);
    originY_ = int32_t(-h >> 1);
    filePenX_ = originX_;
    filePenY_ = originY_;
    int32_t targetWidth = target_ ? target_->getWidth() : 0;
    tx_ = int32_t(uint32_t(targetWidth) << 15) >> 1;
    ty_ = int32_t(uint32_t(target_ ? target_->getHeight() : 0) << 15) >> 1;
    // A frame without width cannot be scaled: everything collapses onto the centre.
    Fixed k = w > 0 ? Fixed((int64_t(targetWidth) << 15) / w) : 0;
    if (angle == 0) {
        m00_ = m11_ = k;
        m01_ = m10_ = 0;
    } else {
        Fixed c = fixedCos(angle);
        Fixed s = fixedSin(angle);
        m00_ = mul(k, c);
        m01_ = mul(-s, k);
        m11_ = mul(k, c);
        m10_ = mul(s, k);
    }
    // A zero move refreshes penX_ and penY_ from the new transform.
    movePen(0, 0);
}

void Vswf::readShape(int32_t version) {
    filePenX_ = originX_;
    filePenY_ = originY_;
    movePen(0, 0);
    fill0_ = 0;
    fill1_ = 0;
    readUI16();  // shape id
    readRect();  // bounds
    readStyles(version);
    fillBits_ = readUB(4);
    lineBits_ = readUB(4);
    while (!readShapeRecord(version)) {
    }
}

int32_t Vswf::readShapeRecord(int32_t version) {
    if (ended_) return 1;
    if (readUB(1) == 0) {
        int32_t flags = readUB(5);
        if (flags == 0) return 1;
        if (flags & 1) {
            int32_t bits = readUB(5);
            // A move record counts from the shape's origin, not from the current pen, so the pen
            // goes back there first.
            filePenX_ = originX_;
            filePenY_ = originY_;
            readDelta(bits);
        }
        // The colour index is stored, not the style number, so a later style list that clears the
        // table leaves the current fill alone.
        if (flags & 2) fill0_ = fillIndex(readUB(fillBits_));
        if (flags & 4) fill1_ = fillIndex(readUB(fillBits_));
        // Unused, but the bits must be consumed to keep the following fields in step.
        if (flags & 8) readUB(lineBits_);
        if (flags & 16) {
            readStyles(version);
            fillBits_ = readUB(4);
            lineBits_ = readUB(4);
        }
        return ended_ ? 1 : 0;
    }
    int32_t straight = readUB(1);
    int32_t bits = readUB(4) + 2;
    if (straight) {
        int32_t dx = 0, dy = 0;
        if (readUB(1)) {
            dx = readSB(bits);
            dy = readSB(bits);
        } else if (readUB(1)) {
            dy = readSB(bits);
        } else {
            dx = readSB(bits);
        }
        if (ended_) return 1;  // the record is cut short: nothing of it is drawn
        lineTo(dx, dy);
        return 0;
    }
    // The control point is relative to the start and the end point relative to the control point,
    // so both moves go through the pen. The transform is affine, so mapping the three points maps
    // the curve.
    Fixed x0 = penX_;
    Fixed y0 = penY_;
    readDelta(bits);
    Fixed cx = penX_;
    Fixed cy = penY_;
    readDelta(bits);
    if (ended_) return 1;
    curveTo(x0, y0, cx, cy, penX_, penY_);
    return 0;
}

void Vswf::readStyles(int32_t version) {
    int32_t count = readCount();
    // Entry number count must exist, so a count of 16 already needs 17 entries. Should the larger
    // array not be obtained, the old one stays and the bounds test below drops the surplus styles,
    // whose bytes are still read.
    if (count >= fillTable_.length()) {
        IntArray grown(count + 1);
        if (grown.length() == count + 1) fillTable_ = grown;
    }
    // A new style list replaces the old one: numbers it does not fill mean no fill.
    std::fill(fillTable_.begin(), fillTable_.end(), 0);
    for (int32_t i = 1; i <= count && !ended_; ++i) {
        int32_t type = readUI8();
        if (type & 0x10 || type & 0x40) {
            skipFillStyle(type, version);
        } else {
            int32_t colour = readRGB(version);
            if (i < fillTable_.length() && target_) fillTable_[i] = target_->addColor(colour);
        }
    }
    int32_t lines = readCount();
    for (int32_t i = 0; i < lines && !ended_; ++i) {
        readUI16();  // width
        readRGB(version);
    }
}

// Fill and line style counts: a byte, or 255 and a 16-bit count.
int32_t Vswf::readCount() {
    int32_t count = readUI8();
    if (count == 255) count = readUI16();
    return std::max(count, 0);
}

// Gradient and bitmap fills are read only to be passed over.
void Vswf::skipFillStyle(int32_t type, int32_t version) {
    if (type & 0x10) {
        readMatrix();
        int32_t entries = readUI8();
        for (int32_t j = 0; j < entries && !ended_; ++j) {
            readUI8();  // ratio
            readRGB(version);
        }
    } else {
        readUI16();  // bitmap id
        readMatrix();
    }
}

void Vswf::readTags(int32_t skipHeader) {
    if (skipHeader) {
        readUI16();
        readUI16();
    }
    for (;;) {
        int32_t code = readTagHeader();
        if (code == 0 || code == -1) return;
        if (code == kDefineShape) {
            // Only versions from 3 up change the reading, by an alpha byte. After a shape, the
            // next header read drops the padding bits behind the end record.
            readShape(0);
        } else if (code == kDefineShape2) {
            readShape(2);
        } else if (code == kDefineShape3) {
            readShape(3);
        } else {
            while (bytePosition_ < tagEnd_ && !ended_) readByte();
        }
    }
}

void Vswf::curveTo(Fixed x0, Fixed y0, Fixed cx, Fixed cy, Fixed x1, Fixed y1) {
    flatten(x0, y0, cx, cy, x1, y1, 0);
}

// Subdivides until the curve stays within adjacent rows or its middle lies on the chord. A curve
// lies within the hull of its three points, so one wholly above or below the target's rows adds
// nothing and is dropped; the depth limit only guards against absurd coordinates.
void Vswf::flatten(Fixed x0, Fixed y0, Fixed cx, Fixed cy, Fixed x1, Fixed y1, int32_t depth) {
    int32_t r0 = y0 >> 15, rc = cy >> 15, r1 = y1 >> 15;
    if (!target_) return;
    if (std::max({r0, rc, r1}) <= 0 || std::min({r0, rc, r1}) >= target_->rowCount()) return;
    // Tested on every call, so the recursion unwinds quickly once the polygon is full.
    if (!target_->acceptsEdges()) return;
    int32_t rows = r0 > r1 ? r0 - r1 : r1 - r0;
    if ((rows <= 1 && (rc == r0 || rc == r1)) || depth >= kMaxCurveDepth) {
        target_->addLine(x0, y0, x1, y1, fill0_, fill1_);
        return;
    }
    // The curve's point at its halfway parameter, (start + 2 * control + end) / 4 apart from
    // rounding: y values 0, 100, 0 give 50.
    Fixed mx = half(half(x0, cx), half(cx, x1));
    Fixed my = half(half(y0, cy), half(cy, y1));
    // Compared in whole pixels. A middle in the same pixel as an end also gives 0, while two ends
    // sharing a pixel with the middle elsewhere give the largest int and split again.
    if (segmentDistance(mx >> 15, my >> 15, x0 >> 15, y0 >> 15, x1 >> 15, y1 >> 15) == 0) {
        target_->addLine(x0, y0, x1, y1, fill0_, fill1_);
        return;
    }
    // Both halves share the middle point, so no gap opens, and they run in the direction of
    // travel, which keeps fill0_ and fill1_ on their sides.
    flatten(x0, y0, half(x0, cx), half(y0, cy), mx, my, depth + 1);
    flatten(mx, my, half(cx, x1), half(cy, y1), x1, y1, depth + 1);
}

int32_t Vswf::readByte() {
    // Counts failed reads too, so the position keeps growing past the end.
    bytePosition_ = wrapAdd(bytePosition_, 1);
    if (readPosition_ >= readCount_) {
        readPosition_ = 0;
        readCount_ = 0;
        if (input_ && bytePosition_ <= kMaxFileBytes) {
            readCount_ = std::max(input_->read(readBuffer_, 0, readBuffer_.length()), 0);
        }
        if (readCount_ == 0) {
            ended_ = true;
            return -1;
        }
    }
    return readBuffer_[readPosition_++];
}

void Vswf::readDelta(int32_t n) {
    int32_t dx = readSB(n);
    int32_t dy = readSB(n);
    movePen(dx, dy);
}

void Vswf::movePen(int32_t dx, int32_t dy) {
    filePenX_ = wrapAdd(filePenX_, dx);
    filePenY_ = wrapAdd(filePenY_, dy);
    // The matrix is Fixed and the file pen whole twips, so the products are Fixed already and need
    // no shift. Mapping the full position each time keeps rounding from adding up over many small
    // moves.
    penX_ = wrapAdd(wrapAdd(wrapMul(m00_, filePenX_), wrapMul(m01_, filePenY_)), tx_);
    penY_ = wrapAdd(wrapAdd(wrapMul(m10_, filePenX_), wrapMul(m11_, filePenY_)), ty_);
}
