/*
 * Gives the fuzz targets their files, clock and pixel data. The first file written creates the
 * folder, sets it as the base path and registers its removal, so later writes only replace files
 * inside it. The library and font writers build byte vectors in memory from the same
 * variable-length numbers, and nothing reaches the disk until a target passes the result to
 * writeFuzzFile. Failures to create the folder or write a file abort the process.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/stream.h"

namespace {
std::string makeFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "greenhop-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string must be writable; the slash added below
    // lets file names be appended directly.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern + "/";
}

void removeFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error from an exit
    // handler.
    std::filesystem::remove_all(fuzzFolder(), ignored);
}
}  // namespace

const std::string& fuzzFolder() {
    // Never destroyed: the exit handler that removes the folder still needs its name.
    static const std::string& folder = *[] {
        auto* made = new std::string(makeFolder());
        setBasePath(made->c_str());
        std::atexit(removeFolder);
        return made;
    }();
    return folder;
}

void writeFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = fuzzFolder() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // Opening with "wb" truncates, so a shorter input leaves no tail of the previous one; an empty
    // input gives an empty file.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
}

void dismantle(const Ref<Vsprite>& root) {
    if (!root) return;
    for (Ref<Vsprite> child = root->getFirstChild(); child; child = child->nextSibling)
        dismantle(child);
    // Only after the loop, which still needs the sibling links.
    root->removeAllChildren();
}

namespace {
class InstantClock : public ClockSource {
  public:
    int32_t now() override { return now_; }
    void sleep(int32_t milliseconds) override {
        // A wait of zero or less still advances by 1, so a loop that waits for time to pass gets
        // on. The unsigned sum wraps where a signed one would overflow.
        now_ = int32_t(uint32_t(now_) + uint32_t(milliseconds > 0 ? milliseconds : 1));
    }

  private:
    int32_t now_ = 0;
};
}  // namespace

void useInstantClock() {
    static InstantClock clock;
    setClockSource(&clock);
}

// Seven bits per byte, with the high bit set on all but the last: 300 becomes 0x82 0x2C. Zero
// still takes one byte, and five groups are enough for 32 bits.
void appendVarInt(Bytes& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

namespace {
// Literal 15-bit colours, and a one-pixel skip for a transparent one.
Bytes runLengthCodes(const std::vector<uint32_t>& colours) {
    Bytes codes;
    for (uint32_t c : colours) {
        if (c == 0xFFFFFFFF) {
            codes.push_back(135);
            continue;
        }
        // Five bits per channel keep the high byte below 128, distinct from the skip code 135:
        // 0xFF8040 gives 0x7E 0x08.
        uint32_t v = ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
        codes.push_back(uint8_t(v >> 8));
        codes.push_back(uint8_t(v));
    }
    return codes;
}
}  // namespace

Bytes libraryFile(const std::vector<PictureSpec>& pictures) {
    Bytes out;
    appendVarInt(out, uint32_t(pictures.size()));
    appendVarInt(out, 0);
    for (const PictureSpec& p : pictures) {
        Bytes data = p.type == 'r' ? runLengthCodes(p.colours) : p.data;
        appendVarInt(out, p.type);
        appendVarInt(out, uint32_t(p.width));
        appendVarInt(out, uint32_t(p.height));
        appendVarInt(out, 0);
        appendVarInt(out, 0);
        // The coded size, not the pixel count: an 'r' pixel takes two bytes, a transparent one
        // takes one.
        appendVarInt(out, uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

PictureSpec texture(uint32_t colour) {
    PictureSpec p;
    p.width = 32;
    p.height = 32;
    // Squares of 4 x 4 pixels alternate; the mask drops bits shifted in from the neighbouring
    // channel, so 0x336699 halves to 0x19334C.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            p.colours.push_back(((x ^ y) & 4) ? colour : (colour >> 1) & 0x7F7F7F);
    return p;
}

Bytes fontFile(int32_t first, int32_t last, int32_t width, int32_t height) {
    Bytes glyph;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            int32_t coverage = frame ? 15 : (x == y ? 7 : 0);
            glyph.push_back(uint8_t(1 << 4 | coverage));  // runs of one pixel
        }
    }
    Bytes out;
    appendVarInt(out, uint32_t(width));   // space width
    appendVarInt(out, uint32_t(height));  // cell height
    appendVarInt(out, 0);
    appendVarInt(out, uint32_t(first));
    appendVarInt(out, uint32_t(last));
    for (int32_t c = first; c <= last; ++c) {
        appendVarInt(out, uint32_t(glyph.size()));
        appendVarInt(out, uint32_t(width));
    }
    // Must equal the bytes that follow: 5 x 9 glyphs for 32..126 make 45 * 95 = 4275.
    appendVarInt(out, uint32_t(glyph.size() * size_t(last - first + 1)));
    for (int32_t c = first; c <= last; ++c) out.insert(out.end(), glyph.begin(), glyph.end());
    return out;
}

IntArray patternBuffer(int32_t width, int32_t height) {
    IntArray buffer(width * height);
    // The odd multiplier, wrapping at 32 bits, gives every index a different value.
    for (int32_t i = 0; i < buffer.length(); ++i) buffer[i] = int32_t(uint32_t(i) * 0x9E3779B1u);
    return buffer;
}
