/*
 * Draws a sound column by column, each column standing for kHop samples. The upper rows show the
 * lowest and highest sample of that stretch, the rows below the spectrum of the longer window that
 * starts there, so neighbouring windows overlap.
 */
#include "tools/sounds/sound_preview.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr int kWindow = 512;
constexpr int kHop = 96;
constexpr int kWaveHeight = 120;
// The DFT of real samples mirrors itself, so half the bins carry all that is drawn.
constexpr int kBins = kWindow / 2;

// Magnitudes of one Hann-windowed frame by a plain DFT (previews are small).
std::vector<float> spectrum(const std::vector<float>& samples, int start) {
    std::vector<float> frame(kWindow);
    for (int i = 0; i < kWindow; ++i) {
        const int at = start + i;
        // Windows near the end run past the last sample and are padded with silence.
        const float s = at < static_cast<int>(samples.size()) ? samples[at] : 0.0f;
        frame[i] = s * 0.5f * (1.0f - std::cos(6.2831853f * i / (kWindow - 1)));
    }
    std::vector<float> mags(kBins);
    for (int k = 0; k < kBins; ++k) {
        std::complex<float> sum = 0;
        for (int i = 0; i < kWindow; ++i) {
            sum += frame[i] * std::polar(1.0f, -6.2831853f * k * i / kWindow);
        }
        mags[k] = std::abs(sum);
    }
    return mags;
}

uint32_t heat(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const auto r = static_cast<uint32_t>(255 * std::min(1.0f, v * 1.8f));
    const auto g = static_cast<uint32_t>(255 * std::clamp(v * 1.8f - 0.6f, 0.0f, 1.0f));
    // Blue fades from 102 at v = 0 to none at 0.4, then returns above 0.8 to whiten the loudest
    // spots.
    const auto b = static_cast<uint32_t>(255 * std::clamp(0.4f - v, 0.0f, 0.4f) +
                                         255 * std::max(0.0f, v * 2 - 1.6f));
    return (r << 16) | (g << 8) | std::min(b, 255u);
}

}  // namespace

RgbImage renderSoundPreview(const std::vector<float>& samples) {
    // At least one column, even for an empty sound; a remainder shorter than kHop is not drawn.
    const int columns = std::max(1, static_cast<int>(samples.size()) / kHop);
    RgbImage image(columns, kWaveHeight + kBins, 0x101018);
    for (int x = 0; x < columns; ++x) {
        float lo = 0, hi = 0;
        for (int i = x * kHop; i < std::min((x + 1) * kHop, static_cast<int>(samples.size()));
             ++i) {
            lo = std::min(lo, samples[i]);
            hi = std::max(hi, samples[i]);
        }
        const int mid = kWaveHeight / 2;
        const int y0 = mid - static_cast<int>(hi * (mid - 2));
        const int y1 = mid - static_cast<int>(lo * (mid - 2));
        image.fillRect(x, y0, x + 1, y1 + 1, 0x70D070);
        image.set(x, mid, 0x406040);
        const std::vector<float> mags = spectrum(samples, x * kHop);
        for (int k = 0; k < kBins; ++k) {
            // The small offset keeps the logarithm finite: silence gives -120 dB, which heat
            // clamps to 0.
            const float db = 20.0f * std::log10(mags[k] + 1e-6f);
            // Bin 0 is the bottom row; -60 to +10 dB spans the colour scale.
            image.set(x, kWaveHeight + kBins - 1 - k, heat((db + 60.0f) / 70.0f));
        }
    }
    return image;
}
