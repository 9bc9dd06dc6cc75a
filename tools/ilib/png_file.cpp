#include "tools/ilib/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace ilib {
namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

std::optional<Anchor> parseAnchor(png_structp png, png_infop info) {
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(texts[i].key, "anchor") != 0) continue;
        Anchor a;
        if (std::sscanf(texts[i].text, "%d %d", &a.x, &a.y) == 2) return a;
    }
    return std::nullopt;
}

void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The libpng calls proper, kept apart so that no object with a destructor lives across setjmp.
bool readRows(FILE* file, std::string* error, PngPicture* out) {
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    int w = int(png_get_image_width(png, info));
    int h = int(png_get_image_height(png, info));
    bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || interlaced ||
        png_get_rowbytes(png, info) != size_t(w) * 4) {
        *error = "unsupported picture size or layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out->image = RgbaImage(w, h);
    for (int y = 0; y < h; ++y) png_read_row(png, out->image.at(0, y), nullptr);
    png_read_end(png, info);
    out->anchor = parseAnchor(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool writeRows(FILE* file, std::string* error, const RgbaImage* image, const char* anchorText) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_text text;
    std::memset(&text, 0, sizeof text);
    if (anchorText[0] != '\0') {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("anchor");
        text.text = const_cast<char*>(anchorText);
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < image->height; ++y) {
        png_write_row(png, const_cast<png_bytep>(image->at(0, y)));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<PngPicture> readPng(const std::string& path, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    PngPicture picture;
    if (!readRows(file.get(), &error, &picture)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return picture;
}

bool writePng(const std::string& path, const RgbaImage& image, std::optional<Anchor> anchor,
              std::string& error) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    char anchorText[32] = "";
    if (anchor) std::snprintf(anchorText, sizeof anchorText, "%d %d", anchor->x, anchor->y);
    if (!writeRows(file.get(), &error, &image, anchorText)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace ilib
