// Base of every engine class: six helper operations every engine object offers on itself.
#pragma once

#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

class V : public Object {
  public:
    // Angle of the direction (x, y) in the engine's angle units (0x8000 is one turn).
    virtual int32_t angleOf(int32_t x, int32_t y);
    // " " followed by the integer part of a Fixed value.
    virtual Ref<String> fixedToString(int32_t value);
    // Logical shift right; n is taken modulo 256 and 32 or more gives 0.
    virtual int32_t unsignedShiftRight(int32_t value, int32_t n);
    // Debug lines on standard output.
    virtual void printValues(Ref<String> text, int32_t a, int32_t b);
    virtual void printValue(Ref<String> text, int32_t a);
    virtual void printLine(Ref<String> text);
};
