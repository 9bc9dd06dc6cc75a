/*
 * Streams 32-bit pixels through libpng one row at a time, so a single packed row is the only pixel
 * copy made here. libpng reports an error by jumping back to the setjmp, which skips the rest of
 * the block and leaves ok false. Once the file is open, success and failure share the same
 * cleanup.
 */
#include "tools/png/png_file.h"

#include <png.h>

#include <cstdio>

bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              bool alpha) {
    if (width <= 0 || height <= 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::string row(size_t(width) * (alpha ? 4 : 3), '\0');
        for (int32_t y = 0; y < height; ++y) {
            unsigned char* out = reinterpret_cast<unsigned char*>(row.data());
            for (int32_t x = 0; x < width; ++x) {
                uint32_t p = pixels[size_t(y) * width + x];
                *out++ = (p >> 16) & 0xFF;
                *out++ = (p >> 8) & 0xFF;
                *out++ = p & 0xFF;
                // PNG stores alpha last, so 0x80112233 becomes the bytes 11 22 33 80.
                if (alpha) *out++ = p >> 24;
            }
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that it runs even when ok is false; buffered data may fail to reach
    // the disk only here.
    return std::fclose(file) == 0 && ok;
}
