// Decodes every compressed picture of an image library with the build's own decoder, so the
// Windows build (the Windows Imaging Component) can be held against the Linux one (libjpeg):
//   picture_dump FOLDER OUT            FOLDER holds golf.bin; OUT gets the decoded pictures
//   picture_dump compare A B LEVELS    0 when both hold the same pictures, alpha equal and
//                                      every colour channel within LEVELS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "images/ilib.h"
#include "runtime/stream.h"

namespace {
// One record of the dump file: index, width and height as 32-bit numbers, then width * height
// pixels of four bytes. Records follow each other with no count in front.
struct Dumped {
    int32_t index = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Fails when no compressed picture was found, so a run that decoded nothing cannot pass for a good
// one.
int dump(const char* folder, const char* out) {
    std::string base(folder);
    // An empty folder stays empty, because a lone '/' would mean the root directory.
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    setBasePath(base.c_str());
    Ref<Vilib> library = make<Vilib>(nullptr, lit("golf"), 0);
    FILE* file = std::fopen(out, "wb");
    if (!file) return 1;
    int written = 0;
    for (int32_t n = 0; n < library->pictureCount(); ++n) {
        // Skipped pictures still use up their number, so the stored indices may have gaps but stay
        // those of the library.
        if (library->getImage(n)->type != Vpicture::kCompressed) continue;
        Ref<Vpicture> p = library->getPixels(n);
        int32_t head[3] = {n, p->width, p->height};
        // Numbers and pixels are written in the machine's own byte order; both dumps must come
        // from machines that share it.
        std::fwrite(head, sizeof head, 1, file);
        std::fwrite(p->pixels.data(), 4, size_t(p->pixels.length()), file);
        ++written;
    }
    std::fclose(file);
    std::printf("%d compressed pictures\n", written);
    return written > 0 ? 0 : 1;
}

// A file that cannot be opened gives no pictures. A record cut short ends the reading and is
// dropped, while the ones before it stay, so comparing it with a whole dump fails on the count.
std::vector<Dumped> load(const char* path) {
    std::vector<Dumped> pictures;
    FILE* file = std::fopen(path, "rb");
    if (!file) return pictures;
    Dumped d;
    int32_t head[3];
    while (std::fread(head, sizeof head, 1, file) == 1) {
        d.index = head[0];
        d.width = head[1];
        d.height = head[2];
        // Checked before the resize, so a damaged header can ask for at most 4096 * 4096 pixels,
        // which is 64 MiB.
        if (d.width <= 0 || d.height <= 0 || d.width > 4096 || d.height > 4096) break;
        d.pixels.resize(size_t(d.width) * d.height);
        if (std::fread(d.pixels.data(), 4, d.pixels.size(), file) != d.pixels.size()) break;
        pictures.push_back(d);
    }
    std::fclose(file);
    return pictures;
}

// Pictures are paired by their position in the files, and the first difference ends the comparison
// with 1. Two empty dumps have equal counts, so emptiness is tested on its own.
int compare(const char* a, const char* b, int levels) {
    std::vector<Dumped> first = load(a), second = load(b);
    if (first.empty() || first.size() != second.size()) {
        std::printf("%zu and %zu pictures\n", first.size(), second.size());
        return 1;
    }
    int worst = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        const Dumped &p = first[i], &q = second[i];
        if (p.index != q.index || p.width != q.width || p.height != q.height) {
            std::printf("picture %d differs in number or size\n", p.index);
            return 1;
        }
        for (size_t k = 0; k < p.pixels.size(); ++k) {
            uint32_t x = p.pixels[k], y = q.pixels[k];
            if ((x >> 24) != (y >> 24)) {
                std::printf("picture %d pixel %zu: alpha differs\n", p.index, k);
                return 1;
            }
            // Walks the three colour bytes. With levels 2, 0x10 against 0x12 passes with a gap of
            // 2, and 0x10 against 0x13 fails.
            for (int shift = 0; shift < 24; shift += 8) {
                int gap = std::abs(int((x >> shift) & 0xFF) - int((y >> shift) & 0xFF));
                if (gap > worst) worst = gap;
                if (gap > levels) {
                    std::printf("picture %d pixel %zu: %06X against %06X\n", p.index, k,
                                x & 0xFFFFFF, y & 0xFFFFFF);
                    return 1;
                }
            }
        }
    }
    std::printf("%zu pictures match; the largest difference is %d levels\n", first.size(), worst);
    return 0;
}
}  // namespace

// Exit code 2 means wrong usage, apart from the 1 of a failed dump or comparison. LEVELS that is
// not a number reads as 0, which demands equal colours.
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "compare") == 0)
        return compare(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 3) return dump(argv[1], argv[2]);
    std::fprintf(stderr, "usage: picture_dump FOLDER OUT | compare A B LEVELS\n");
    return 2;
}
