// "music": a cheerful chiptune-like tune of four bars in C major (C, F, G, C) at 150 beats a
// minute, with a bouncing bass, off-beat chords, light drums and a final ringing chord.

#include <cmath>

#include "tools/sounds/sound_effects.h"
#include "tools/sounds/synth.h"
#include "tools/sounds/wave_file.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Half a beat: 60 / 150 / 2 = 0.2.
constexpr float kEighth = 0.2f;  // seconds at 150 beats a minute

struct Note {
    int start;   // in eighths
    int length;  // in eighths
    int midi;
};

// Note 69 is A at 440 Hz and twelve steps double the frequency, so 72 gives 440 * 2^(3/12), about
// 523 Hz.
float midiHz(int midi) {
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

struct Voice {
    float harmonicSlope;  // harmonic n has amplitude 1 / n^slope
    // Leaving out the even harmonics gives a hollow tone, like a square wave.
    bool oddOnly;
    float attack;
    float decay;  // seconds to fall to the sustain level
    float sustain;
    float release;
    float vibrato;  // relative depth
};

// Adds one band-limited additive tone under an attack/decay/sustain/release envelope.
void addTone(std::vector<float>& out, float start, float seconds, float hz, float amp,
             const Voice& v) {
    const int first = samplesFor(start);
    // The release comes on top of the note's length, so a tail may overlap the next note.
    const int length = samplesFor(seconds + v.release);
    // Harmonics stop at 9000 Hz, below half the sample rate (11025 Hz), because higher ones would
    // fold back as false tones. A 523 Hz note gets 17.
    const int harmonics = static_cast<int>(9000.0f / hz);
    float phase = 0;
    for (int i = 0; i < length && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // A linear rise to 1, then an exponential fall towards sustain: after v.decay seconds
        // about 37% of the drop remains.
        float env = t < v.attack
                        ? t / v.attack
                        : v.sustain + (1 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
        // The release scales whatever level the envelope has reached, so it starts without a jump
        // even in a short note.
        if (t > seconds) env *= std::max(0.0f, 1.0f - (t - seconds) / v.release);
        const float wobble = t > 0.12f ? v.vibrato * std::sin(kTwoPi * 5.5f * t) : 0.0f;
        phase += kTwoPi * hz * (1.0f + wobble) / kSampleRate;
        float s = 0;
        for (int n = 1; n <= harmonics; n += v.oddOnly ? 2 : 1) {
            // All harmonics are multiples of one running phase, so vibrato bends them together and
            // they stay in tune.
            s += std::sin(phase * n) / std::pow(static_cast<float>(n), v.harmonicSlope);
        }
        out[first + i] += amp * env * s;
    }
}

void addNotes(std::vector<float>& out, const std::vector<Note>& notes, float amp, const Voice& v) {
    for (const Note& n : notes) {
        // Notes are held for 92% of their length: one eighth sounds for 0.184 s, and the release
        // fills the small gap before the next.
        addTone(out, n.start * kEighth, n.length * kEighth * 0.92f, midiHz(n.midi), amp, v);
    }
}

void addKick(std::vector<float>& out, float start) {
    const int first = samplesFor(start);
    float phase = 0;
    for (int i = 0; i < samplesFor(0.15f) && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The pitch drops quickly from 140 Hz towards 50 Hz, which makes the thump.
        phase += kTwoPi * (50.0f + 90.0f * std::exp(-t / 0.03f)) / kSampleRate;
        out[first + i] += 0.55f * std::exp(-t / 0.05f) * std::sin(phase);
    }
}

void addHat(std::vector<float>& out, float start, float amp, Noise& noise) {
    // Each hat starts with a fresh filter, but the noise is the caller's and runs on, so no two
    // hats repeat the same samples by design of a restart.
    StateVariableFilter filter(1.0f);
    filter.setCutoff(7000);
    const int first = samplesFor(start);
    for (int i = 0; i < samplesFor(0.04f) && first + i < static_cast<int>(out.size()); ++i) {
        filter.process(noise.next());
        out[first + i] += amp * std::exp(-i / (0.012f * kSampleRate)) * filter.high();
    }
}

}  // namespace

std::vector<float> makeMusic() {
    const std::vector<Note> melody = {
        {0, 2, 72},  {2, 1, 76},  {3, 1, 79},  {4, 2, 84},  {6, 2, 79},                // C
        {8, 2, 81},  {10, 1, 77}, {11, 1, 81}, {12, 2, 84}, {14, 2, 81},               // F
        {16, 1, 79}, {17, 1, 81}, {18, 1, 83}, {19, 1, 86}, {20, 2, 83}, {22, 2, 79},  // G
        {24, 1, 84}, {25, 1, 83}, {26, 1, 84}, {27, 1, 79}, {28, 5, 84},               // C
    };
    const std::vector<Note> bass = {
        {0, 2, 48},  {2, 2, 55},  {4, 2, 48},  {6, 2, 55},  {8, 2, 41},
        {10, 2, 48}, {12, 2, 41}, {14, 2, 48}, {16, 2, 43}, {18, 2, 50},
        {20, 2, 43}, {22, 2, 50}, {24, 2, 48}, {26, 2, 43}, {28, 5, 36},
    };
    // One row per bar, in the same order as the melody.
    const int chords[4][3] = {{60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67}};
    std::vector<Note> comp;
    for (int bar = 0; bar < 4; ++bar) {
        // Odd eighths are the off-beats. The last bar stops after eighth 3, because the closing
        // chord enters on its eighth 4, which is 28 in the whole tune.
        for (int beat = 1; beat < (bar == 3 ? 4 : 8); beat += 2) {
            for (int tone : chords[bar]) comp.push_back({bar * 8 + beat, 1, tone});
        }
    }
    for (int tone : {60, 64, 67}) comp.push_back({28, 5, tone});

    // The last notes start at 5.6 s and end by 5.6 + 0.92 + 0.08 = 6.6 s, so they fit whole.
    std::vector<float> out(samplesFor(7.2f), 0.0f);
    const Voice lead = {1.1f, false, 0.008f, 0.12f, 0.55f, 0.08f, 0.004f};
    const Voice low = {2.0f, true, 0.005f, 0.15f, 0.6f, 0.05f, 0.0f};
    const Voice pluck = {1.0f, true, 0.004f, 0.06f, 0.25f, 0.05f, 0.0f};
    addNotes(out, melody, 0.30f, lead);
    addNotes(out, bass, 0.34f, low);
    addNotes(out, comp, 0.06f, pluck);
    Noise noise(0x4D555349);
    // The kick falls on every fourth eighth, and hats on the beat are louder than those between.
    // Drawing all hats from one generator makes their order part of the result.
    for (int e = 0; e < 28; ++e) {
        if (e % 4 == 0) addKick(out, e * kEighth);
        addHat(out, e * kEighth, e % 2 ? 0.045f : 0.07f, noise);
    }
    addKick(out, 28 * kEighth);
    // The parts are simply summed, so their amplitudes matter only relative to each other until
    // this sets the level.
    normalise(out, 0.8f);
    fadeOut(out, 0.6f);
    return out;
}
