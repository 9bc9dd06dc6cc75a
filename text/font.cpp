/*
 * Loads a run-length coded bitmap font and draws its characters into a pixel buffer. Loading reads
 * the metrics, then a table of glyph lengths that becomes running offsets, then the glyph bytes;
 * drawing cuts one glyph out of those bytes by two neighbouring offsets and unpacks its runs. The
 * reading helpers share the open stream, which exists only while a load runs, and they mark the
 * font as damaged instead of stopping. Since a damaged font stays usable, measuring and drawing
 * check their indices against the real array lengths.
 */
#include "text/font.h"

#include <algorithm>
#include <cstring>

#include "images/blend.h"

namespace {
// Largest character range a font can have: characters are 8-bit.
constexpr int32_t kMaxChar = 255;
// Glyph data is read in growing blocks, so a data length the file does not hold costs no
// more memory than the bytes that are really there.
constexpr int32_t kFirstBlock = 4096;

// d moved towards the colour by cov/16, channel by channel; the depth byte becomes 0.
inline uint32_t blendCoverage(uint32_t d, uint32_t colour, int32_t cov) {
    uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        int32_t dc = int32_t((d >> shift) & 0xFF);
        int32_t sc = int32_t((colour >> shift) & 0xFF);
        // The difference may be negative, and the shift then rounds down: from 200 towards 100 at
        // coverage 4 gives -400 >> 4 = -25, so 175.
        result |= uint32_t(dc + (((sc - dc) * cov) >> 4)) << shift;
    }
    return result;
}

// Full coverage has to return the colour itself, since blending goes only 15/16 of the way: 0
// towards 255 would stop at 239.
inline uint32_t glyphPixel(uint32_t d, uint32_t colour, int32_t cov) {
    if (cov == 15) return colour;
    if (cov == 7 || cov == 8) return half(d) + half(colour);
    return blendCoverage(d, colour, cov);
}

inline uint32_t shadowPixel(uint32_t d, int32_t cov) {
    return cov > 7 ? half(d) : (d & 0xFFFFFF) - quarter(d);
}

inline int32_t saturatedAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + b;
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
}  // namespace

Vfont::~Vfont() = default;

int32_t Vfont::charWidth(int32_t c) {
    // Tested before the range, so a space has its width even in a font whose range leaves it out.
    if ((c & 0xFF) == ' ') return spaceWidth_;
    int32_t ch = int8_t(c);
    if (ch < firstChar_ || ch > lastChar_) return 0;
    int32_t i = ch - firstChar_;
    // Before any load the range is 0 to 0 and the table is empty, so character 0 passes the range
    // test and is stopped here.
    if (i >= advanceWidths_.length()) return 0;
    return advanceWidths_[i];
}

void Vfont::drawChar(int32_t c, IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0,
                     int32_t x1, int32_t y1, Fixed x, Fixed y, uint32_t colour, Fixed opacity) {
    int32_t ch = int8_t(c);
    if (ch < firstChar_ || ch > lastChar_) return;
    int32_t i = ch - firstChar_;
    if (i + 1 >= glyphOffsets_.length() || i >= advanceWidths_.length()) return;
    // Offsets come from the file and may point past the data: with 100 bytes, offsets 90 and 130
    // become 90 and 100.
    int32_t start = std::clamp(glyphOffsets_[i], 0, glyphData_.length());
    int32_t end = std::clamp(glyphOffsets_[i + 1], start, glyphData_.length());
    int32_t w = advanceWidths_[i];
    if (start == end || w <= 0 || bw <= 0) return;

    // The callers' clip lies inside the buffer; cut it to the buffer anyway.
    int32_t rows = std::min(bh, buffer.length() / bw);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bw);
    y1 = std::min(y1, rows);
    if (x0 >= x1 || y0 >= y1) return;

    // Fixed has 15 fraction bits, so 0xC000 (1.5) lands on pixel 1.
    const int32_t startColumn = x >> 15;
    const int32_t rowEnd = startColumn + w;
    const bool shadow = opacity == kOne;
    int32_t column = startColumn;
    int32_t row = y >> 15;
    uint32_t* pixels = reinterpret_cast<uint32_t*>(buffer.data());
    // Rows above the clip are still decoded, because a position is known only by counting the runs
    // before it.
    for (int32_t k = start; k < end && row < y1; ++k) {
        int32_t run = glyphData_[k] >> 4;
        if (run == 0) run = 16;
        int32_t cov = glyphData_[k] & 15;
        // Opacity scales the coverage: 15 at one half gives 7, which glyphPixel draws as an even
        // mix.
        if (!shadow) cov = std::clamp(int32_t((int64_t(cov) * opacity) >> 15), 0, 15);
        for (int32_t n = 0; n < run; ++n) {
            if (cov != 0 && column >= x0 && column < x1 && row >= y0 && row < y1) {
                uint32_t& d = pixels[row * bw + column];
                d = glyphPixel(d, colour, cov);
                // The shadow falls on a pixel the glyph reaches only later, in the next row, so
                // the glyph's own pixel is drawn over it.
                if (shadow && column < x1 - 1 && row < y1 - 1) {
                    uint32_t& s = pixels[(row + 1) * bw + column + 1];
                    s = shadowPixel(s, cov);
                }
            }
            // A run may cross the end of a row, so the wrap is tested after each pixel and not
            // after each run.
            if (++column == rowEnd) {
                column = startColumn;
                ++row;
            }
        }
    }
}

int32_t Vfont::getCellHeight() {
    return cellHeight_;
}

int32_t Vfont::load(Ref<String> name) {
    Ref<StringBuffer> path = make<StringBuffer>();
    path->append(lit("/"));
    path->append(name.get());
    inputStream_ = InputStream::open(path->toString());
    if (!inputStream_) return 0;
    damaged_ = inputStream_->refused();
    // Cleared first, so that no glyphs of an earlier load remain when the new range is refused.
    glyphData_ = ByteArray();
    glyphOffsets_ = IntArray();
    advanceWidths_ = ShortArray();

    spaceWidth_ = readVarInt();
    cellHeight_ = readVarInt();
    thirdMetric_ = readVarInt();
    firstChar_ = readVarInt();
    lastChar_ = readVarInt();
    if (spaceWidth_ > kMaxSize || cellHeight_ > kMaxSize) {
        damaged_ = true;
        spaceWidth_ = std::min(spaceWidth_, kMaxSize);
        cellHeight_ = std::min(cellHeight_, kMaxSize);
    }
    if (firstChar_ > lastChar_ || lastChar_ > kMaxChar) {
        // No glyph table can be told apart from what follows: keep the metrics only.
        damaged_ = true;
        firstChar_ = 0;
        // With first 0 and last -1 each character but the space is outside the range.
        lastChar_ = -1;
    } else {
        readGlyphTable();
        readGlyphData();
    }
    inputStream_->close();
    inputStream_ = nullptr;
    return 1;
}

// Turns lengths into offsets with one extra entry for the end: lengths 5, 0, 7 give 0, 5, 5, 12.
void Vfont::readGlyphTable() {
    int32_t count = lastChar_ - firstChar_ + 1;
    glyphOffsets_ = IntArray(count + 1);
    advanceWidths_ = ShortArray(count);
    if (glyphOffsets_.length() != count + 1 || advanceWidths_.length() != count) {
        damaged_ = true;
        glyphOffsets_ = IntArray();
        advanceWidths_ = ShortArray();
        return;
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        glyphOffsets_[i] = sum;
        int32_t d = readVarInt();
        // A glyph without data has no width in the file; reading one would shift all later
        // numbers.
        if (d != 0) {
            int32_t w = readVarInt();
            if (w > kMaxSize) damaged_ = true;
            advanceWidths_[i] = int16_t(std::min(w, kMaxSize));
        }
        if (int64_t(sum) + d > INT32_MAX) damaged_ = true;
        sum = saturatedAdd(sum, d);
    }
    glyphOffsets_[count] = sum;
}

void Vfont::readGlyphData() {
    int32_t length = readVarInt();
    if (length != glyphOffsets_[glyphOffsets_.length() - 1]) damaged_ = true;
    int32_t have = 0;
    ByteArray data(std::min(length, kFirstBlock));
    while (have < data.length()) {
        int32_t n = inputStream_->read(data, have, data.length() - have);
        if (n <= 0) break;
        have += n;
        // Grows only once the block is full: 10000 bytes are read through buffers of 4096, 8192
        // and 10000.
        if (have == data.length() && have < length) {
            ByteArray larger(int32_t(std::min<int64_t>(length, int64_t(have) * 2)));
            if (larger.length() == 0) break;
            std::memcpy(larger.data(), data.data(), std::size_t(have));
            data = larger;
        }
    }
    if (have < length) damaged_ = true;
    glyphData_ = data;
}

int32_t Vfont::readByte() {
    int32_t b = inputStream_ ? inputStream_->read() : -1;
    if (b >= 0) return b;
    damaged_ = true;
    // Zero has its high bit clear, so a number cut off by the end of the file still ends
    // readVarInt's loop.
    return 0;
}

int32_t Vfont::readVarInt() {
    uint64_t value = 0;
    for (;;) {
        int32_t b = readByte();
        // Past 32 bits the value stops growing, but its bytes are still consumed so that the next
        // number starts in the right place. The bytes 0x81 0x00 give 128.
        if (value <= UINT32_MAX) value = (value << 7) | uint32_t(b & 0x7F);
        if (!(b & 0x80)) break;
    }
    if (value <= INT32_MAX) return int32_t(value);
    damaged_ = true;
    return INT32_MAX;
}

int32_t Vfont::stringWidth(Ref<String> text) {
    if (!text) return 0;
    int32_t width = 0;
    for (const char* p = text->text(); *p; ++p) width = saturatedAdd(width, charWidth(*p));
    return width;
}
