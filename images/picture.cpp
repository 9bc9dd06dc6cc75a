#include "images/picture.h"

int32_t Vpicture::draw(IntArray, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Fixed,
                       Fixed, Fixed, int32_t, Fixed) {
    return 0;
}

void Vpicture::drawShadow(IntArray, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, Fixed,
                          Fixed, Fixed, int32_t, Fixed) {}

bool Vpicture::hasPixels() const { return false; }
