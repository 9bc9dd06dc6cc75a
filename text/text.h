// Text sprites: a string in a bitmap font, split into lines at line feeds, optionally followed
// on its last line by a small field of characters that is cheap to rewrite (scores, counters).
//
// The sprite sizes itself to its text (measure), can wrap a text to its current width at spaces
// (setWrappedText) and load a whole text file that way (loadText). Its content key is part of
// the state key, so the layout pass repaints it whenever the text or the field changes. A text
// colour change is not: follow it with invalidateTree().
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/fixed.h"
#include "runtime/string.h"
#include "scene/sprite.h"
#include "text/font.h"

// Colour of every new text sprite; opaque white until the game's setup sets it.
uint32_t defaultTextColor();
void setDefaultTextColor(uint32_t colour);

class Vtext : public Vsprite {
  public:
    // A text in the default font and the default text colour, sized to the text.
    explicit Vtext(Ref<String> text);
    ~Vtext() override;

    // The sprite's state key plus the content key.
    int32_t stateKey(Fixed x, Fixed y, Fixed scale) override;
    // Background fill over the rectangle, then the glyphs at 1:1 from the screen origin, with
    // the sprite's opacity; no children are painted.
    void paint(IntArray buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x0, int32_t y0,
               int32_t x1, int32_t y1) override;
    // The text (same as getText).
    Ref<String> describe() override;

    // Width and height from the text and the field in the font; recomputes the content key.
    virtual void measure();
    // The field shows the last `capacity` characters of the buffer.
    virtual Vtext* setFieldChars(Ref<StringBuffer> chars);
    // The field shows the decimal digits of n (non-negative), the lowest ones when it is short.
    virtual Vtext* setNumber(int32_t n);
    // A new empty field of n characters; the width grows by n digit widths until the next
    // measure.
    virtual Vtext* setFieldWidth(int32_t n);
    // Reads the text file "/" + name beside the program and wraps it to the current width;
    // nothing changes when the file cannot be opened.
    virtual void loadText(Ref<String> name);
    virtual Vtext* setFontAndText(Ref<Vfont> font, Ref<String> text);
    // Replaces the text (taking the default font when there is none yet) and measures it.
    virtual Vtext* setText(Ref<String> text);
    // Breaks the buffer's text into lines no wider than the current width, at the last space
    // before the overflow, and shows it. A word wider than the width stays on its own line.
    virtual Vtext* setWrappedText(Ref<StringBuffer> chars);
    virtual Vtext* setTextColor(uint32_t colour);

    Ref<String> getText() { return text; }
    Ref<Vfont> getFont() { return font; }
    uint32_t getTextColor() const { return textColor; }
    int32_t getContentKey() const { return contentKey; }
    // The field's characters in display order.
    int32_t getFieldLength() const { return fieldLength; }
    int32_t getFieldChar(int32_t i) const;

    // Largest text file loadText reads; the rest is ignored.
    static constexpr int32_t kMaxTextFile = 256 * 1024;

  private:
    void drawGlyph(int32_t c, const IntArray& buffer, int32_t bufferWidth, int32_t bufferHeight,
                   int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t penX, int64_t penY);

    Ref<Vfont> font;
    ByteArray fieldChars;  // last character first
    int32_t fieldLength = 0;
    int32_t fieldCapacity = 0;
    Ref<String> text;
    uint32_t textColor = 0;
    int32_t contentKey = 0;
};
