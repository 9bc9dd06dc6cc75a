/*
 * Draws a string in a bitmap font into a pixel buffer and keeps the sprite's size and content key
 * in step with it. Changes to the text, the field characters or the number end in measure, which
 * adds up the same character widths as paint, so the size fits what is drawn. A loaded file passes
 * through loadText, setWrappedText and setText in that order. Pen positions are 64-bit with 15
 * fraction bits.
 */
#include "text/text.h"

#include <algorithm>
#include <cstring>

#include "runtime/stream.h"

namespace {
// Held for the whole run; constant-initialised, so it is released after every static that the
// program builds at run time (the game, the display, the tables).
Ref<Vfont> gDefaultFont;
uint32_t gDefaultTextColor = 0xFFFFFFFF;

constexpr int32_t kLineFeed = 10;
constexpr int32_t kReadBlock = 1024;

int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool fitsFixed(int64_t value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The scene's text helpers (addTextBelow and friends) make their sprites through this.
Ref<Vsprite> makeTextSprite(Ref<String> text, int32_t fieldWidth) {
    Ref<Vtext> sprite = make<Vtext>(text);
    if (fieldWidth >= 0) sprite->setFieldWidth(fieldWidth);
    return sprite;
}

// The call is made for its side effect during static initialisation; the bool merely gives it
// something to initialise.
const bool gTextSpritesInstalled = (setTextSpriteMaker(makeTextSprite), true);
}  // namespace

// Kept beside the text sprites, so that every program that sets a default font also links the
// maker above.
Ref<Vfont> defaultFont() {
    return gDefaultFont;
}
void setDefaultFont(Ref<Vfont> font) {
    setTextSpriteMaker(makeTextSprite);
    gDefaultFont = font;
}

uint32_t defaultTextColor() {
    return gDefaultTextColor;
}
void setDefaultTextColor(uint32_t colour) {
    gDefaultTextColor = colour;
}

// The colour is copied, so a later change of the default leaves this sprite alone. font is still
// null here, which makes setText take the default font before measuring.
Vtext::Vtext(Ref<String> initialText) {
    textColor = gDefaultTextColor;
    setText(initialText);
}

Vtext::~Vtext() = default;

int32_t Vtext::stateKey(Fixed x, Fixed y, Fixed s) {
    return int32_t(uint32_t(Vsprite::stateKey(x, y, s)) + uint32_t(contentKey));
}

void Vtext::paint(IntArray buffer, int32_t bw, int32_t bh, int32_t x0, int32_t y0, int32_t x1,
                  int32_t y1) {
    fillRect(buffer, bw, bh, x0, y0, x1, y1, fillColor);
    if (!text || !font) return;
    int64_t penX = originX;
    int64_t penY = originY;
    const int64_t step = int64_t(font->getCellHeight()) << 15;
    // A line is visible when its bottom edge lies below y0: with a cell height of 10 and y0 at 25,
    // a line starting at 16 is drawn and one starting at 15 is skipped.
    bool visible = penY > (int64_t(y0) << 15) - step;
    for (const char* p = text->text(); *p; ++p) {
        int32_t c = int8_t(*p);
        if (c == kLineFeed) {
            penY += step;
            penX = originX;
            visible = penY > (int64_t(y0) << 15) - step;
            if (y1 < (penY >> 15)) break;
            continue;
        }
        int32_t w = font->charWidth(c);
        if (w == 0) continue;
        if (c != ' ' && visible) drawGlyph(c, buffer, bw, bh, x0, y0, x1, y1, penX, penY);
        penX += int64_t(w) << 15;
    }
    // The field continues where the text's last line ended. Its characters are stored last first,
    // so counting down gives reading order.
    for (int32_t i = fieldLength - 1; i >= 0; --i) {
        int32_t c = int8_t(fieldChars[i]);
        int32_t w = font->charWidth(c);
        if (w == 0) continue;
        if (c != ' ') drawGlyph(c, buffer, bw, bh, x0, y0, x1, y1, penX, penY);
        penX += int64_t(w) << 15;
    }
}

// Draws one character when its columns meet the clip.
void Vtext::drawGlyph(int32_t c, const IntArray& buffer, int32_t bw, int32_t bh, int32_t x0,
                      int32_t y0, int32_t x1, int32_t y1, int64_t penX, int64_t penY) {
    int64_t column = penX >> 15;
    if (column >= x1 || column + font->charWidth(c) <= x0) return;
    // drawChar takes 32-bit positions; a larger pen value would be cut to an unrelated place, so
    // the glyph is dropped.
    if (!fitsFixed(penX) || !fitsFixed(penY)) return;
    font->drawChar(c, buffer, bw, bh, x0, y0, x1, y1, Fixed(penX), Fixed(penY), textColor, opacity);
}

Ref<String> Vtext::describe() {
    return text;
}

// Without a text or font the key becomes 0 and the old width and height stay. An empty text is
// still one cell high.
void Vtext::measure() {
    contentKey = 0;
    if (!text || !font) return;
    const int64_t h = font->getCellHeight();
    int64_t lines = h;
    int64_t line = 0;
    int64_t widest = 0;
    uint32_t key = 0;
    const char* chars = text->text();
    for (int32_t i = 0; chars[i]; ++i) {
        int32_t c = int8_t(chars[i]);
        // The shift makes the key depend on order: "AB" gives 65 + 132 = 197, "BA" gives 66 + 130
        // = 196. Unsigned arithmetic lets long sums wrap.
        key += uint32_t(c) << (i & 15);
        if (c == kLineFeed) {
            widest = std::max(widest, line);
            line = 0;
            lines += h;
        } else {
            line += font->charWidth(c);
        }
    }
    for (int32_t i = fieldLength - 1; i >= 0; --i) {
        int32_t c = int8_t(fieldChars[i]);
        key += uint32_t(c);
        line += font->charWidth(c);
    }
    contentKey = int32_t(key);
    width = saturate(std::max(widest, line));
    height = saturate(lines);
}

Vtext* Vtext::setFieldChars(Ref<StringBuffer> chars) {
    fieldLength = 0;
    if (chars) {
        const char* from = chars->buffer();
        // Copies backwards from the end until the field is full: from "12345" a field of three
        // stores 5, 4, 3 and shows 345.
        for (int32_t i = chars->length() - 1; i >= 0 && fieldLength < fieldCapacity; --i)
            fieldChars[fieldLength++] = uint8_t(from[i]);
    }
    measure();
    return this;
}

Vtext* Vtext::setNumber(int32_t n) {
    fieldLength = 0;
    while (fieldLength < fieldCapacity) {
        fieldChars[fieldLength++] = uint8_t('0' + n % 10);
        n /= 10;
        // Tested after storing, so 0 still shows one digit. 407 is stored as 7, 0, 4; a field of
        // two stops early and shows 07.
        if (n == 0) break;
    }
    measure();
    return this;
}

Vtext* Vtext::setFieldWidth(int32_t n) {
    fieldChars = ByteArray(n);
    fieldCapacity = fieldChars.length();
    fieldLength = 0;
    int32_t digit = font ? font->charWidth('0') : 0;
    // Grows from the present width, so a second call before the next measure widens the sprite
    // again.
    width = saturate(int64_t(width) + int64_t(fieldCapacity) * digit);
    return this;
}

void Vtext::loadText(Ref<String> name) {
    Ref<StringBuffer> path = make<StringBuffer>();
    path->append(lit("/"));
    path->append(name.get());
    Ref<InputStream> stream = InputStream::open(path->toString());
    if (!stream) return;
    // Appended a block at a time; the text ends at the first 0 byte, as a String would.
    Ref<StringBuffer> chars = make<StringBuffer>();
    ByteArray block(kReadBlock);
    bool ended = block.length() == 0;
    while (!ended && chars->length() < kMaxTextFile) {
        int32_t want = std::min(kReadBlock, kMaxTextFile - chars->length());
        int32_t n = stream->read(block, 0, want);
        if (n <= 0) break;
        const char* bytes = reinterpret_cast<const char*>(block.data());
        int32_t used = 0;
        while (used < n && bytes[used] != 0) ++used;
        ended = used < n;
        Ref<String> piece = make<String>(bytes, 0, used);
        chars->append(piece.get());
    }
    stream->close();
    setWrappedText(chars);
}

Vtext* Vtext::setFontAndText(Ref<Vfont> newFont, Ref<String> newText) {
    // Set before setText, so the text is measured once, in the new font; a null font falls back to
    // the default.
    font = newFont;
    return setText(newText);
}

Vtext* Vtext::setText(Ref<String> newText) {
    if (!font) font = gDefaultFont;
    text = newText;
    measure();
    return this;
}

Vtext* Vtext::setWrappedText(Ref<StringBuffer> chars) {
    if (!font) font = gDefaultFont;
    if (!chars) return setText(nullptr);
    // The caller's buffer is read, not changed: the line breaks go into a copy.
    const int32_t length = chars->length();
    ByteArray copy(length);
    if (length == 0 || copy.length() != length) return setText(make<String>("", 0, 0));
    std::memcpy(copy.data(), chars->buffer(), std::size_t(length));
    char* wrapped = reinterpret_cast<char*>(copy.data());
    // The limit is the width on entry, and setText below overwrites width with the measured one.
    // Set the intended width again before another wrap, or lines may come out narrower.
    const int64_t limit = width;
    int64_t line = 0;
    int32_t lastSpace = -1;
    int64_t widthAtSpace = 0;
    for (int32_t i = 0; i < length && wrapped[i]; ++i) {
        int32_t c = int8_t(wrapped[i]);
        if (c == kLineFeed) {
            line = 0;
            lastSpace = -1;
            widthAtSpace = 0;
            continue;
        }
        line += font ? font->charWidth(c) : 0;
        if (c == ' ') {
            lastSpace = i;
            widthAtSpace = line;
        }
        // With 6-pixel characters and a limit of 30, "ab cde fgh" reaches 36 at the e: the space
        // at index 2 becomes the line feed and 36 - 18 = 18 remains for "cde". With no space to
        // break at, an overlong word runs on until the space after it becomes the break.
        if (line > limit) {
            line -= widthAtSpace;
            if (lastSpace >= 0) wrapped[lastSpace] = char(kLineFeed);
            lastSpace = -1;
            widthAtSpace = 0;
        }
    }
    return setText(make<String>(wrapped, 0, length));
}

Vtext* Vtext::setTextColor(uint32_t colour) {
    textColor = colour;
    return this;
}

int32_t Vtext::getFieldChar(int32_t i) const {
    if (i < 0 || i >= fieldLength) return 0;
    return int8_t(fieldChars[fieldLength - 1 - i]);
}
