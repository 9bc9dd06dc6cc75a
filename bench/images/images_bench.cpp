// How fast pictures decode and draw at the game's sizes (a 240 x 320 screen, sprites of about
// 64 x 64).
#include <benchmark/benchmark.h>

#include <vector>

#include "images/blend.h"
#include "images/decoders.h"
#include "images/ilib.h"
#include "tests/images/library_writer.h"

namespace {
// Times decoding and drawing on pictures made in memory, so no data files are needed. The first
// call of library() encodes three pictures into one image library, and all benchmarks then share
// it: picture 0 fills the screen, 1 is a sprite and 2 is a compressed texture. Each drawing
// benchmark paints into its own frame from screen(), which is not refilled between iterations.
constexpr int32_t kScreenWidth = 240, kScreenHeight = 320;

// Smooth shading in a limited palette with a transparent border, like the game's sprites.
SourcePicture artwork(int32_t width, int32_t height) {
    SourcePicture s{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t dx = x - width / 2, dy = y - height / 2;
            // Squared distance from the centre, scaled so that 64 lies about half a width away.
            // For a width of 64 the middle of the left edge gives 1024 * 64 / 1025 = 63, still
            // inside, and the corner gives 127, outside. The height plays no part, so a tall
            // picture has empty bands above and below the disc.
            int32_t r2 = (dx * dx + dy * dy) * 64 / (width * width / 4 + 1);
            uint32_t level = r2 >= 64 ? 0 : r2 >= 56 ? 3 : 7;
            uint32_t shade = uint32_t((x * 5 / width) * 40 + (y * 6 / height) * 20);
            s.pixels.push_back(level << 29 | shade << 16 | (255 - shade) << 8 | 0x40);
        }
    return s;
}

Ref<Vilib> library() {
    static Ref<Vilib> lib;
    if (!lib) {
        LibraryWriter w;
        // The order of the three additions matters, because the benchmarks ask for pictures by
        // number.
        w.addPicture('r', kScreenWidth, kScreenHeight, 0, 0,
                     encodeRunLength(artwork(kScreenWidth, kScreenHeight)));
        w.addPicture('r', 64, 64, 32, 63, encodeRunLength(artwork(64, 64)));
        std::vector<uint32_t> texture;
        for (uint32_t i = 0; i < 128 * 128; ++i)
            texture.push_back((i * 2654435761u) >> 8 & 0x3F7F3F);
        CompressedColour c = compressColour(128, 128, texture);
        // The extra byte rounds up: 528 * 31 = 16368 falls short of the 16384 pixels, 529 * 31 =
        // 16399 covers them.
        Bytes runs(128 * 128 / 31 + 1, 0xFF);
        w.addCompressed(128, 128, 0, 0, c.header, c.body, runs);
        lib = loadLibrary(w.bytes());
    }
    return lib;
}

IntArray screen() {
    IntArray frame(kScreenWidth * kScreenHeight);
    for (int32_t i = 0; i < frame.length(); ++i) frame[i] = int32_t(0x80406020u);
    return frame;
}

void BM_DecodeRunLengthScreen(benchmark::State& state) {
    Ref<Vpicture> p = library()->getImage(0);
    IntArray pixels(kScreenWidth * kScreenHeight);
    for (auto _ : state) {
        // Decodes into a separate array allocated before the loop, so neither allocation nor a
        // stored result affects the time.
        decodeRunLength(p->data, pixels.data(), pixels.length());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * pixels.length());
}
BENCHMARK(BM_DecodeRunLengthScreen);

void BM_DirectPathScreen(benchmark::State& state) {
    Ref<Vilib> lib = library();
    IntArray frame = screen();
    for (auto _ : state) {
        lib->drawImage(0, frame, kScreenWidth, kScreenHeight, 0, 0, kScreenWidth, kScreenHeight, 0,
                       0, kOne, 0, kOne);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * frame.length());
}
BENCHMARK(BM_DirectPathScreen);

void BM_DecodeCompressed128(benchmark::State& state) {
    Ref<Vilib> lib = library();
    for (auto _ : state) {
        // The library outlives the iteration, so the pixels of the last pass are dropped first to
        // make getPixels decode again.
        lib->getImage(2)->pixels = IntArray();
        benchmark::DoNotOptimize(lib->getPixels(2)->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_DecodeCompressed128);

// A 64 x 64 sprite drawn with depth test at a scale (in 1/4 steps) and full or half opacity.
void BM_DrawSprite(benchmark::State& state) {
    Ref<Vpicture> p = library()->getPixels(1);
    IntArray frame = screen();
    Fixed scale = Fixed(state.range(0) * kOne / 4);
    Fixed opacity = state.range(1) ? kOne : kOne / 2;
    // Side of the drawn square, also used for the clip: arguments 2, 4 and 8 give 32, 64 and 128
    // pixels, which all fit on the screen from (20, 30).
    int32_t size = int32_t(64 * state.range(0) / 4);
    int64_t drawn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p->draw(frame, kScreenWidth, kScreenHeight, 20, 30, 20 + size,
                                         30 + size, toFixed(20), toFixed(30), scale, 100, opacity));
        // Counts the whole square, transparent border included. The sum is 64 bits wide because at
        // 128 x 128 an int32_t would overflow after 131072 iterations.
        drawn += int64_t(size) * size;
    }
    state.SetItemsProcessed(drawn);
}
BENCHMARK(BM_DrawSprite)->ArgsProduct({{2, 4, 8}, {0, 1}});

void BM_DrawShadow(benchmark::State& state) {
    Ref<Vpicture> p = library()->getPixels(1);
    IntArray frame = screen();
    for (auto _ : state) {
        p->drawShadow(frame, kScreenWidth, kScreenHeight, 0, 30, 100, 62, toFixed(20), toFixed(30),
                      kOne, 0x80, 128);
        benchmark::DoNotOptimize(frame.data());
    }
    // The clip runs from (0, 30) to (100, 62), hence 100 x 32 pixels per pass.
    state.SetItemsProcessed(state.iterations() * 100 * 32);
}
BENCHMARK(BM_DrawShadow);
}  // namespace
