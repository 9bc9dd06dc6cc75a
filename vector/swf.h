// Reader of vector drawings in the uncompressed SWF format: the filled shapes of its shape
// definitions (DefineShape 1, 2 and 3) become crossings of a Vpolyn, scaled so that the file's
// frame fills the polygon's width, centred on it and turned by an angle about its centre.
//
// Only solid fills are drawn: gradient and bitmap fills and all line styles are read and skipped.
// There is no timeline; every other tag is skipped by its length.
//
// One reader is made once and reused: load replaces the target, sets it up afresh and reads the
// whole file through one 128-byte buffer; the stream is open only inside open.
//
// Damaged files end early rather than misbehave: every read past the end gives -1 (bits read as
// ones) and stops the shape and tag loops, at most kMaxFileBytes are read, unknown fill numbers
// mean no fill, and curves are flattened only where they can reach the polygon's rows.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/stream.h"
#include "runtime/string.h"
#include "runtime/v.h"
#include "vector/polygon.h"

class Vswf : public V {
  public:
    static constexpr int32_t kMaxFileBytes = 8 << 20;
    static constexpr int32_t kReadBufferBytes = 128;
    static constexpr int32_t kMaxCurveDepth = 40;

    Vswf();
    ~Vswf() override;

    // Squared distance (integer pixels) from P to the segment AB; the largest int when A = B or
    // when P's foot lies beyond the segment.
    virtual int32_t segmentDistance(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx,
                                    int32_t by);
    virtual int32_t readUI8();
    // Next n bits (most significant first) as an unsigned number; ones past the end of the file.
    virtual int32_t readUB(int32_t n);
    // R, G, B (and A in version-3 shapes) as 0xAARRGGBB; A = 0 in versions 1 and 2.
    virtual int32_t readRGB(int32_t version);
    virtual int32_t readUI32();
    virtual void readMatrix();
    // Reads a RECT into the frame fields.
    virtual void readRect();
    virtual int32_t readSB(int32_t n);
    virtual int32_t readUI16();
    // The tag code (-1 at the end of the file); sets the tag end.
    virtual int32_t readTagHeader();
    virtual void alignBits();
    // Moves the pen by (dx, dy) twips and adds the edge from the old pen to the new one.
    virtual void lineTo(int32_t dx, int32_t dy);
    // Sets the target up (width, height, edge capacity, colour capacity) and reads the file
    // `name` into it turned by `angle`; a missing file prints "Could not open " and leaves the
    // target empty.
    virtual void load(Ref<Vpolyn> target, Ref<String> name, int32_t width, int32_t height,
                      int32_t edgeCapacity, int32_t colours, int32_t angle);
    // Reads "/" + name into the target; 1 on success, 0 when the file cannot be opened.
    virtual int32_t open(Ref<String> name, int32_t angle);
    virtual void readShape(int32_t version);
    // 1 for the end record (or the end of the file), else 0.
    virtual int32_t readShapeRecord(int32_t version);
    virtual void readStyles(int32_t version);
    // The tag loop; with a non-zero argument two UI16 are read first.
    virtual void readTags(int32_t skipHeader);
    // Flattens the quadratic curve (x0, y0) via (cx, cy) to (x1, y1), target pixels, into lines.
    virtual void curveTo(Fixed x0, Fixed y0, Fixed cx, Fixed cy, Fixed x1, Fixed y1);
    // Next byte 0..255, or -1 at the end of the file.
    virtual int32_t readByte();
    virtual void readDelta(int32_t n);
    // Moves the file pen by (dx, dy) twips and maps it onto the target.
    virtual void movePen(int32_t dx, int32_t dy);

    const Ref<Vpolyn>& target() const { return target_; }
    int32_t bytePosition() const { return bytePosition_; }
    bool ended() const { return ended_; }
    int32_t frameXmin() const { return frameXmin_; }
    int32_t frameXmax() const { return frameXmax_; }
    int32_t frameYmin() const { return frameYmin_; }
    int32_t frameYmax() const { return frameYmax_; }
    Fixed penX() const { return penX_; }
    Fixed penY() const { return penY_; }
    // Table entry for a fill style number; 0 (no fill) for numbers outside the table.
    int32_t fillIndex(int32_t style) const {
        return style >= 0 && style < fillTable_.length() ? fillTable_[style] : 0;
    }

  private:
    void place(int32_t angle);
    int32_t readCount();
    void skipFillStyle(int32_t type, int32_t version);
    void flatten(Fixed x0, Fixed y0, Fixed cx, Fixed cy, Fixed x1, Fixed y1, int32_t depth);

    int32_t bitBuffer_ = 0;  // unread bits of the current byte, right-aligned
    int32_t bitsLeft_ = 0;
    IntArray fillTable_;  // fill style number -> polygon colour index; 0 is no fill
    Ref<Vpolyn> target_;
    int32_t bytePosition_ = 0;
    int32_t fill0_ = 0;  // colour index left of the path
    int32_t fill1_ = 0;  // and right of it
    Ref<InputStream> input_;
    int32_t fillBits_ = 0;
    int32_t lineBits_ = 0;
    int64_t tagEnd_ = 0;  // 64-bit: a tag's 32-bit length may run past any position
    Fixed penX_ = 0;      // pen on the target, Fixed pixels
    Fixed penY_ = 0;
    int32_t frameXmin_ = 0;  // twips; each shape's bounds overwrite them
    int32_t frameXmax_ = 0;
    int32_t frameYmin_ = 0;
    int32_t frameYmax_ = 0;
    Fixed tx_ = 0;  // transform: target pixels per twip, and the target's centre
    Fixed ty_ = 0;
    Fixed m00_ = 0;
    Fixed m01_ = 0;
    Fixed m11_ = 0;
    Fixed m10_ = 0;
    int32_t filePenX_ = 0;  // twips
    int32_t filePenY_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    ByteArray readBuffer_;
    int32_t readPosition_ = 0;
    int32_t readCount_ = 0;
    bool ended_ = false;  // a read ran past the end of the file
};
