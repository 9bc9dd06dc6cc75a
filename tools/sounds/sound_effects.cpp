#include "tools/sounds/sound_effects.h"

#include <algorithm>
#include <cmath>

#include "tools/sounds/synth.h"
#include "tools/sounds/wave_file.h"

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {"hit", "swing", "incup", "water", "music"};
    return names;
}

std::vector<float> makeSound(const std::string& name) {
    if (name == "hit") return makeHit();
    if (name == "swing") return makeSwing();
    if (name == "incup") return makeInCup();
    if (name == "water") return makeWater();
    if (name == "music") return makeMusic();
    return {};
}

// A crisp click: a few milliseconds of bright noise for the contact, the ringing of the club
// head at a few high partials, and a short low knock of the ball.
std::vector<float> makeHit() {
    std::vector<float> out(samplesFor(0.22f), 0.0f);
    Noise noise(0x48495421);
    StateVariableFilter bright(0.8f);
    bright.setCutoff(3500);
    const int contact = samplesFor(0.004f);
    for (int i = 0; i < contact; ++i) {
        bright.process(noise.next());
        out[i] += 0.9f * bright.high() * (1.0f - static_cast<float>(i) / contact);
    }
    addDampedSine(out, 0, 2350, 0.55f, 0.012f);
    addDampedSine(out, 0, 3900, 0.35f, 0.008f);
    addDampedSine(out, 0, 6100, 0.20f, 0.005f);
    addDampedSine(out, 0, 720, 0.45f, 0.018f);
    addDampedSine(out, 0, 240, 0.25f, 0.025f);
    normalise(out, 0.9f);
    fadeOut(out, 0.03f);
    return out;
}

// A whoosh: band-passed noise whose pitch and loudness rise as the club comes down and
// fall away after it has passed.
std::vector<float> makeSwing() {
    std::vector<float> out(samplesFor(0.55f), 0.0f);
    Noise noise(0x53574E47);
    StateVariableFilter filter(2.5f);
    const float peak = 0.62f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = static_cast<float>(i) / out.size();
        const float toPeak = u < peak ? u / peak : (1.0f - u) / (1.0f - peak);
        const float loud = u < peak ? std::pow(toPeak, 2.2f) : std::pow(toPeak, 1.4f);
        filter.setCutoff(300.0f + 2300.0f * toPeak * toPeak);
        filter.process(noise.next());
        out[i] = loud * filter.band();
    }
    normalise(out, 0.75f);
    fadeOut(out, 0.05f);
    return out;
}

namespace {

// One knock of the ball against the plastic cup: a hollow body tone and a click.
void addCupKnock(std::vector<float>& out, int at, float amp, Noise& noise) {
    addDampedSine(out, at, 980 * noise.range(0.97f, 1.03f), 0.6f * amp, 0.020f);
    addDampedSine(out, at, 2240 * noise.range(0.97f, 1.03f), 0.35f * amp, 0.012f);
    addDampedSine(out, at, 4100, 0.18f * amp, 0.006f);
    for (int i = 0; i < samplesFor(0.002f) && at + i < static_cast<int>(out.size()); ++i) {
        out[at + i] += 0.3f * amp * noise.next();
    }
}

}  // namespace

// The ball drops onto the rim, falls in and bounces on the bottom of the cup, each bounce
// lower and quicker than the one before, and settles with a soft roll.
std::vector<float> makeInCup() {
    std::vector<float> out(samplesFor(0.9f), 0.0f);
    Noise noise(0x43555021);
    addCupKnock(out, 0, 0.7f, noise);  // the rim
    float t = 0.09f;
    float gap = 0.13f;
    float amp = 1.0f;
    while (t < 0.62f && amp > 0.05f) {
        addCupKnock(out, samplesFor(t), amp, noise);
        t += gap;
        gap *= 0.72f;
        amp *= 0.74f;
    }
    StateVariableFilter roll(2.0f);
    roll.setCutoff(700);
    for (int i = samplesFor(t); i < static_cast<int>(out.size()); ++i) {
        roll.process(noise.next());
        const float u = static_cast<float>(i - samplesFor(t)) / (out.size() - samplesFor(t));
        out[i] += 0.08f * (1.0f - u) * roll.band();
    }
    normalise(out, 0.85f);
    fadeOut(out, 0.08f);
    return out;
}

// A splash: a burst of noise that darkens as it dies, the deep plunk of the ball going in,
// then a few small bubbles rising.
std::vector<float> makeWater() {
    std::vector<float> out(samplesFor(1.2f), 0.0f);
    Noise noise(0x57415452);
    StateVariableFilter filter(0.9f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float attack = std::min(t / 0.006f, 1.0f);
        filter.setCutoff(700.0f + 5200.0f * std::exp(-t / 0.12f));
        filter.process(noise.next());
        out[i] = 0.8f * attack * std::exp(-t / 0.22f) * filter.low();
    }
    addChirp(out, samplesFor(0.01f), 0.16f, 260, 620, 0.9f);
    for (int b = 0; b < 9; ++b) {
        // One draw per statement: the order of the draws must not depend on the compiler.
        const float at = noise.range(0.12f, 0.95f);
        const float hz = noise.range(550, 1400);
        const float seconds = noise.range(0.03f, 0.06f);
        const float amp = noise.range(0.10f, 0.25f) * (1.1f - at);
        addChirp(out, samplesFor(at), seconds, hz, hz * 1.9f, amp);
    }
    normalise(out, 0.85f);
    fadeOut(out, 0.15f);
    return out;
}
