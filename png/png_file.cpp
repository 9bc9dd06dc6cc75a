/*
 * Encodes pixel rows to PNG, on disk or in memory, and decodes PNG files into RGBA bytes. The
 * public functions check sizes, own the FILE or byte vector and build error texts, while writeRows
 * and readRows make the libpng calls in the order libpng requires. The writers differ in two
 * callables: one attaches the output, the other yields the bytes of row y. A libpng error records
 * its message, then jumps back to the setjmp in writeRows or readRows, which frees the libpng
 * structs and returns false. Buffers with destructors therefore belong to the callers, outside the
 * jumped-over frames.
 */
#include "png/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Closes the file on early returns. unique_ptr skips the deleter for null, so a failed fopen needs
// no special case.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Limit for reading, per side; at 4 bytes a pixel the largest picture takes 4096 * 4096 * 4 =
// 67,108,864 bytes.
constexpr int32_t kLargestSide = 4096;

// libpng requires that an error handler never returns, hence the jump. The message is copied
// first, and the error pointer is null for callers that want no text.
void onPngError(png_structp png, png_const_charp message) {
    if (auto* error = static_cast<std::string*>(png_get_error_ptr(png))) *error = message;
    png_longjmp(png, 1);
}

// Drops warnings; with a null handler libpng would print them to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// The first text entry with the key "anchor" wins; without one the result is empty.
std::string anchorText(png_structp png, png_infop info) {
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(texts[i].key, "anchor") == 0) return texts[i].text;
    }
    return "";
}

// The libpng calls proper, kept apart so that no object with a destructor is created between
// setjmp and the jump. `rowAt(y)` gives the bytes of row y in the file's layout.
// `startOutput(png)` says where the bytes go.
template <typename StartOutput, typename RowAt>
bool writeRows(StartOutput startOutput, std::string* error, int32_t width, int32_t height,
               bool alpha, const char* anchor, RowAt rowAt) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (error) *error = "out of memory";
        return false;
    }
    // setjmp returns 0 on the direct call; an error in a libpng call below returns here with 1, so
    // this branch is the cleanup for all of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    startOutput(png);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text;
    std::memset(&text, 0, sizeof text);
    // Set before png_write_info, which writes the chunk ahead of the pixels. A null or empty
    // anchor writes no chunk.
    if (anchor && anchor[0]) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("anchor");
        text.text = const_cast<char*>(anchor);
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, rowAt(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Sends the file into FILE* `file`.
auto toFile(FILE* file) {
    return [file](png_structp png) { png_init_io(png, file); };
}

void appendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Given a null flush function, libpng would use its stdio one, which takes the io pointer for a
// FILE*; here that pointer is a vector.
void flushNothing(png_structp) {}

// The rows of 0x??RRGGBB (or 0xAARRGGBB) words as the file lays them out, one row at a time.
auto wordRows(const uint32_t* pixels, int32_t width, bool alpha, std::vector<png_byte>& row) {
    // Sized once here, before writeRows calls setjmp. The lambda refers to the caller's vector and
    // refills it for each y, so the vector must outlive the lambda and a row is valid only until
    // the next call. With alpha, 0x80FF6600 becomes FF 66 00 80; without, FF 66 00.
    row.assign(size_t(width) * (alpha ? 4 : 3), 0);
    return [pixels, width, alpha, &row](int32_t y) {
        png_bytep out = row.data();
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * width + x];
            *out++ = png_byte(p >> 16);
            *out++ = png_byte(p >> 8);
            *out++ = png_byte(p);
            if (alpha) *out++ = png_byte(p >> 24);
        }
        return row.data();
    };
}

bool readRows(FILE* file, std::string* error, PngPixels* out, std::string* anchor) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // These transforms bring every colour type to 8-bit RGBA: palette, low-depth grey and
    // transparency chunks are expanded, 16-bit samples lose their low byte, grey becomes RGB, and
    // pictures without alpha get 0xFF.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Must follow the transforms: it makes png_get_rowbytes report the converted row, which the
    // check below compares with w * 4.
    png_read_update_info(png, info);
    int32_t w = int32_t(png_get_image_width(png, info));
    int32_t h = int32_t(png_get_image_height(png, info));
    bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // Interlaced files are refused because the loop below makes a single pass over the rows.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide || interlaced ||
        png_get_rowbytes(png, info) != size_t(w) * 4) {
        *error = "unsupported picture size or layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(size_t(w) * h * 4, 0);
    for (int32_t y = 0; y < h; ++y) png_read_row(png, &out->rgba[size_t(y) * w * 4], nullptr);
    // Reads the chunks after the pixels into info, so an anchor stored behind the image data is
    // found too.
    png_read_end(png, info);
    *anchor = anchorText(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              bool alpha) {
    if (width <= 0 || height <= 0) return false;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    // Allocated before the jump target so that an error jump leaves nothing to destroy.
    std::vector<png_byte> row;
    bool ok = writeRows(toFile(file.get()), nullptr, width, height, alpha, nullptr,
                        wordRows(pixels, width, alpha, row));
    // release() hands the file over so that it is closed once, and fclose stands first so that it
    // runs even when writing the rows failed.
    return std::fclose(file.release()) == 0 && ok;
}

bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, bool alpha,
               std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (width <= 0 || height <= 0) return false;
    std::vector<png_byte> row;
    auto toBytes = [&bytes](png_structp png) {
        png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    };
    if (writeRows(toBytes, nullptr, width, height, alpha, nullptr,
                  wordRows(pixels, width, alpha, row)))
        return true;
    // Removes what was appended before the error, so a failed call leaves the vector empty.
    bytes.clear();
    return false;
}

bool writePng(const std::string& path, const PngPixels& picture, std::string& error) {
    // The rows are read straight from rgba, so its size must match exactly: 2 x 3 pixels need 24
    // bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * picture.height * 4) {
        error = path + ": no picture to write";
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    auto rowAt = [&](int32_t y) {
        return const_cast<png_bytep>(&picture.rgba[size_t(y) * picture.width * 4]);
    };
    if (!writeRows(toFile(file.get()), &error, picture.width, picture.height, true,
                   picture.anchor.c_str(), rowAt)) {
        error = path + ": " + error;
        return false;
    }
    // Buffered data may reach the disk only on closing, so a write error can first show here.
    if (std::fclose(file.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool readPng(const std::string& path, PngPixels& picture, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::string anchor;
    // Size and pixels go directly into `picture`, so a failure midway may leave them changed; its
    // anchor is replaced only on success.
    if (!readRows(file.get(), &error, &picture, &anchor)) {
        error = path + ": " + error;
        return false;
    }
    picture.anchor = anchor;
    return true;
}
