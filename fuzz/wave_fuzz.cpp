// Wave files ("hit", "music" ...), through the reader that checks and converts them for the sound
// device: at the device's rate and at both ends of the rates it accepts. A file it accepts must
// give at least one sample and no more than the converted-length cap; one it refuses gives none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t rate : {22050, wave::kLowestRate, wave::kHighestRate}) {
        std::vector<int16_t> samples(3, 1);
        bool accepted = wave::convert(data, size, rate, samples);
        bool sized = accepted
                         ? !samples.empty() && int64_t(samples.size()) <= wave::kMaxConvertedSamples
                         : samples.empty();
        if (!sized) {
            std::fprintf(stderr, "wave_fuzz: %zu samples at %d Hz, accepted %d\n", samples.size(),
                         rate, accepted);
            std::abort();
        }
    }
    return 0;
}
