/*
 * Converts a FontData to the bytes of a font file and back. Writer and reader walk the same
 * sequence, so a change to one needs the same change in the other. The table of run lengths comes
 * before the run bytes, which is why the reader keeps the lengths until it has checked them
 * against the stored total. ByteCursor remembers a failure, letting the reader test several
 * numbers at once.
 */
#include "tools/fonts/font_file.h"

#include <cstddef>

#include "tools/ilib/varint.h"

const FontGlyph* FontData::glyph(int c) const {
    // The size test covers a font whose glyph list is shorter than its range first..last.
    if (c < first || c > last || static_cast<size_t>(c - first) >= glyphs.size()) return nullptr;
    return &glyphs[c - first];
}

std::vector<uint8_t> writeFontFile(const FontData& font) {
    std::vector<uint8_t> out;
    ilib::appendVarInt(out, font.spaceWidth);
    ilib::appendVarInt(out, font.cellHeight);
    ilib::appendVarInt(out, font.baseline);
    ilib::appendVarInt(out, font.first);
    ilib::appendVarInt(out, font.last);
    uint32_t total = 0;
    for (const FontGlyph& g : font.glyphs) {
        ilib::appendVarInt(out, static_cast<uint32_t>(g.runs.size()));
        // The width is stored only for a glyph with runs; the width of an empty glyph is lost and
        // reads back as 0.
        if (!g.runs.empty()) ilib::appendVarInt(out, g.width);
        total += static_cast<uint32_t>(g.runs.size());
    }
    ilib::appendVarInt(out, total);
    for (const FontGlyph& g : font.glyphs) out.insert(out.end(), g.runs.begin(), g.runs.end());
    return out;
}

namespace {

class ByteCursor {
  public:
    explicit ByteCursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Reads one variable-length number; sets the failure mark at the end of the data or when
    // the number does not fit in 28 bits.
    uint32_t number() {
        uint32_t value = 0;
        for (int i = 0; i < 5; ++i) {
            if (pos_ >= bytes_.size()) break;
            const uint8_t b = bytes_[pos_++];
            value = (value << 7) | (b & 0x7F);
            // A clear top bit marks the last byte: 0x81 0x00 reads as 1, then 1 * 128 + 0 = 128.
            if ((b & 0x80) == 0) return value;
        }
        failed_ = true;
        return 0;
    }

    bool take(size_t count, std::vector<uint8_t>& out) {
        // pos_ never passes the end, so the subtraction cannot wrap.
        if (bytes_.size() - pos_ < count) return failed_ = true, false;
        out.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
        pos_ += count;
        return true;
    }

    bool failed() const { return failed_; }

  private:
    // Held by reference: the bytes must outlive the cursor.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

std::optional<FontData> readFontFile(const std::vector<uint8_t>& bytes) {
    ByteCursor in(bytes);
    FontData font;
    font.spaceWidth = static_cast<int>(in.number());
    font.cellHeight = static_cast<int>(in.number());
    font.baseline = static_cast<int>(in.number());
    font.first = static_cast<int>(in.number());
    font.last = static_cast<int>(in.number());
    if (in.failed() || font.last < font.first || font.last - font.first > 255) return {};
    std::vector<uint32_t> lengths;
    for (int c = font.first; c <= font.last; ++c) {
        FontGlyph g;
        lengths.push_back(in.number());
        if (lengths.back() != 0) g.width = static_cast<int>(in.number());
        font.glyphs.push_back(g);
    }
    const uint32_t total = in.number();
    // Summed in 64 bits, so large lengths cannot wrap round to match the 32-bit total.
    uint64_t sum = 0;
    for (uint32_t n : lengths) sum += n;
    if (in.failed() || sum != total) return {};
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        // Bytes left over after the last glyph are not looked at.
        if (!in.take(lengths[i], font.glyphs[i].runs)) return {};
    }
    return font;
}
