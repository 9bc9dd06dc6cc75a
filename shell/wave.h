// Wave files for the sound device: a RIFF WAVE file of PCM samples checked and converted to the
// device's one channel of signed 16-bit samples. Kept apart from SDL so that any backend and the
// fuzz target use the same checks. A file that is not a sound a real recording could be (a
// sample rate outside 4-192 kHz, no samples, a converted length beyond a few minutes) is
// refused, and the game plays on silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wave {

constexpr int32_t kMaxFileBytes = 16 << 20;
constexpr int32_t kLowestRate = 4000;
constexpr int32_t kHighestRate = 192000;
// The rate the game's sounds are played at.
constexpr int32_t kDeviceRate = 22050;
// 8 MiB of converted samples: over three minutes at the device's rate.
constexpr int64_t kMaxConvertedSamples = int64_t(4) << 20;

// Converts the wave file in `bytes` to mono 16-bit samples at `rate` (linear interpolation, the
// channels averaged). Accepts PCM of 8 (unsigned) or 16 (signed) bits and 1 to 8 channels; a
// data chunk cut short by the file's end gives the whole frames it holds. Returns false, with
// `samples` empty, for anything else.
bool convert(const uint8_t* bytes, size_t size, int32_t rate, std::vector<int16_t>& samples);

// A plain wave file of mono 16-bit `samples` at `rate`: what a system player is handed, made
// from samples convert accepted, never the file as it was found.
std::vector<uint8_t> waveFile(const std::vector<int16_t>& samples, int32_t rate);

}  // namespace wave
