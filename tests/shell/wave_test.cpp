// Wave files as the sound device gets them: real sounds are converted to the device's rate, and
// files no recording could be (absurd rates, sizes that overflow a conversion, no samples, a cut
// header) are refused, through the reader and through the window backend's playSound.
#include "shell/wave.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/stream.h"
#include "shell/sdl/sdl_display.h"
#include "tests/scratch_folder.h"

namespace {
constexpr int32_t kDeviceRate = 22050;

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

struct WaveSpec {
    uint32_t format = 1;  // PCM
    uint32_t channels = 1;
    uint32_t rate = kDeviceRate;
    uint32_t bits = 16;
    Bytes data;
    int64_t claimedData = -1;  // the data chunk's size field, when not data.size()
    bool dataFirst = false;
};

Bytes waveFile(const WaveSpec& w) {
    Bytes fmt, file;
    put16(fmt, w.format);
    put16(fmt, w.channels);
    put32(fmt, w.rate);
    put32(fmt, w.rate * w.channels * w.bits / 8);
    put16(fmt, w.channels * w.bits / 8);
    put16(fmt, w.bits);
    Bytes chunks;
    auto addFmt = [&] {
        putTag(chunks, "fmt ");
        put32(chunks, uint32_t(fmt.size()));
        chunks.insert(chunks.end(), fmt.begin(), fmt.end());
    };
    auto addData = [&] {
        putTag(chunks, "data");
        put32(chunks, uint32_t(w.claimedData >= 0 ? w.claimedData : int64_t(w.data.size())));
        chunks.insert(chunks.end(), w.data.begin(), w.data.end());
    };
    if (w.dataFirst) addData();
    addFmt();
    if (!w.dataFirst) addData();
    putTag(file, "RIFF");
    put32(file, uint32_t(4 + chunks.size()));
    putTag(file, "WAVE");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

Bytes samples16(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values) put16(b, uint16_t(v));
    return b;
}

std::vector<int16_t> convert(const Bytes& file) {
    std::vector<int16_t> out = {1, 2, 3};  // must be emptied on refusal
    if (!wave::convert(file.data(), file.size(), kDeviceRate, out)) {
        EXPECT_TRUE(out.empty());
    }
    return out;
}

// The bad sounds: each must be refused.
std::vector<std::pair<std::string, Bytes>> badSounds() {
    std::vector<std::pair<std::string, Bytes>> bad;
    WaveSpec w;
    w.rate = 1;
    w.data = Bytes(44 * 1024, 0x40);
    bad.push_back({"44 KB of 16-bit samples at 1 Hz", waveFile(w)});
    w.bits = 8;
    w.data = Bytes(1 << 20, 0x80);
    bad.push_back({"1 MB of 8-bit samples at 1 Hz", waveFile(w)});
    WaveSpec slow;
    slow.rate = wave::kLowestRate;
    slow.data = Bytes(1600 * 1024, 0);  // 5.5 times as many samples once converted
    bad.push_back({"over the converted length at 4 kHz", waveFile(slow)});
    WaveSpec fast;
    fast.rate = 384000;
    fast.data = samples16({1, 2, 3, 4});
    bad.push_back({"384 kHz", waveFile(fast)});
    WaveSpec empty;
    bad.push_back({"an empty data chunk", waveFile(empty)});
    WaveSpec cut;
    cut.data = samples16({100, 200});
    Bytes whole = waveFile(cut);
    bad.push_back({"cut at 44 bytes", Bytes(whole.begin(), whole.begin() + 44)});
    bad.push_back({"cut at 45 bytes", Bytes(whole.begin(), whole.begin() + 45)});
    bad.push_back({"cut inside the format", Bytes(whole.begin(), whole.begin() + 30)});
    WaveSpec odd = cut;
    odd.format = 3;
    bad.push_back({"floating-point samples", waveFile(odd)});
    odd = cut;
    odd.bits = 24;
    bad.push_back({"24-bit samples", waveFile(odd)});
    odd = cut;
    odd.channels = 0;
    bad.push_back({"no channels", waveFile(odd)});
    odd = cut;
    odd.dataFirst = true;
    bad.push_back({"samples before the format", waveFile(odd)});
    Bytes riff = whole;
    riff[3] = 'X';
    bad.push_back({"not RIFF", riff});
    bad.push_back({"nothing", Bytes()});
    // 54 bytes whose format chunk claims 4 GiB: a system player that trusts it reads far past
    // the file.
    Bytes huge = {'R', 'I',  'F',  'F',  46,   0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                  ' ', 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                  0,   0,    2,    0,    16,   0, 'd', 'a', 't', 'a',  10,   0,   0,   0};
    huge.resize(54, 0);
    bad.push_back({"a 54-byte file whose format chunk claims 4 GiB", huge});
    return bad;
}
}  // namespace

TEST(WaveFiles, RealSoundsAreConvertedToTheDeviceRate) {
    // The device's own format passes unchanged.
    WaveSpec same;
    same.data = samples16({0, 1000, -1000, 32767, -32768});
    EXPECT_EQ(convert(waveFile(same)), (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));

    // Half the rate: twice the samples, the new ones halfway between their neighbours.
    WaveSpec half;
    half.rate = kDeviceRate / 2;
    half.data = samples16({0, 1000, -1000});
    EXPECT_EQ(convert(waveFile(half)), (std::vector<int16_t>{0, 500, 1000, 0, -1000, -1000}));

    // 8-bit stereo at twice the rate: every other frame, the two channels averaged.
    WaveSpec stereo;
    stereo.rate = kDeviceRate * 2;
    stereo.channels = 2;
    stereo.bits = 8;
    stereo.data = {0x80, 0x80, 0xFF, 0x01, 0xC0, 0xC0, 0x00, 0x00};
    EXPECT_EQ(convert(waveFile(stereo)), (std::vector<int16_t>{0, 16384}));

    // A data chunk whose size runs past the file's end keeps the whole frames there are.
    WaveSpec cut = same;
    cut.claimedData = 1000;
    Bytes file = waveFile(cut);
    file.pop_back();
    EXPECT_EQ(convert(file), (std::vector<int16_t>{0, 1000, -1000, 32767}));
}

// The file a system player is handed is made from the accepted samples and reads back as them.
TEST(WaveFiles, TheFileForASystemPlayerHoldsTheAcceptedSamples) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7};
    const Bytes file = wave::waveFile(samples, wave::kDeviceRate);
    EXPECT_EQ(file.size(), 44 + 2 * samples.size());
    std::vector<int16_t> back;
    ASSERT_TRUE(wave::convert(file.data(), file.size(), wave::kDeviceRate, back));
    EXPECT_EQ(back, samples);
}

TEST(WaveFiles, FilesNoRecordingCouldBeAreRefused) {
    for (const auto& [what, file] : badSounds()) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(convert(file).empty());
    }
}

// The window backend's sound on a device that plays nothing: a bad file queues nothing and does
// no harm, a good one queues its converted samples.
TEST(WaveFiles, TheWindowBackendSkipsBadSoundsAndPlaysGoodOnes) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    std::filesystem::path folder = makeScratchFolder("greenhop-sounds");
    setBasePath((folder.string() + "/").c_str());
    {
        Ref<SdlDisplay> display = make<SdlDisplay>(false);
        display->openAudio();
        ASSERT_NE(display->queuedAudioBytes(), ~0u) << "no sound device: " << SDL_GetError();
        for (const auto& [what, file] : badSounds()) {
            SCOPED_TRACE(what);
            std::ofstream(folder / "music", std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
            display->playSound(lit("music"));
            EXPECT_EQ(display->queuedAudioBytes(), 0u);
        }
        WaveSpec good;
        good.rate = kDeviceRate / 2;
        good.data = Bytes(20000, 0x10);
        Bytes file = waveFile(good);
        std::ofstream(folder / "music", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        display->playSound(lit("music"));
        EXPECT_GT(display->queuedAudioBytes(), 0u);
    }
    setBasePath("");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::filesystem::remove_all(folder);
}
