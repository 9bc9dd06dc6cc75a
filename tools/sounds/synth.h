#pragma once

#include <cstdint>
#include <vector>

// Small building blocks for synthesising the game's sounds into float buffers at the game's
// sample rate. Everything is deterministic: noise comes from a seeded generator.

// White noise in -1..1 from a 32-bit xorshift generator.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float next();
    // Uniform in lo..hi.
    float range(float lo, float hi);

  private:
    uint32_t state_;
};

// Chamberlin state-variable filter; the cutoff may change every sample.
class StateVariableFilter {
  public:
    explicit StateVariableFilter(float q) : damping_(1.0f / q) {}
    void setCutoff(float hz);
    // Feeds one sample; the outputs of the three bands are then available.
    void process(float in);
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

  private:
    float damping_;
    float f_ = 0.1f;
    float low_ = 0;
    float band_ = 0;
    float high_ = 0;
};

// Adds a decaying sine: amp * exp(-t / decay) * sin(2 pi f t), from sample `start` on, for
// as long as it stays audible and fits in the buffer.
void addDampedSine(std::vector<float>& buffer, int start, float hz, float amp, float decay);

// Adds a sine whose frequency glides exponentially from hz0 to hz1 over its length, under
// an attack/decay envelope (a bubble or a drip).
void addChirp(std::vector<float>& buffer, int start, float seconds, float hz0, float hz1,
              float amp);

// Scales the buffer so that its largest magnitude becomes peak.
void normalise(std::vector<float>& buffer, float peak);

// Fades the last `seconds` of the buffer to silence, so that no sound ends with a click.
void fadeOut(std::vector<float>& buffer, float seconds);

int samplesFor(float seconds);
