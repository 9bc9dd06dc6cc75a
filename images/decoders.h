// The picture decoders: run-length codes into picture pixels or straight into a frame buffer,
// alpha runs, and the compressed colour stream. Every read of the encoded bytes and every write
// of pixels is bounded; a stream that runs past the last pixel stops there.
#pragma once

#include <cstdint>

#include "runtime/array.h"

// Run-length codes of a picture into its `count` pixel words (zero-filled by the caller).
void decodeRunLength(const ByteArray& data, int32_t* pixels, int32_t count);

// Run-length codes of a width x height picture straight into a frame buffer, its top-left pixel
// at (x0, y0); pixels falling outside the buffer are not written. Depth byte 0 everywhere drawn.
void decodeRunLengthDirect(const ByteArray& data, int32_t width, int32_t height,
                           const IntArray& buffer, int32_t bufferWidth, int32_t bufferHeight,
                           int32_t x0, int32_t y0);

// Alpha runs over `count` pixels from the first on: each byte B covers B >> 3 pixels (32 when
// that is 0); level B & 7 of 0 clears the pixels, any other sets their level and keeps the colour.
void applyAlphaRuns(const uint8_t* runs, int32_t length, int32_t* pixels, int32_t count);

// Decodes a complete compressed colour stream of exactly width x height into the colour bits of
// `pixels` (top byte 0). `row` holds width x 3 bytes of scratch. False when the stream is not
// one of that size or is broken beyond what the decoder can conceal.
bool decodeCompressedColour(const uint8_t* stream, int32_t length, int32_t width, int32_t height,
                            int32_t* pixels, uint8_t* row);
