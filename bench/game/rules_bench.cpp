// The shot rules: building the clubs' launch speed table (once, at start-up) and the launch
// speeds of one hit read from it.
#include <benchmark/benchmark.h>

#include "game/rules.h"

namespace {
void BM_LaunchTableBuild(benchmark::State& state) {
    for (auto _ : state) {
        LaunchTable table;
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_LaunchTableBuild)->Unit(benchmark::kMillisecond);

void BM_LaunchSpeedsOfAHit(benchmark::State& state) {
    prepareLaunchSpeeds();
    int32_t club = 0, power = 0;
    for (auto _ : state) {
        LaunchSpeeds launch = launchSpeeds(club, power);
        benchmark::DoNotOptimize(launch);
        club = club == kClubCount - 1 ? 0 : club + 1;
        power = (power + 0x13579) % (kFullPower + 1);
    }
}
BENCHMARK(BM_LaunchSpeedsOfAHit);

// One flight over flat fairway to its rest, for scale: what every search step of the table costs.
void BM_FlatFairwayFlight(benchmark::State& state) {
    FlatRange range;
    LaunchSpeeds launch = launchSpeeds(6, kFullPower);
    for (auto _ : state) benchmark::DoNotOptimize(range.fly(launch));
}
BENCHMARK(BM_FlatFairwayFlight)->Unit(benchmark::kMicrosecond);
}  // namespace
