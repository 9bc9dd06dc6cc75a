// The font files "f10.bin", "f13.bin", "f16.bin": loading, every character drawn opaque and
// translucent at clipped and unclipped places, measuring, and text sprites wrapped and painted
// in the font.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "runtime/string.h"
#include "scene/viewport.h"
#include "text/font.h"
#include "text/text.h"

namespace {
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Every byte value once, line feeds and runs of spaces between words.
Ref<String> sampleText() {
    char chars[400];
    int32_t n = 0;
    for (int32_t c = 1; c < 256; ++c) {
        chars[n++] = char(c);
        if (c % 7 == 0) chars[n++] = ' ';
        if (c % 50 == 0) chars[n++] = '\n';
    }
    for (const char* word = "  Tee off  \n\n green"; *word; ++word) chars[n++] = *word;
    return make<String>(chars, 0, n);
}

void drawEveryCharacter(Vfont& font, const IntArray& buffer) {
    const Fixed places[][2] = {{0, 0},
                               {toFixed(kWidth - 3), toFixed(kHeight - 2)},
                               {toFixed(-5) + 0x123, toFixed(-7)},
                               {toFixed(20), toFixed(kHeight + 1)}};
    for (int32_t c = -128; c < 256; ++c) {
        for (const auto& at : places) {
            font.drawChar(c, buffer, kWidth, kHeight, 0, 0, kWidth, kHeight, at[0], at[1],
                          0xFFFFFFFF, kOne);
            font.drawChar(c, buffer, kWidth, kHeight, 5, 3, 40, 30, at[0], at[1], 0x80336699,
                          kOne / 3);
        }
        font.charWidth(c);
    }
    // A clip that reaches beyond the buffer is cut to it.
    font.drawChar('A', buffer, kWidth, kHeight, -10, -10, kWidth + 10, kHeight + 10, 0, 0,
                  0xFF00FF00, kOne);
}

// A text sprite in a small view, wrapped to several widths, laid out and painted the way the
// game's labels and menus are, and painted directly with a partial clip.
void layOut(const Ref<Vfont>& font, const Ref<String>& text, const IntArray& buffer) {
    Ref<Viewport> root = make<Viewport>();
    root->setSize(kWidth, kHeight);
    Ref<Vtext> sprite = make<Vtext>(text);
    sprite->setFontAndText(font, text);
    sprite->setFieldWidth(4)->setNumber(1234);
    root->addChild(sprite);
    const int32_t widths[] = {0, 1, 37, 232, 100000};
    for (int32_t width : widths) {
        sprite->setSize(width, 0);
        Ref<StringBuffer> chars = make<StringBuffer>();
        chars->append(text.get());
        sprite->setWrappedText(chars);
        sprite->setPositionFixed(toFixed(width & 7) - 0x2345, toFixed(-3 * (width & 3)));
        root->repaint();
        sprite->paint(buffer, kWidth, kHeight, 7, 9, 30, 12);
    }
    dismantle(root);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFile("font.bin", data, size);
    Ref<Vfont> font = make<Vfont>();
    font->load(lit("font.bin"));
    static const Ref<String> text = sampleText();
    font->stringWidth(text);
    font->getCellHeight();
    IntArray buffer = patternBuffer(kWidth, kHeight);
    drawEveryCharacter(*font, buffer);
    layOut(font, text, buffer);
    return 0;
}
