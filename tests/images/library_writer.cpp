/*
 * Turns pictures into the bytes of an image library and puts them where a Vilib can load them.
 * Pixels become run-length codes or a libjpeg stream, LibraryWriter collects them as records of
 * variable-length fields followed by data, and bytes() joins the records behind the file's two
 * leading numbers. The result is then written to a folder owned by this process, which also
 * becomes the base path for loading. The first compressed record is special, because it alone
 * carries the header shared by the later ones.
 */
#include "tests/images/library_writer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "runtime/stream.h"

// Splits the value into groups of seven bits and writes the highest group first, with the top bit
// set on each byte except the last. 300 is 2 * 128 + 44 and becomes 0x82 0x2C. Zero still gives
// one byte, and 32 bits fit in the five groups.
void appendVarInt(Bytes& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

namespace {
// Keeps the upper five bits of each channel: 0xFF0000 becomes 0x7C00.
uint32_t to15(uint32_t rgb) {
    return (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31);
}
// Puts the five bits back at the top of each channel with zeros below, so 0x7C00 becomes 0xF80000,
// and converting that again changes nothing.
uint32_t from15(uint32_t v) {
    return (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3;
}
int32_t levelOf(uint32_t p) {
    return int32_t(p >> 29);
}

// Writes the waiting transparent pixels and leaves skip at 0. Runs of 1 to 15 take one byte, 135
// to 149; from 16 on, byte 134 is followed by five bits of length minus 16 and three bits of
// level. Skipping 20 before a level 3 pixel gives 134, 35 (4 << 3 | 3), and pendingLevel becomes
// -1 so that the caller writes no level code of its own.
void appendSkip(Bytes& out, int32_t& skip, int32_t& pendingLevel) {
    while (skip > 0) {
        if (skip >= 16) {
            int32_t n = skip > 47 ? 47 : skip;
            // A long skip can also carry the level of the next drawn pixel.
            int32_t l = pendingLevel >= 0 ? pendingLevel : 7;
            out.push_back(134);
            out.push_back(uint8_t((n - 16) << 3 | l));
            pendingLevel = -1;
            skip -= n;
        } else {
            int32_t n = skip > 15 ? 15 : skip;
            out.push_back(uint8_t(134 + n));
            skip -= n;
        }
    }
}
}  // namespace

Bytes encodeRunLength(const SourcePicture& picture) {
    Bytes out;
    uint32_t cache[106] = {};
    // The cache starts as zeros, which is also black, so a slot counts as a hit only once it has
    // been written.
    bool written[106] = {};
    int32_t write = 0;
    int32_t skip = 0;
    for (uint32_t p : picture.pixels) {
        int32_t level = levelOf(p);
        if (level == 0) {
            ++skip;
            continue;
        }
        // Level 7 needs no code; -1 says so to appendSkip and to the test below.
        int32_t pendingLevel = level == 7 ? -1 : level;
        appendSkip(out, skip, pendingLevel);
        // Levels 1 to 6 take bytes 128 to 133, just below the long-skip byte 134.
        if (pendingLevel >= 1) out.push_back(uint8_t(127 + pendingLevel));
        // Cutting to 15 bits before the lookup lets colours that differ only in their lowest three
        // bits share a cache entry.
        uint32_t colour = from15(to15(p & 0xFFFFFF));
        int32_t hit = -1;
        for (int32_t i = 0; i < 106 && hit < 0; ++i)
            if (written[i] && cache[i] == colour) hit = i;
        if (hit >= 0) {
            // The 106 entries take bytes 150 to 255.
            out.push_back(uint8_t(150 + hit));
        } else {
            uint32_t v = to15(colour);
            // The high byte of a 15-bit colour is at most 0x7F, so it cannot be mistaken for a
            // level, skip or cache code.
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
            cache[write] = colour;
            written[write] = true;
            write = write == 105 ? 0 : write + 1;
        }
    }
    // Transparent pixels after the last drawn one leave no code, because skips are written only
    // ahead of a drawn pixel.
    return out;
}

std::vector<uint32_t> expectedRunLengthPixels(const SourcePicture& picture) {
    std::vector<uint32_t> out;
    for (uint32_t p : picture.pixels) {
        int32_t level = levelOf(p);
        uint32_t colour = from15(to15(p & 0xFFFFFF));
        // Opaque pixels have the whole top byte set, partial ones only the three level bits: level
        // 4 gives 0x80 on top. A transparent pixel is 0 whatever colour its source had.
        out.push_back(level == 0   ? 0
                      : level == 7 ? 0xFF000000u | colour
                                   : uint32_t(level) << 29 | colour);
    }
    return out;
}

CompressedColour compressColour(int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and would overwrite quality and
    // sampling, so both are set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Full-resolution colour, so flat 8 x 8 blocks come back close to their colours.
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = rgb[size_t(y) * width + x];
            row[size_t(x) * 3] = uint8_t(p >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    CompressedColour out;
    // With libjpeg's standard tables and three components, the markers before the coded data take
    // 2 + 18 + 138 + 19 + 432 + 14 = 623 bytes: start, JFIF, two quantisation tables, frame, four
    // Huffman tables and scan.
    out.header.assign(buffer, buffer + 623);
    out.body.assign(buffer + 623, buffer + size);
    // jpeg_mem_dest lets libjpeg allocate the buffer, and the caller has to free it; destroying
    // the compressor does not.
    std::free(buffer);
    return out;
}

void LibraryWriter::addPicture(uint32_t type, int32_t width, int32_t height, int32_t anchorX,
                               int32_t anchorY, const Bytes& data) {
    Record r;
    appendVarInt(r.fields, type);
    appendVarInt(r.fields, uint32_t(width));
    appendVarInt(r.fields, uint32_t(height));
    // A negative anchor is stored as its 32-bit pattern and takes five bytes.
    appendVarInt(r.fields, uint32_t(anchorX));
    appendVarInt(r.fields, uint32_t(anchorY));
    appendVarInt(r.fields, uint32_t(data.size()));
    r.data = data;
    records_.push_back(r);
}

void LibraryWriter::addCompressed(int32_t width, int32_t height, int32_t anchorX, int32_t anchorY,
                                  const Bytes& header, const Bytes& compressed,
                                  const Bytes& alphaRuns) {
    Record r;
    bool first = !headerWritten_;
    appendVarInt(r.fields, 'j');
    appendVarInt(r.fields, uint32_t(width));
    appendVarInt(r.fields, uint32_t(height));
    appendVarInt(r.fields, uint32_t(anchorX));
    appendVarInt(r.fields, uint32_t(anchorY));
    // The stored length includes the shared header in the first record only, matching the data put
    // together below.
    appendVarInt(r.fields, uint32_t(compressed.size() + (first ? 623 : 0)));
    appendVarInt(r.fields, uint32_t(alphaRuns.size()));
    if (first) {
        r.data = header;
        // A shorter or longer header is padded with zeros or cut, so the length written above
        // stays true.
        r.data.resize(623);
        headerWritten_ = true;
    }
    r.data.insert(r.data.end(), compressed.begin(), compressed.end());
    r.data.insert(r.data.end(), alphaRuns.begin(), alphaRuns.end());
    if (compressed.size() > largestCompressed_) largestCompressed_ = uint32_t(compressed.size());
    records_.push_back(r);
}

Bytes LibraryWriter::bytes() const {
    Bytes out;
    appendVarInt(out, uint32_t(records_.size()));
    // One buffer of this size holds the header plus the largest compressed part. An override of 0
    // is possible, because only a negative sharedSize_ means unset.
    uint32_t shared = headerWritten_ ? 623 + largestCompressed_ : 0;
    appendVarInt(out, sharedSize_ >= 0 ? uint32_t(sharedSize_) : shared);
    for (const Record& r : records_) {
        out.insert(out.end(), r.fields.begin(), r.fields.end());
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}

namespace {
// One scratch folder per test process, removed when the process ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        path = (std::filesystem::temp_directory_path() /
                ("greenhop-images-" + std::to_string(getpid())))
                   .string();
        std::filesystem::create_directories(path);
        path += "/";
    }
    ~ScratchFolder() {
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

std::string scratchFolder() {
    static ScratchFolder folder;
    return folder.path;
}

std::string writeLibraryFile(const Bytes& bytes, const char* name) {
    std::string folder = scratchFolder();
    std::string path = folder + name + ".bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        // An empty vector may have a null data pointer, so the write is skipped; the file is still
        // created with length zero.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    setBasePath(folder.c_str());
    return path;
}

Ref<Vilib> loadLibrary(const Bytes& bytes) {
    // The default file name matches the name given to Vilib below, and each call overwrites the
    // previous fixture.
    writeLibraryFile(bytes);
    return make<Vilib>(nullptr, lit("fixture"), 0);
}
