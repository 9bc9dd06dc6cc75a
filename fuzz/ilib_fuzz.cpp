// The image library file "golf.bin": loading, both decoders (getPixels and the direct path of
// drawImage), and drawing each picture at several scales, opacities and clips, as sprites and
// the terrain view's shadows do.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "images/ilib.h"

namespace {
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 80;
// Pictures drawn per input; a library may claim far more.
constexpr int32_t kMaxPictures = 64;

struct Clip {
    int32_t x0, y0, x1, y1;
};

// Where a sprite puts a picture's corner so that its hot spot lands on `at`, kept in range.
Fixed placed(int32_t at, int32_t anchor, Fixed scale) {
    int64_t corner = int64_t(at) * kOne - ((int64_t(anchor) * kOne * scale) >> 15);
    return Fixed(std::clamp<int64_t>(corner, INT32_MIN, INT32_MAX));
}

void drawAt(Vilib& library, int32_t n, const IntArray& buffer, const Vpicture& p) {
    // Straight into the buffer: a clip rectangle exactly the picture's size, inside the buffer,
    // across its corner, and wholly outside it.
    const int32_t w = p.width, h = p.height;
    const int32_t places[][2] = {
        {0, 0}, {kWidth - w / 2, kHeight - h / 2}, {-w / 2, -h / 2}, {kWidth + 3, 1}};
    for (const auto& at : places) {
        library.drawImage(n, buffer, kWidth, kHeight, at[0], at[1], at[0] + w, at[1] + h,
                          toFixed(at[0]), toFixed(at[1]), kOne, 0, kOne);
    }
    // Scaled, translucent and clipped, with the hot spot where a sprite would put it.
    const Fixed scales[] = {kOne, kOne / 2, 3 * kOne, 1, 0, 40 * kOne, -kOne};
    const Fixed opacities[] = {kOne, kOne / 2, 1};
    const Clip clips[] = {{0, 0, kWidth, kHeight},
                          {10, 7, 11, 70},
                          {-5, -5, kWidth + 9, kHeight + 9},
                          {30, 30, 20, 20}};
    int32_t i = 0;
    for (Fixed scale : scales) {
        for (const Clip& c : clips) {
            Fixed opacity = opacities[i++ % 3];
            Fixed x = placed(kWidth / 2, p.anchorX, scale);
            Fixed y = placed(kHeight / 2, p.anchorY, scale);
            library.drawImage(n, buffer, kWidth, kHeight, c.x0, c.y0, c.x1, c.y1, x, y, scale,
                              i & 0xFF, opacity);
            Ref<Vpicture> decoded = library.getPixels(n);
            decoded->drawShadow(buffer, kWidth, kHeight, c.x0, c.y0, c.x1, c.y1, x, y, scale,
                                (i * 37) & 0xFF, 128);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFile("fuzz.bin", data, size);
    Ref<Vilib> library = make<Vilib>(nullptr, lit("fuzz"), 0);
    Vilib::installLowMemoryHandler(library.get());
    IntArray buffer = patternBuffer(kWidth, kHeight);
    const int32_t count = std::min(library->pictureCount(), kMaxPictures);
    for (int32_t n = 0; n < count; ++n) {
        Ref<Vpicture> p = library->getImage(n);
        drawAt(*library, n, buffer, *p);
        // Decoded pixels are dropped again, as the cache would under pressure.
        library->freeMemory(1 << 30);
        library->freeMemory(1 << 30);
    }
    // Numbers outside the library draw nothing.
    for (int32_t n : {-1, library->pictureCount(), INT32_MAX}) {
        library->drawImage(n, buffer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kOne, 0, kOne);
        library->getPixels(n);
    }
    Vilib::installLowMemoryHandler(nullptr);
    return 0;
}
