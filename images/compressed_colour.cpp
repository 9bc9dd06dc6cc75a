// The compressed colour stream of 'j' pictures is a baseline JPEG; libjpeg decodes it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs size_t and FILE declared first
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "images/decoders.h"

namespace {
// libjpeg reports fatal errors by calling error_exit, which must not return: jump back out.
// No object with a destructor lives in the frames it jumps over.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveDecoder(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Damaged streams are concealed by the decoder; the warnings are not the player's business.
void keepQuiet(j_common_ptr) {}

bool readRows(jpeg_decompress_struct& info, int32_t width, int32_t height, int32_t* pixels,
              uint8_t* row) {
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width != JDIMENSION(width) || info.image_height != JDIMENSION(height))
        return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width != JDIMENSION(width) || info.output_height != JDIMENSION(height) ||
        info.output_components != 3)
        return false;
    while (info.output_scanline < info.output_height) {
        int64_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        int32_t* out = pixels + y * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* rgb = row + 3 * x;
            out[x] = int32_t(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
        }
    }
    return true;
}
// Runs the decode under the error trap. The decoder state lives in the caller's frame, so it is
// still valid after a jump back here.
struct Decoder {
    jpeg_decompress_struct info;
    ErrorTrap trap;
};

bool decodeTrapped(Decoder* d, const uint8_t* stream, int32_t length, int32_t width, int32_t height,
                   int32_t* pixels, uint8_t* row) {
    d->info.err = jpeg_std_error(&d->trap.manager);
    d->trap.manager.error_exit = leaveDecoder;
    d->trap.manager.output_message = keepQuiet;
    if (setjmp(d->trap.jump)) {
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    jpeg_create_decompress(&d->info);
    jpeg_mem_src(&d->info, stream, static_cast<unsigned long>(length));
    bool ok = readRows(d->info, width, height, pixels, row);
    jpeg_destroy_decompress(&d->info);
    return ok;
}
}  // namespace

bool decodeCompressedColour(const uint8_t* stream, int32_t length, int32_t width, int32_t height,
                            int32_t* pixels, uint8_t* row) {
    if (!stream || length <= 0 || width <= 0 || height <= 0) return false;
    Decoder d;
    std::memset(&d, 0, sizeof d);
    return decodeTrapped(&d, stream, length, width, height, pixels, row);
}
