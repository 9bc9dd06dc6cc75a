// The compressed colour of 'j' pictures, decoded by the browser's own JPEG decoder. Decoding in
// a browser is asynchronous: the game waits for it (Asyncify) while the page keeps running.
#include <emscripten.h>

#include "images/decoders.h"

// Fills `pixels` with 0x00RRGGBB words; 1 on success, 0 when the browser cannot decode the
// stream or it is not width x height.
EM_ASYNC_JS(int32_t, pageDecodeJpeg,
            (const uint8_t* stream, int32_t length, int32_t width, int32_t height, int32_t* pixels),
            { return await greenhopPage.decodeJpeg(stream, length, width, height, pixels); });

bool decodeCompressedColour(const uint8_t* stream, int32_t length, int32_t width, int32_t height,
                            int32_t* pixels, uint8_t*) {
    if (!stream || length <= 0 || width <= 0 || height <= 0 || !pixels) return false;
    return pageDecodeJpeg(stream, length, width, height, pixels) != 0;
}
