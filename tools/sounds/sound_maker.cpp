// Makes one of the game's sound files.
//
//   sound_maker <name> <out file> [preview.png]
//
// name is one of hit, swing, incup, water, music; the file is a 16-bit mono PCM wave file at
// 22050 Hz. The same name always gives the same bytes.

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sounds/sound_effects.h"
#include "tools/sounds/sound_preview.h"
#include "tools/sounds/wave_file.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: sound_maker <hit|swing|incup|water|music> <out file> [preview.png]\n");
        return 2;
    }
    const std::vector<float> samples = makeSound(argv[1]);
    if (samples.empty()) {
        std::fprintf(stderr, "sound_maker: unknown sound %s\n", argv[1]);
        return 2;
    }
    const std::vector<uint8_t> bytes = encodeWaveFile(samples);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "sound_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4 && !renderSoundPreview(samples).writePng(argv[3])) {
        std::fprintf(stderr, "sound_maker: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("sound_maker: %s, %.2f s\n", argv[1],
                static_cast<double>(samples.size()) / kSampleRate);
    return 0;
}
