#pragma once

#include <cstdint>
#include <vector>

// The one sound format the game hands to the platform: RIFF WAVE, PCM, 16-bit, mono.
constexpr int kSampleRate = 22050;

// Converts samples in -1..1 (values beyond are clipped) to a complete wave file.
std::vector<uint8_t> encodeWaveFile(const std::vector<float>& samples);
