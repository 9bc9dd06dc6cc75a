/*
 * Sources and filters that sound recipes mix together. The add functions sum into a caller's
 * buffer and clip to its bounds, so layers may overlap freely, and normalise then sets the final
 * level.
 */
#include "tools/sounds/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/sounds/wave_file.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

// A nonzero xorshift state never becomes zero, which is why the constructor replaces a zero seed.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::range(float lo, float hi) {
    return lo + (hi - lo) * (next() + 1.0f) * 0.5f;
}

void StateVariableFilter::setCutoff(float hz) {
    // The limit is 22050 / 6 = 3675 Hz, where f_ reaches 2 sin(pi / 6) = 1; higher requests act
    // like 3675, as the filter turns unstable when f_ grows too large.
    f_ = 2.0f * std::sin(3.14159265f * std::min(hz, kSampleRate / 6.0f) / kSampleRate);
}

void StateVariableFilter::process(float in) {
    low_ += f_ * band_;
    high_ = in - low_ - damping_ * band_;
    band_ += f_ * high_;
}

int samplesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

void addDampedSine(std::vector<float>& buffer, int start, float hz, float amp, float decay) {
    // After nine decay times the level is exp(-9), about 0.0001 of amp.
    const int length = samplesFor(decay * 9.0f);
    for (int i = 0; i < length && start + i < static_cast<int>(buffer.size()); ++i) {
        if (start + i < 0) continue;
        const float t = static_cast<float>(i) / kSampleRate;
        buffer[start + i] += amp * std::exp(-t / decay) * std::sin(kTwoPi * hz * t);
    }
}

void addChirp(std::vector<float>& buffer, int start, float seconds, float hz0, float hz1,
              float amp) {
    const int length = samplesFor(seconds);
    float phase = 0;
    for (int i = 0; i < length && start + i < static_cast<int>(buffer.size()); ++i) {
        const float u = static_cast<float>(i) / length;
        const float hz = hz0 * std::pow(hz1 / hz0, u);
        // Summing phase steps keeps the wave continuous while its frequency changes.
        phase += kTwoPi * hz / kSampleRate;
        const float envelope = std::min(u * 12.0f, 1.0f) * (1.0f - u) * (1.0f - u);
        if (start + i >= 0) buffer[start + i] += amp * envelope * std::sin(phase);
    }
}

void normalise(std::vector<float>& buffer, float peak) {
    float largest = 0;
    for (float s : buffer) largest = std::max(largest, std::fabs(s));
    // A silent buffer stays as it is, avoiding a division by zero.
    if (largest <= 0) return;
    for (float& s : buffer) s *= peak / largest;
}

void fadeOut(std::vector<float>& buffer, float seconds) {
    const int length = std::min(samplesFor(seconds), static_cast<int>(buffer.size()));
    // Counts back from the end, so the very last sample is multiplied by 0.
    for (int i = 0; i < length; ++i) {
        buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / length;
    }
}
