/*
 * Runs the subcommand named by the first argument. Commands enter a shared map through
 * CommandRegistration objects, which must be constructed before main looks the name up; an unknown
 * or missing name prints the usage. The remaining functions are helpers: writing pixels as PNG,
 * splitting a path and parsing a number.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <png.h>

#include "runtime/stream.h"
#include "tools/inspect/command.h"

namespace {
struct Command {
    const char* usage;
    CommandFunction run;
};

std::map<std::string, Command>& commands() {
    // Built on first use, so a registration that runs during static initialisation finds the map
    // ready.
    static std::map<std::string, Command> all;
    return all;
}

int usage() {
    std::fprintf(stderr, "usage: greenhop-data COMMAND ARGS...\n");
    for (const auto& [name, command] : commands())
        std::fprintf(stderr, "  greenhop-data %s %s\n", name.c_str(), command.usage);
    return 2;
}
}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run) {
    // The usage text is kept as a pointer and has to stay valid as long as the map is used; a
    // repeated name replaces the earlier command.
    commands()[name] = Command{usage, run};
}

bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              bool alpha) {
    if (width <= 0 || height <= 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back here, which skips the block and leaves ok false.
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
                if (alpha) *out++ = p >> 24;
            }
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed on failure too; it also reports errors from
    // flushing the last data.
    return std::fclose(file) == 0 && ok;
}

std::string useFolderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    // "data/a.bin" sets the base path to "data/" and returns "a.bin".
    std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    setBasePath(folder.c_str());
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

bool parseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character that is not part of the number, so "12x" fails here and
    // value stays as it was.
    if (*end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    auto it = commands().find(argv[1]);
    if (it == commands().end()) return usage();
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second.run(args);
}
