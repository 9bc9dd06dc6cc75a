#include "terrain/render_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace {
struct Tally {
    std::vector<std::atomic<int32_t>> runs;
    std::atomic<int32_t> badWorker{0};
    int32_t threads = 0;
    explicit Tally(int32_t items, int32_t threads) : runs(size_t(items)), threads(threads) {}
};

void count(void* context, int32_t worker, int32_t item) {
    Tally& tally = *static_cast<Tally*>(context);
    tally.runs[size_t(item)].fetch_add(1, std::memory_order_relaxed);
    if (worker < 0 || worker >= tally.threads) tally.badWorker.fetch_add(1);
}
}  // namespace

// Every item of every job runs exactly once, on a worker number below the thread count, and is
// finished when run returns; jobs follow one another closely, as a frame's bands do.
TEST(RenderPool, EveryItemRunsOnceBeforeRunReturns) {
    for (int32_t threads : {1, 2, 3, 8}) {
        RenderPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (int32_t items : {0, 1, 2, 7, 8, 9, 61, 300}) {
            for (int32_t job = 0; job < 40; ++job) {
                Tally tally(items, threads);
                pool.run(count, &tally, items);
                int32_t wrong = 0;
                for (auto& runs : tally.runs) wrong += runs.load() != 1;
                ASSERT_EQ(wrong, 0) << threads << " threads, " << items << " items";
                ASSERT_EQ(tally.badWorker.load(), 0);
            }
        }
    }
}

// The items really share the threads: while one item waits for another to start, the job can
// only finish when a second thread took it.
TEST(RenderPool, ItemsRunOnSeveralThreadsAtOnce) {
    RenderPool pool(2);
    struct Meeting {
        std::atomic<int32_t> arrived{0};
        std::atomic<bool> met{false};
    } meeting;
    auto meet = [](void* context, int32_t, int32_t) {
        Meeting& m = *static_cast<Meeting*>(context);
        m.arrived.fetch_add(1);
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m.arrived.load() < 2 && std::chrono::steady_clock::now() < giveUp) {
        }
        if (m.arrived.load() >= 2) m.met.store(true);
    };
    pool.run(meet, &meeting, 2);
    EXPECT_TRUE(meeting.met.load());
}
