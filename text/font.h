// Anti-aliased bitmap fonts: per-character advance widths and run-length coded 4-bit coverage
// bitmaps, drawn straight into the frame buffer with a one-pixel drop shadow.
//
// Font file (all numbers are big-endian base-128 with the high bit set on every byte but the
// last): space width, cell height, a third metric, first and last character; then for each
// character from first to last its glyph data length D and, when D is not 0, its advance width;
// then the total data length and the glyph bytes. Each glyph byte is a run: high nibble the
// length (0 means 16), low nibble the coverage 0..15, filling rows as wide as the advance width.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/stream.h"
#include "runtime/string.h"
#include "runtime/v.h"

class Vfont : public V {
  public:
    ~Vfont() override;

    // Advance width in pixels: the space width for ' ' (low 8 bits), 0 outside first..last.
    // Characters are signed 8-bit values, so codes above 127 have width 0.
    virtual int32_t charWidth(int32_t c);
    // Draws character c with its glyph box's top-left at (x, y) into the frame buffer, clipped
    // to (x0, y0, x1, y1) and to the buffer. Opacity exactly 1.0 also darkens the pixel below
    // and to the right of each glyph pixel; translucent text has no shadow.
    virtual void drawChar(int32_t c, IntArray buffer, int32_t bw, int32_t bh, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, Fixed x, Fixed y, uint32_t colour,
                          Fixed opacity);
    virtual int32_t getCellHeight();
    // Reads "/" + name beside the program: 1 when the file was read, 0 when it could not be
    // opened (the font stays empty). A damaged file loads what it can and sets isDamaged().
    virtual int32_t load(Ref<String> name);
    // Next byte of the file being loaded; 0 past its end (missing data reads as zero).
    virtual int32_t readByte();
    // Next variable-length number of the file being loaded, saturated at the 32-bit maximum.
    virtual int32_t readVarInt();
    // Sum of charWidth over the characters of the text (saturated, 0 for none).
    virtual int32_t stringWidth(Ref<String> text);

    int32_t spaceWidth() const { return spaceWidth_; }
    int32_t thirdMetric() const { return thirdMetric_; }
    int32_t firstChar() const { return firstChar_; }
    int32_t lastChar() const { return lastChar_; }
    // Set by load when the file ended early or held values no font can have (a character
    // range outside 0..255 or reversed, sizes beyond 16 bits, numbers beyond 32 bits, a data
    // length that disagrees with the glyph table). What could be read is kept.
    bool isDamaged() const { return damaged_; }

    // Largest width or cell height a font may have; larger values are cut to it.
    static constexpr int32_t kMaxSize = 32767;

  private:
    void readGlyphTable();
    void readGlyphData();

    ByteArray glyphData_;
    int32_t thirdMetric_ = 0;
    int32_t cellHeight_ = 0;
    int32_t lastChar_ = 0;
    Ref<InputStream> inputStream_;
    int32_t firstChar_ = 0;
    IntArray glyphOffsets_;
    int32_t spaceWidth_ = 0;
    ShortArray advanceWidths_;
    bool damaged_ = false;
};

// The font every new text sprite starts with. The game's setup sets it; it is released at the
// very end of the program, after the game and its tables.
Ref<Vfont> defaultFont();
void setDefaultFont(Ref<Vfont> font);
