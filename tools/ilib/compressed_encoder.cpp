/*
 * Turns a picture into a fixed-layout JPEG header, the rest of that stream and a run list of alpha
 * levels, and decodes the colour part again for checking. encodeCompressed fills the colours under
 * transparent pixels, compresses in memory, and cuts the stream at the shared header size once the
 * markers are found where expected. decodeCompressedColours joins the two parts after writing the
 * size into its own copy of the header. libjpeg errors jump back into the run functions, which
 * return false.
 */
#include "tools/ilib/compressed_encoder.h"

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "tools/ilib/quantise.h"

namespace ilib {
namespace {

struct ErrorTrap {
    // Must stay the first member: onJpegError turns a pointer to it back into a pointer to the
    // whole trap.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, and its default ends the process. The jump lands in
// the setjmp of the run function still on the stack, with the message already saved for the
// caller.
void onJpegError(j_common_ptr info) {
    ErrorTrap* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    longjmp(trap->jump, 1);
}

// RGB of every pixel, where fully transparent pixels take the colour of the nearest visible one
// (breadth-first from the visible pixels), so block edges stay clean.
std::vector<uint8_t> filledColours(const RgbaImage& image) {
    int w = image.width;
    int h = image.height;
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 0);
    std::vector<char> known(size_t(w) * h, 0);
    std::deque<int> queue;
    for (int i = 0; i < w * h; ++i) {
        // Visibility goes by alpha level, not by raw alpha. With no visible pixel at all the queue
        // stays empty and the result is all zeros.
        if (alphaLevel(image.rgba[i * 4 + 3]) == 0) continue;
        std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
        known[i] = 1;
        queue.push_back(i);
    }
    while (!queue.empty()) {
        int i = queue.front();
        queue.pop_front();
        int x = i % w;
        int y = i / w;
        const int dx[4] = {1, -1, 0, 0};
        const int dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d];
            int ny = y + dy[d];
            // Testing x and y rather than the index keeps a colour from wrapping from the end of
            // one row to the start of the next.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            int j = ny * w + nx;
            if (known[j]) continue;
            // Marked when queued, not when taken out, so each pixel enters the queue once.
            known[j] = 1;
            std::memcpy(&rgb[j * 3], &rgb[i * 3], 3);
            queue.push_back(j);
        }
    }
    return rgb;
}

struct MemoryStream {
    // Null makes libjpeg allocate the buffer; releasing it is left to the caller, here
    // compressRgb.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// The libjpeg calls proper, kept apart so that no object with a destructor lives across setjmp.
bool runCompress(jpeg_compress_struct* info, ErrorTrap* trap, const uint8_t* rgb, int w, int h,
                 MemoryStream* out) {
    info->err = jpeg_std_error(&trap->manager);
    trap->manager.error_exit = onJpegError;
    if (setjmp(trap->jump)) {
        jpeg_destroy_compress(info);
        return false;
    }
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &out->buffer, &out->size);
    info->image_width = JDIMENSION(w);
    info->image_height = JDIMENSION(h);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // Needs the input colour space set above, and must come before quality and sampling, whose
    // values it would overwrite.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, kCompressedQuality, TRUE);
    info->optimize_coding = FALSE;  // the standard Huffman tables, identical for every picture
    for (int c = 0; c < 3; ++c) {   // full-resolution colour: small pictures with sharp edges
        info->comp_info[c].h_samp_factor = 1;
        info->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info->next_scanline) * w * 3);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
    return true;
}

bool runDecompress(jpeg_decompress_struct* info, ErrorTrap* trap, const uint8_t* stream,
                   size_t size, int w, int h, uint8_t* rgb) {
    info->err = jpeg_std_error(&trap->manager);
    trap->manager.error_exit = onJpegError;
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, stream, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // Reading the header sets a default output colour space, so this choice has to follow it.
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    // The output must match the caller's buffer of w * h * 3 bytes before a row is written. On a
    // mismatch finishing is skipped as well, since libjpeg treats finishing with rows unread as an
    // error.
    bool fits = int(info->output_width) == w && int(info->output_height) == h &&
                info->output_components == 3;
    while (fits && info->output_scanline < info->output_height) {
        JSAMPROW row = rgb + size_t(info->output_scanline) * w * 3;
        jpeg_read_scanlines(info, &row, 1);
    }
    if (fits) jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return fits;
}

bool compressRgb(const std::vector<uint8_t>& rgb, int w, int h, std::vector<uint8_t>& stream,
                 std::string& error) {
    jpeg_compress_struct info;
    ErrorTrap trap;
    MemoryStream out;
    bool ok = runCompress(&info, &trap, rgb.data(), w, h, &out);
    if (ok) {
        stream.assign(out.buffer, out.buffer + out.size);
    } else {
        error = trap.message;
    }
    std::free(out.buffer);
    return ok;
}

// The stream must start with the layout whose picture size sits at bytes 163..166 and whose
// start-of-scan segment ends at byte 623.
bool hasSharedLayout(const std::vector<uint8_t>& s) {
    // The marker FF C0 at 158 is followed by two length bytes and one precision byte, which puts
    // the height at 163. FF DA at 609 has a length of 12 counted from 611, so its segment ends
    // just before 623. Asking for more than 623 bytes means the body is not empty.
    return s.size() > kSharedHeaderSize && s[0] == 0xFF && s[1] == 0xD8 && s[158] == 0xFF &&
           s[159] == 0xC0 && s[609] == 0xFF && s[610] == 0xDA && s[611] == 0 && s[612] == 12;
}

}  // namespace

std::vector<uint8_t> encodeAlphaRuns(const LevelImage& levels) {
    std::vector<uint8_t> out;
    size_t count = levels.pixels.size();
    size_t i = 0;
    while (i < count) {
        int level = levelOf(levels.pixels[i]);
        size_t run = 1;
        while (run < 32 && i + run < count && levelOf(levels.pixels[i + run]) == level) ++run;
        // Five bits hold 1 to 31, so a run of 32 is stored as 0. Forty pixels of level 7 become
        // 0x07 (32 pixels) and 0x47 (8 pixels). Runs carry on across row ends.
        out.push_back(uint8_t(((run == 32 ? 0 : run) << 3) | level));
        i += run;
    }
    return out;
}

CompressedPicture encodeCompressed(const RgbaImage& image, std::string& error) {
    std::vector<uint8_t> stream;
    if (!compressRgb(filledColours(image), image.width, image.height, stream, error)) return {};
    if (!hasSharedLayout(stream)) {
        error = "the compressed stream does not have the shared header layout";
        return {};
    }
    CompressedPicture out;
    out.header.assign(stream.begin(), stream.begin() + kSharedHeaderSize);
    out.body.assign(stream.begin() + kSharedHeaderSize, stream.end());
    out.alphaRuns = encodeAlphaRuns(quantiseLevels(image));
    return out;
}

bool sameSharedHeader(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != kSharedHeaderSize || b.size() != kSharedHeaderSize) return false;
    for (size_t i = 0; i < kSharedHeaderSize; ++i) {
        bool sizeByte = i >= kHeaderHeightOffset && i < kHeaderHeightOffset + 4;
        if (!sizeByte && a[i] != b[i]) return false;
    }
    return true;
}

std::vector<uint8_t> decodeCompressedColours(std::vector<uint8_t> header,
                                             const std::vector<uint8_t>& body, int width,
                                             int height) {
    if (header.size() != kSharedHeaderSize) return {};
    // High byte first: a height of 300 is stored as 1 and 44.
    header[kHeaderHeightOffset] = uint8_t(height >> 8);
    header[kHeaderHeightOffset + 1] = uint8_t(height);
    header[kHeaderHeightOffset + 2] = uint8_t(width >> 8);
    header[kHeaderHeightOffset + 3] = uint8_t(width);
    std::vector<uint8_t> stream = header;
    stream.insert(stream.end(), body.begin(), body.end());

    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    jpeg_decompress_struct info;
    ErrorTrap trap;
    if (!runDecompress(&info, &trap, stream.data(), stream.size(), width, height, rgb.data())) {
        return {};
    }
    return rgb;
}

}  // namespace ilib
