// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "runtime/stream.h"
#include "tests/vector/swf_writer.h"
#include "vector/polygon.h"
#include "vector/swf.h"

namespace {
// Times the polygon's whole life: filling it with edges, painting it, asking for the region at a
// point, and loading it from a vector file. outlines() and SwfFile produce the input from fixed
// random seeds, so every run works on the same shapes. A polygon is used in a set order: setup,
// then the edges, then finishEdges, and only then painting or lookups.
constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 320;

// A straight edge in fixed point with 15 fraction bits. fill0 and fill1 are the fills on its two
// sides; outlines() puts 0 in the first and the shape's fill in the second.
struct Segment {
    Fixed x0, y0, x1, y1;
    int32_t fill0, fill1;
};

// Forty closed star-shaped outlines of 24 points each over the whole polygon, clockwise with the
// fill on the right: about 4000 crossings.
std::vector<Segment> outlines() {
    std::mt19937 random(11);
    std::vector<Segment> segments;
    for (int32_t shape = 0; shape < 40; ++shape) {
        // Centres lie from 20 to 219 across and 20 to 299 down while a radius can reach 47, so
        // some outlines stick out past the polygon's edges.
        double cx = 20 + random() % 200, cy = 20 + random() % 280;
        double radius = 8 + random() % 40;
        // Fills run from 1 to 7, matching the seven colours that filled() adds; 0 is kept for the
        // outside.
        int32_t fill = 1 + shape % 7;
        std::vector<std::pair<Fixed, Fixed>> points;
        for (int32_t k = 0; k < 24; ++k) {
            double a = k * 2 * M_PI / 24;
            // Each corner lies at 0.7 to 0.997 of the radius, which makes the outline jagged.
            double r = radius * (0.7 + 0.3 * ((random() % 100) / 100.0));
            points.emplace_back(Fixed((cx + r * std::cos(a)) * 32768),
                                Fixed((cy + r * std::sin(a)) * 32768));
        }
        for (size_t k = 0; k < points.size(); ++k) {
            auto [x0, y0] = points[k];
            // The remainder joins the last point to the first; without it the outline would stay
            // open.
            auto [x1, y1] = points[(k + 1) % points.size()];
            segments.push_back({x0, y0, x1, y1, 0, fill});
        }
    }
    return segments;
}

// Returns a finished polygon for the painting and lookup benchmarks, which then time no filling.
Ref<Vpolyn> filled(const std::vector<Segment>& segments) {
    Ref<Vpolyn> p = make<Vpolyn>();
    p->setup(kWidth, kHeight, 12110, 8);
    // The largest product, 7 * 0x223344 = 0xEF66DC, stays within 24 bits and so never disturbs the
    // top byte.
    for (int32_t i = 1; i < 8; ++i) p->addColor(int32_t(0xFF000000u | uint32_t(i * 0x223344)));
    for (const Segment& s : segments) p->addLine(s.x0, s.y0, s.x1, s.y1, s.fill0, s.fill1);
    p->finishEdges();
    return p;
}

void BM_FillPolygon(benchmark::State& state) {
    std::vector<Segment> segments = outlines();
    Ref<Vpolyn> p = make<Vpolyn>();
    int32_t words = 0;
    for (auto _ : state) {
        // The same polygon is set up afresh in each pass, so the time includes setup but not
        // creating the object. No colours are added, as only the edges matter here.
        p->setup(kWidth, kHeight, 12110, 8);
        for (const Segment& s : segments) p->addLine(s.x0, s.y0, s.x1, s.y1, s.fill0, s.fill1);
        words = p->finishEdges();
        benchmark::DoNotOptimize(words);
    }
    state.counters["crossings"] = words;
}
BENCHMARK(BM_FillPolygon);

void BM_PaintPolygon(benchmark::State& state) {
    Ref<Vpolyn> p = filled(outlines());
    Fixed scale = Fixed(state.range(0));
    // paint takes no scale, so the box has to be computed with it beforehand.
    p->computeBox(0, 0, scale);
    IntArray buffer(kWidth * kHeight);
    for (auto _ : state) {
        p->paint(buffer, kWidth, kHeight, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(buffer.data());
    }
    // Counts the whole buffer at every scale, even at 0x4000, where the polygon covers only a
    // quarter of it.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// With 0x8000 as one, these are full, half and double size.
BENCHMARK(BM_PaintPolygon)->Arg(0x8000)->Arg(0x4000)->Arg(0x10000);

// Point queries the way the physics and the terrain view make them: the cache first.
void BM_RegionAlongRows(benchmark::State& state) {
    Ref<Vpolyn> p = filled(outlines());
    for (auto _ : state) {
        int32_t sum = 0;
        // Rows are 3 units apart and points half a unit, which makes 107 rows of 480 lookups, or
        // 51360 per pass. Neighbouring queries thus mostly fall close together in the same row.
        for (Fixed y = 0; y < (kHeight << 15); y += 0x18000)
            for (Fixed x = 0; x < (kWidth << 15); x += 0x4000) sum += p->lookupRegion(x, y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RegionAlongRows);

void BM_RegionScattered(benchmark::State& state) {
    Ref<Vpolyn> p = filled(outlines());
    std::mt19937 random(5);
    std::vector<std::pair<Fixed, Fixed>> points(4096);
    for (auto& [x, y] : points) {
        // The remainder keeps each point inside the polygon. The points are drawn before the loop,
        // so the generator is not timed.
        x = Fixed(random() % uint32_t(kWidth << 15));
        y = Fixed(random() % uint32_t(kHeight << 15));
    }
    for (auto _ : state) {
        int32_t sum = 0;
        // The sum gives the lookups a visible use, so they cannot be optimised away.
        for (auto [x, y] : points) sum += p->lookupRegion(x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(BM_RegionScattered);

// Worst case for the gap buffer: single crossings alternating between the first and the last
// row until the buffer reaches its largest size, so every insertion moves the whole buffer.
void BM_AlternatingRowsToTheLimit(benchmark::State& state) {
    Ref<Vpolyn> p = make<Vpolyn>();
    for (auto _ : state) {
        // Starts over with a small polygon; the previous pass ended with it refusing edges, and
        // the inner loop would otherwise stop at once.
        p->setup(512, 512, 16, 2);
        for (int32_t n = 0; p->acceptsEdges(); ++n)
            p->addEdge(n & 4095, n & 1 ? 511 : 0, 0, 0, 1, true);
        benchmark::DoNotOptimize(p->finishEdges());
    }
}
BENCHMARK(BM_AlternatingRowsToTheLimit)->Unit(benchmark::kMillisecond);

// A course-like file: 60 shapes of straight edges and curves on a 512 x 512 polygon.
class SwfFile {
  public:
    SwfFile() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("greenhop_vector_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // The base path is shared by the whole process, so a SwfFile has to stay alive as long as
        // "course" is being loaded.
        setBasePath((folder_.string() + "/").c_str());
        std::mt19937 random(3);
        // 10240 is 512 * 20, since the format counts in twentieths of a pixel.
        SwfWriter swf(10240, 10240);
        for (int32_t shape = 0; shape < 60; ++shape) {
            ShapeWriter s(3);
            s.solid(0xFF000000u | uint32_t(random() & 0xFFFFFF));
            int32_t r = 200 + int32_t(random() % 1200);
            // Centres from 1500 to 8499 with r at most 1399 keep centre plus or minus r between
            // 101 and 9898, inside the page.
            int32_t cx = 1500 + int32_t(random() % 7000), cy = 1500 + int32_t(random() % 7000);
            s.moveTo(cx + r, cy, 0, 1)
                .curveTo(0, r, -r, 0)
                .curveTo(-r, 0, 0, -r)
                .lineTo(r / 2, -r / 2)
                .lineTo(r / 2, r / 2)
                .curveTo(r / 2, 0, 0, r);
            swf.shape(s);
        }
        bytes_ = swf.end().bytes();
        writeFile((folder_ / "course").string(), bytes_);
    }
    ~SwfFile() {
        setBasePath("");
        std::error_code ignored;
        // The error code form does not throw, which matters in a destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
    size_t size() const { return bytes_.size(); }

  private:
    std::filesystem::path folder_;
    std::vector<uint8_t> bytes_;
};

void BM_LoadSwf(benchmark::State& state) {
    // Declared first and so destroyed last, after the polygon and the reader.
    SwfFile file;
    Ref<Vpolyn> p = make<Vpolyn>();
    Ref<Vswf> reader = make<Vswf>();
    for (auto _ : state) {
        // Polygon and reader are reused, so each pass times a reload rather than their creation.
        // The last argument is the angle: 0 loads the file upright, 0x1400 turned.
        reader->load(p, lit("course"), 512, 512, 12110, 48, int32_t(state.range(0)));
        benchmark::DoNotOptimize(p->edgeCapacity());
    }
    state.counters["bytes"] = double(file.size());
    state.counters["crossings"] = p->finishEdges();
}
BENCHMARK(BM_LoadSwf)->Arg(0)->Arg(0x1400)->Unit(benchmark::kMicrosecond);
}  // namespace
