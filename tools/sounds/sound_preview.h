#pragma once

#include <vector>

#include "tools/courses/rgb_image.h"

// A picture of a sound for people to check: the waveform above a spectrogram (time across,
// 0..11 kHz up, brightness by loudness in decibels).
RgbImage renderSoundPreview(const std::vector<float>& samples);
