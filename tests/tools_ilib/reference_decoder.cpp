/*
 * Turns the bytes of a picture library back into pixels, so tests can compare them with the source
 * art. loadLibrary must come first: it splits the file into records and sets up the buffer that
 * holds the shared JPEG header. Each record then goes to the run-length or the compressed decoder,
 * according to its type. Both give one word per pixel, with the alpha level in the top three bits
 * and the colour in the low 24. Decoding a compressed picture overwrites part of the shared
 * buffer, so the library is changed by it and one library cannot serve two such calls at once.
 */
#include "tests/tools_ilib/reference_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>

namespace ilibtest {
namespace {

// Reads forward through bytes it does not own, so the vector must outlive it. The position never
// passes the end.
class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    int byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }

    // Big-endian base 128; the high bit marks that another byte follows.
    int varInt() {
        // Each byte adds seven bits: 0x84 0x6F gives 4 * 128 + 111 = 623. If the input ends inside
        // a number the result is -1.
        int b = byte();
        if (b < 0) return -1;
        uint32_t v = uint32_t(b & 0x7F);
        while (b >= 128) {
            b = byte();
            if (b < 0) return -1;
            v = (v << 7) | uint32_t(b & 0x7F);
        }
        return int(v);
    }

    // Always leaves n bytes in out, padded with zeros when the input runs short, and returns false
    // in that case.
    bool fill(std::vector<uint8_t>& out, size_t n) {
        size_t take = std::min(n, bytes_.size() - pos_);
        out.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + take);
        out.resize(n, 0);
        pos_ += take;
        return take == n;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

int16_t asInt16(int v) {
    // Keeps the low 16 bits and reads them as signed: 65533 becomes -3.
    return int16_t(uint16_t(v));
}

uint32_t quarter(uint32_t p) {
    // The mask drops the bits that the shift moves in from the channel above, and any level bits.
    return (p >> 2) & 0x3F3F3F;
}
uint32_t half(uint32_t p) {
    return (p >> 1) & 0x7F7F7F;
}

// Mixes with shifts alone: levels up to 2 take a quarter of s, 3 and 4 a half, 5 and 6 three
// quarters. The largest sum in a channel is 63 + 127 + 63 = 253, so nothing carries into the next
// one.
uint32_t blend(uint32_t d, uint32_t s, int level) {
    if (level == 7) return s & 0xFFFFFF;
    if (level <= 2) return quarter(d) + half(d) + quarter(s);
    if (level <= 4) return half(d) + half(s);
    return quarter(d) + quarter(s) + half(s);
}

// Takes 15 bits, five for each channel, and moves them to the top of each byte. The low three bits
// stay 0, so the brightest white is 0xF8F8F8.
uint32_t expand15(int hi, int lo) {
    int v = (hi << 8) | lo;
    return uint32_t((v >> 10) & 31) << 19 | uint32_t((v >> 5) & 31) << 11 | uint32_t(v & 31) << 3;
}

// The manager must stay the first member, because onError turns a pointer to it back into a
// pointer to the Trap.
struct Trap {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void onError(j_common_ptr info) {
    // The library's own handler ends the process and this one may not return, so it jumps back to
    // the setjmp in jpegToPixels.
    longjmp(reinterpret_cast<Trap*>(info->err)->jump, 1);
}

// The caller supplies pixels for w * h words and row for w * 3 bytes. No object with a destructor
// may live in here, as the jump on an error would skip it.
bool jpegToPixels(jpeg_decompress_struct* info, Trap* trap, const uint8_t* stream, size_t size,
                  int w, int h, uint32_t* pixels, uint8_t* row) {
    info->err = jpeg_std_error(&trap->manager);
    trap->manager.error_exit = onError;
    // Has to come before the first library call that can fail, or onError would jump to a place
    // never set.
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(info);
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, stream, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // Must stand between reading the header, which sets a default, and the start of decompression,
    // which uses it.
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    // The pixel buffer was sized for w and h, so a stream of another size is refused before any
    // row is written.
    if (int(info->output_width) != w || int(info->output_height) != h) {
        jpeg_destroy_decompress(info);
        return false;
    }
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = row;
        jpeg_read_scanlines(info, &r, 1);
        for (int x = 0; x < w; ++x) {
            pixels[y * w + x] =
                uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return true;
}

}  // namespace

RefLibrary loadLibrary(const std::vector<uint8_t>& file) {
    RefLibrary lib;
    Reader in(file);
    lib.count = in.varInt();
    lib.sharedSize = in.varInt();
    if (lib.count < 0 || lib.sharedSize < 0) {
        lib.truncated = true;
        return lib;
    }
    for (int i = 0; i < lib.count; ++i) {
        RefPicture p;
        p.type = in.varInt() & 0xFF;
        p.width = asInt16(in.varInt());
        p.height = asInt16(in.varInt());
        p.anchorX = asInt16(in.varInt());
        p.anchorY = asInt16(in.varInt());
        int length = in.varInt();
        if (p.type == 'j') {
            int alpha = in.varInt();
            // Only the first compressed picture carries the 623 header bytes. Its stored length
            // includes them: 1000 would leave a body of 377.
            if (lib.sharedHeader.empty()) {
                lib.sharedHeader.assign(size_t(lib.sharedSize), 0);
                std::vector<uint8_t> head;
                lib.truncated |= !in.fill(head, 623);
                std::copy(head.begin(), head.end(), lib.sharedHeader.begin());
                length -= 623;
            }
            // The data holds the compressed body first and the alpha runs after it, and this
            // length marks where they meet.
            p.compressedLength = length;
            length += alpha;
        }
        // A record past the end of the input reads its length as -1, so this also ends the loop
        // when the count promises more records than there are.
        if (length < 0) {
            lib.truncated = true;
            return lib;
        }
        lib.truncated |= !in.fill(p.data, size_t(length));
        lib.pictures.push_back(std::move(p));
    }
    return lib;
}

std::vector<uint32_t> decodeRunLength(const std::vector<uint8_t>& data, int width, int height) {
    // Skipped pixels are never written, so they keep this 0 and read as transparent.
    std::vector<uint32_t> pixels(size_t(width) * height, 0);
    // A ring of the last 106 new colours, one for each byte value from 150 to 255.
    uint32_t cache[106] = {};
    int write = 0;
    // Top byte of the next pixel. Opaque is 0xFF, whose top three bits are 7; a partial level
    // fills only those bits, so level 3 gives 0x60. Each draw sets it back to opaque.
    uint32_t pending = 0xFF000000;
    size_t pos = 0;
    size_t i = 0;
    auto draw = [&](uint32_t colour) {
        if (pos < pixels.size()) pixels[pos] = colour | pending;
        ++pos;
        pending = 0xFF000000;
    };
    while (i < data.size()) {
        int b = data[i++];
        if (b < 128) {
            if (i >= data.size()) break;
            uint32_t colour = expand15(b, data[i++]);
            cache[write] = colour;
            write = write == 105 ? 0 : write + 1;
            draw(colour);
        } else if (b <= 133) {
            pending = uint32_t(b - 127) << 29;
        } else if (b == 134) {
            if (i >= data.size()) break;
            int l = data[i++];
            // Skips 16 to 47 pixels, and low bits other than 7 also give the level of the next
            // pixel. For 0x0B that is 17 pixels skipped, then level 3.
            pos += size_t((l >> 3) + 16);
            if ((l & 7) != 7) pending = uint32_t(l & 7) << 29;
        } else if (b <= 149) {
            pos += size_t(b - 134);
        } else {
            draw(cache[b - 150]);
        }
    }
    return pixels;
}

// Reads the same codes as decodeRunLength but draws onto an existing buffer at (x0, y0): skipped
// pixels keep the background and partial levels are blended with it.
void decodeRunLengthDirect(const std::vector<uint8_t>& data, int width, int height,
                           std::vector<uint32_t>& buffer, int bufferWidth, int x0, int y0,
                           bool wrapOnce) {
    uint32_t cache[106] = {};
    int write = 0;
    int level = 7;
    long target = long(x0) + long(bufferWidth) * y0;
    long end = target + long(bufferWidth) * height;
    // Pixels left in the current row; at 0 or below the target has to move on to the next one.
    int counter = width;
    auto advance = [&](int n) {
        target += n;
        counter -= n;
        // Decides what a skip over several rows does. With width 10, 4 pixels left and a skip of
        // 20, the loop moves down two rows and leaves 4, while a single wrap moves one row and
        // leaves the counter at -6.
        if (wrapOnce) {
            if (counter <= 0) {
                counter += width;
                target += bufferWidth - width;
            }
        } else {
            while (counter <= 0) {
                counter += width;
                target += bufferWidth - width;
            }
        }
    };
    auto draw = [&](uint32_t colour) {
        // A pixel outside the buffer is dropped, but the level is still reset and the position
        // still advances, so the rest stays in step.
        if (target >= 0 && target < end && target < long(buffer.size())) {
            buffer[target] = level == 7 ? colour : blend(buffer[target], colour, level);
        }
        level = 7;
        advance(1);
    };
    size_t i = 0;
    while (i < data.size()) {
        int b = data[i++];
        if (b < 128) {
            if (i >= data.size()) break;
            uint32_t colour = expand15(b, data[i++]);
            cache[write] = colour;
            write = write == 105 ? 0 : write + 1;
            draw(colour);
        } else if (b <= 133) {
            level = b - 127;
        } else if (b == 134) {
            if (i >= data.size()) break;
            int l = data[i++];
            if ((l & 7) != 7) level = l & 7;
            advance((l >> 3) + 16);
        } else if (b <= 149) {
            advance(b - 134);
        } else {
            draw(cache[b - 150]);
        }
    }
}

std::vector<uint32_t> applyAlphaRuns(const std::vector<uint8_t>& runs,
                                     std::vector<uint32_t> pixels) {
    size_t pos = 0;
    for (uint8_t b : runs) {
        size_t n = (b >> 3) == 0 ? 32 : size_t(b >> 3);
        for (size_t k = 0; k < n && pos < pixels.size(); ++k, ++pos) {
            if ((b & 7) == 0) {
                // Level 0 clears the colour as well, so whatever the JPEG held there does not
                // show.
                pixels[pos] = 0;
            } else {
                pixels[pos] = (pixels[pos] & 0xFFFFFF) | (uint32_t(b & 7) << 29);
            }
        }
        if (pos >= pixels.size()) break;
    }
    return pixels;
}

std::vector<uint32_t> decodeCompressed(RefLibrary& library, const RefPicture& p) {
    std::vector<uint32_t> pixels(size_t(p.width) * p.height, 0);
    size_t length = size_t(p.compressedLength);
    // The shared buffer must have room for the header and this body; an empty result tells the
    // caller that decoding failed.
    if (library.sharedHeader.size() < 623 + length) return {};
    // Placed directly behind the header, the body completes one continuous JPEG stream. Bytes left
    // from a longer picture lie beyond the size passed on.
    std::copy(p.data.begin(), p.data.begin() + length, library.sharedHeader.begin() + 623);
    // The shared header may still hold another picture's size, so height and width are set each
    // time, high byte first: 300 becomes 1, 44.
    library.sharedHeader[163] = uint8_t(p.height >> 8);
    library.sharedHeader[164] = uint8_t(p.height);
    library.sharedHeader[165] = uint8_t(p.width >> 8);
    library.sharedHeader[166] = uint8_t(p.width);
    jpeg_decompress_struct info;
    Trap trap;
    // Allocated here and not in jpegToPixels, so it is freed normally even when an error jumps out
    // of the JPEG library.
    std::vector<uint8_t> row(size_t(p.width) * 3);
    if (!jpegToPixels(&info, &trap, library.sharedHeader.data(), 623 + length, p.width, p.height,
                      pixels.data(), row.data())) {
        return {};
    }
    std::vector<uint8_t> runs(p.data.begin() + length, p.data.end());
    return applyAlphaRuns(runs, pixels);
}

}  // namespace ilibtest
