// The render tests' pictures are all run-coded; under node there is no page to decode the
// compressed colour, so such a picture reads as broken.
#include "images/decoders.h"

bool decodeCompressedColour(const uint8_t*, int32_t, int32_t, int32_t, int32_t*, uint8_t*) {
    return false;
}
