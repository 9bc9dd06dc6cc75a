/*
 * Turns the bytes of a sound file into mono 16-bit samples at a chosen rate, and writes such
 * samples back out as a minimal file. Reading walks the chunks until the sample data turns up; the
 * format found on the way fixes how each frame is decoded, and linear interpolation then makes the
 * new rate. Multi-byte fields go through the same little-endian helpers in both directions. No
 * state outlives a call.
 */
#include "shell/wave.h"

#include <algorithm>

namespace wave {

namespace {
// Built byte by byte, so neither the host's byte order nor an odd address matters. The caller must
// have checked the bounds.
uint32_t read16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t read32(const uint8_t* p) {
    return read16(p) | read16(p + 2) << 16;
}

struct Format {
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
    uint32_t frameBytes = 0;
};

// The "fmt " chunk of plain PCM, checked against what a real recording can be.
bool readFormat(const uint8_t* chunk, uint32_t size, Format& format) {
    // The size test comes first because the fields below reach up to byte 15 of the chunk.
    if (size < 16 || read16(chunk) != 1) return false;  // PCM only
    format.channels = read16(chunk + 2);
    format.rate = read32(chunk + 4);
    format.frameBytes = read16(chunk + 12);
    format.bits = read16(chunk + 14);
    return format.channels >= 1 && format.channels <= 8 &&
           (format.bits == 8 || format.bits == 16) && format.rate >= uint32_t(kLowestRate) &&
           format.rate <= uint32_t(kHighestRate) &&
           format.frameBytes == format.channels * format.bits / 8;
}

// One frame's channels averaged, as a signed 16-bit value.
int32_t frameValue(const uint8_t* frame, const Format& format) {
    int32_t sum = 0;
    for (uint32_t c = 0; c < format.channels; ++c) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        sum += format.bits == 8 ? (int32_t(frame[c]) - 128) * 256
                                : int32_t(int16_t(uint16_t(read16(frame + 2 * c))));
    }
    return sum / int32_t(format.channels);
}
}  // namespace

bool convert(const uint8_t* bytes, size_t size, int32_t rate, std::vector<int16_t>& samples) {
    // Emptied before any check and resized only after the last one, so every refusal leaves it
    // empty.
    samples.clear();
    if (!bytes || size < 12 || size > size_t(kMaxFileBytes) || rate < kLowestRate ||
        rate > kHighestRate)
        return false;
    if (read32(bytes) != read32(reinterpret_cast<const uint8_t*>("RIFF")) ||
        read32(bytes + 8) != read32(reinterpret_cast<const uint8_t*>("WAVE")))
        return false;

    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint64_t dataBytes = 0;
    // Chunks: four-character name, little-endian size, contents padded to an even length.
    for (uint64_t at = 12; at + 8 <= size && !data;) {
        const uint8_t* chunk = bytes + at;
        uint64_t chunkSize = read32(chunk + 4);
        uint64_t room = size - (at + 8);
        if (read32(chunk) == read32(reinterpret_cast<const uint8_t*>("fmt "))) {
            if (chunkSize > room || !readFormat(chunk + 8, uint32_t(chunkSize), format))
                return false;
            haveFormat = true;
        } else if (read32(chunk) == read32(reinterpret_cast<const uint8_t*>("data"))) {
            // The format must come before the data, since the frame size read from it divides the
            // data length below.
            if (!haveFormat) return false;
            data = chunk + 8;
            dataBytes = std::min(chunkSize, room);  // a file cut short keeps what it has
        }
        // An odd chunk has a pad byte: size 5 moves on by 8 + 5 + 1 = 14. In 64 bits a huge size
        // cannot wrap round; it just ends the loop.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    if (!data) return false;
    const uint64_t frames = dataBytes / format.frameBytes;
    if (frames == 0) return false;

    // Every size in 64 bits: frames < 2^24 and both rates < 2^18, so no product comes near 2^63.
    const uint64_t out = (frames * uint64_t(rate) + format.rate - 1) / format.rate;
    // The length is rounded up: 3 frames from 11025 to 22050 Hz give 6 samples.
    if (out == 0 || out > uint64_t(kMaxConvertedSamples)) return false;
    samples.resize(size_t(out));
    for (uint64_t i = 0; i < out; ++i) {
        uint64_t position = i * format.rate;  // in units of 1 / rate input frames
        uint64_t index = position / uint64_t(rate);
        int64_t fraction = int64_t(position % uint64_t(rate));
        // The last frame has no successor and is blended with itself. In that example sample 5
        // falls at index 2, halfway to a frame 3 that does not exist.
        uint64_t nextIndex = std::min(index + 1, frames - 1);
        int64_t a = frameValue(data + index * format.frameBytes, format);
        int64_t b = frameValue(data + nextIndex * format.frameBytes, format);
        samples[size_t(i)] = int16_t(a + (b - a) * fraction / rate);
    }
    return true;
}

std::vector<uint8_t> waveFile(const std::vector<int16_t>& samples, int32_t rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> file(44 + size_t(dataBytes));
    uint8_t* at = file.data();
    auto put = [&at](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) *at++ = uint8_t(value >> (8 * i));
    };
    auto tag = [&put](const char* four) { put(read32(reinterpret_cast<const uint8_t*>(four)), 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // one channel
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);  // bytes a second
    put(2, 2);                   // bytes a frame
    put(16, 2);                  // bits a sample
    tag("data");
    put(dataBytes, 4);
    for (int16_t sample : samples) put(uint16_t(sample), 2);
    return file;
}

}  // namespace wave
