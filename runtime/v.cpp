/*
 * Helpers for engine objects: angles are passed on to the fixed-point routine, number texts are
 * assembled in a StringBuffer, and debug values go to standard output, where a null text is left
 * out.
 */
#include "runtime/v.h"

#include <cstdio>

#include "runtime/fixed.h"

int32_t V::angleOf(int32_t x, int32_t y) {
    return fixedAngleOf(x, y);
}

Ref<String> V::fixedToString(int32_t value) {
    Ref<StringBuffer> buffer(new StringBuffer());
    buffer->append(lit(" "));
    // The shift rounds down: 49152 (1.5) gives 1, and -1 gives -1, not 0.
    buffer->append(value >> 15);
    return buffer->toString();
}

int32_t V::unsignedShiftRight(int32_t value, int32_t n) {
    n &= 0xFF;
    // Shifting a 32-bit value by 32 or more is undefined in C++, so those counts are answered
    // here.
    if (n >= 32) return 0;
    return int32_t(uint32_t(value) >> n);
}

void V::printValues(Ref<String> text, int32_t a, int32_t b) {
    if (text) std::fputs(text->text(), stdout);
    std::printf(" %d %d\n", a, b);
}

void V::printValue(Ref<String> text, int32_t a) {
    if (text) std::fputs(text->text(), stdout);
    std::printf(" %d\n", a);
}

void V::printLine(Ref<String> text) {
    if (text) {
        std::fputs(text->text(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}
