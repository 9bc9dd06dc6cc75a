#include "images/decoders.h"

#include "images/blend.h"

namespace {
constexpr int32_t kCacheSize = 106;

// One cache of recently seen colours for every decode; it lives until the program ends.
int32_t* colourCache() {
    static IntArray cache;
    static int32_t spare[kCacheSize];  // when even 424 bytes cannot be had
    if (cache.empty()) cache = IntArray(kCacheSize);
    int32_t* words = cache.empty() ? spare : cache.data();
    for (int32_t i = 0; i < kCacheSize; ++i) words[i] = 0;
    return words;
}

// 15-bit rrrrrgggggbbbbb to 0xRRGGBB with each component's low 3 bits 0.
constexpr uint32_t expandColour(uint32_t v) {
    return ((v >> 10 & 31) << 19) | ((v >> 5 & 31) << 11) | ((v & 31) << 3);
}

// Walks the run-length codes and hands each drawn colour (with its level) and each skip to the
// sink, until the data ends or the sink is full.
template <class Sink>
void runCodes(const ByteArray& data, Sink& sink) {
    int32_t* cache = colourCache();
    int32_t write = 0;
    int32_t level = kOpaqueLevel;
    const uint8_t* bytes = data.data();
    const int32_t length = data.length();
    int32_t i = 0;
    while (i < length && !sink.full()) {
        int32_t code = bytes[i++];
        if (code < 128) {
            if (i >= length) return;
            uint32_t colour = expandColour(uint32_t(code) << 8 | bytes[i++]);
            cache[write] = int32_t(colour);
            write = write == kCacheSize - 1 ? 0 : write + 1;
            sink.pixel(colour, level);
            level = kOpaqueLevel;
        } else if (code <= 133) {
            level = code - 127;
        } else if (code == 134) {
            if (i >= length) return;
            int32_t l = bytes[i++];
            sink.skip((l >> 3) + 16);
            if ((l & 7) != 7) level = l & 7;
        } else if (code <= 149) {
            sink.skip(code - 134);
        } else {
            sink.pixel(uint32_t(cache[code - 150]), level);
            level = kOpaqueLevel;
        }
    }
}

class PixelSink {
  public:
    PixelSink(int32_t* pixels, int32_t count) : pixels_(pixels), count_(count) {}
    bool full() const { return position_ >= count_; }
    void pixel(uint32_t colour, int32_t level) {
        if (position_ < count_) pixels_[position_] = int32_t(colour | alphaBits(level));
        ++position_;
    }
    void skip(int32_t n) { position_ += n; }

  private:
    int32_t* pixels_;
    int32_t count_;
    int32_t position_ = 0;
};

// Follows the picture's own rows, so a skip over a row end lands where the full decoder puts it.
class BufferSink {
  public:
    BufferSink(int32_t width, int32_t height, uint32_t* buffer, int32_t bw, int32_t bh, int32_t x0,
               int32_t y0)
        : width_(width), height_(height), buffer_(buffer), bw_(bw), bh_(bh), x0_(x0), y0_(y0) {}
    bool full() const { return row_ >= height_; }
    void pixel(uint32_t colour, int32_t level) {
        // Level 0 is transparent, as it is for the same pixel decoded and drawn.
        if (level != 0 && !full()) {
            int64_t x = int64_t(x0_) + column_;
            int64_t y = int64_t(y0_) + row_;
            if (x >= 0 && x < bw_ && y >= 0 && y < bh_) {
                uint32_t& target = buffer_[y * bw_ + x];
                target = blendLevel(target, colour, level);
            }
        }
        skip(1);
    }
    void skip(int32_t n) {
        column_ += n;
        while (column_ >= width_ && row_ < height_) {
            column_ -= width_;
            ++row_;
        }
    }

  private:
    int32_t width_, height_;
    uint32_t* buffer_;
    int32_t bw_, bh_, x0_, y0_;
    int32_t column_ = 0;
    int32_t row_ = 0;
};
}  // namespace

void decodeRunLength(const ByteArray& data, int32_t* pixels, int32_t count) {
    PixelSink sink(pixels, count);
    runCodes(data, sink);
}

void decodeRunLengthDirect(const ByteArray& data, int32_t width, int32_t height,
                           const IntArray& buffer, int32_t bufferWidth, int32_t bufferHeight,
                           int32_t x0, int32_t y0) {
    if (width <= 0 || height <= 0 || bufferWidth <= 0 || bufferHeight <= 0) return;
    if (int64_t(bufferWidth) * bufferHeight > buffer.length()) return;
    BufferSink sink(width, height, reinterpret_cast<uint32_t*>(buffer.data()), bufferWidth,
                    bufferHeight, x0, y0);
    runCodes(data, sink);
}

void applyAlphaRuns(const uint8_t* runs, int32_t length, int32_t* pixels, int32_t count) {
    int32_t position = 0;
    for (int32_t i = 0; i < length && position < count; ++i) {
        int32_t run = runs[i] >> 3;
        if (run == 0) run = 32;
        int32_t level = runs[i] & 7;
        int32_t end = run < count - position ? position + run : count;
        for (; position < end; ++position) {
            uint32_t colour = uint32_t(pixels[position]) & kColourMask;
            pixels[position] = level == 0 ? 0 : int32_t(colour | alphaBits(level));
        }
    }
}
