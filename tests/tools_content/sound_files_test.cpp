// The five sound files: plain PCM wave files the platform can play, each the right kind of
// sound and short enough for its moment.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools_content/data_files.h"
#include "tools/sounds/sound_effects.h"
#include "tools/sounds/wave_file.h"

namespace {

// The top byte is widened to unsigned before its shift, because a value of 0x80 or more moved up
// 24 bits would not fit a signed int. There is no bounds check, so the caller must know that four
// bytes follow.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

struct Limits {
    const char* name;
    double shortest;
    double longest;
};

class SoundFiles : public ::testing::TestWithParam<Limits> {
  protected:
    // Loads the built file and turns its data into samples for the tests below. A file shorter
    // than the 44-byte header stops here, and the test body is then not run, so the tests can read
    // the header fields directly.
    void SetUp() override {
        bytes_ = readBytes(builtFile(GetParam().name));
        ASSERT_GE(bytes_.size(), 44u) << GetParam().name;
        for (size_t i = 44; i + 1 < bytes_.size(); i += 2) {
            // The cast to int16_t brings back the sign: the bytes FF FF read as 65535, become -1
            // and give -1/32768. Samples therefore lie from -1 up to just below 1.
            samples_.push_back(static_cast<int16_t>(le16(bytes_, i)) / 32768.0);
        }
    }
    // Largest absolute sample in [from, to). The end is clipped to the sample count, and an empty
    // range gives 0.
    double peak(size_t from, size_t to) const {
        double p = 0;
        for (size_t i = from; i < std::min(to, samples_.size()); ++i)
            p = std::max(p, std::fabs(samples_[i]));
        return p;
    }
    std::vector<uint8_t> bytes_;
    std::vector<double> samples_;
};

TEST_P(SoundFiles, AreMono16BitPcmAt22050Hz) {
    const std::vector<uint8_t>& b = bytes_;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF length leaves out its own first 8 bytes and the data length the whole header, so a
    // 1000-byte file holds 992 here and 956 at offset 40. Together they allow nothing after the
    // samples.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1u);      // PCM
    EXPECT_EQ(le16(b, 22), 1u);      // mono
    EXPECT_EQ(le32(b, 24), 22050u);  // sample rate
    EXPECT_EQ(le32(b, 28), 44100u);  // bytes a second
    EXPECT_EQ(le16(b, 32), 2u);      // block size
    EXPECT_EQ(le16(b, 34), 16u);     // bits a sample
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), b.size() - 44);
}

TEST_P(SoundFiles, LastAsLongAsTheirMomentAndEndWithoutAClick) {
    const double seconds = samples_.size() / 22050.0;
    EXPECT_GE(seconds, GetParam().shortest);
    EXPECT_LE(seconds, GetParam().longest);
    const double loudest = peak(0, samples_.size());
    EXPECT_GT(loudest, 0.5);
    // The limit is relative to the sound's own peak: a peak of 0.8 allows less than 0.04 at the
    // end.
    EXPECT_LT(peak(samples_.size() - 220, samples_.size()), loudest * 0.05);  // the last 10 ms
}

// Makes the sound again and compares it with the built file byte for byte, header included, so the
// generators must not depend on anything that changes between runs.
TEST_P(SoundFiles, AreMadeTheSameEveryTime) {
    EXPECT_EQ(encodeWaveFile(makeSound(GetParam().name)), bytes_);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFiles,
                         ::testing::Values(Limits{"hit", 0.05, 0.5}, Limits{"swing", 0.2, 1.0},
                                           Limits{"incup", 0.3, 1.5}, Limits{"water", 0.4, 2.0},
                                           Limits{"music", 3.0, 8.0}),
                         [](const ::testing::TestParamInfo<Limits>& info) {
                             // The name serves as file name, generator name and test name suffix,
                             // so it must be unique and hold only characters that GoogleTest
                             // accepts in a test name.
                             return std::string(info.param.name);
                         });

// Loudness of each 10 ms of a sound.
std::vector<double> envelope(const std::vector<float>& s) {
    // Each value is the root mean square of 220 samples, and a shorter rest is dropped: 500
    // samples give two values.
    std::vector<double> out;
    for (size_t i = 0; i + 220 <= s.size(); i += 220) {
        double e = 0;
        for (size_t j = i; j < i + 220; ++j) e += s[j] * s[j];
        out.push_back(std::sqrt(e / 220));
    }
    return out;
}

TEST(SoundCharacter, TheHitIsACrispClick) {
    const std::vector<double> e = envelope(makeHit());
    double first = 0, all = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        all += e[i] * e[i];
        // Squared loudness is proportional to energy, and four windows of 10 ms make up the 40 ms.
        // A silent sound gives 0/0, which fails the comparison too.
        if (i < 4) first += e[i] * e[i];
    }
    EXPECT_GT(first / all, 0.8);  // most of its energy within 40 ms
}

TEST(SoundCharacter, TheSwingSwellsTowardsItsEnd) {
    const std::vector<double> e = envelope(makeSwing());
    const size_t loudest = std::max_element(e.begin(), e.end()) - e.begin();
    // With 30 windows the loudest must have index 11 or higher.
    EXPECT_GT(loudest, e.size() / 3);
    EXPECT_LT(e.front(), e[loudest] * 0.2);
}

TEST(SoundCharacter, TheBallKnocksInTheCupSeveralTimes) {
    const std::vector<double> e = envelope(makeInCup());
    int knocks = 0;
    for (size_t i = 1; i < e.size(); ++i) {
        // A knock is a sudden rise: 0.10 to 0.20 counts, 0.10 to 0.15 does not. The floor of 0.05
        // ignores jumps between very quiet windows, such as 0.01 to 0.04.
        if (e[i] > 1.6 * e[i - 1] && e[i] > 0.05) ++knocks;
    }
    EXPECT_GE(knocks, 4);
}

TEST(SoundCharacter, UnknownNamesGiveNoSound) {
    EXPECT_TRUE(makeSound("hit.wav").empty());
    EXPECT_EQ(soundNames().size(), 5u);
}

}  // namespace
