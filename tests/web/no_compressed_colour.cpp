// Under node there is no page to decode compressed colour: such a picture reads as broken. The
// generated worlds' pictures are run-coded; the course files' compressed textures come out blank,
// in the render under test and in the reference alike.
#include "images/decoders.h"

bool decodeCompressedColour(const uint8_t*, int32_t, int32_t, int32_t, int32_t*, uint8_t*) {
    return false;
}
