#include "terrain/render_pool.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/threading.h>

#include <climits>
#include <cmath>
#endif

namespace {
// How long a worker keeps looking for the next job before it sleeps, and the caller for the last
// items before it sleeps: a frame's bands follow one another closely, a wipe's 10 ms apart.
constexpr int32_t kSpins = 4000;

constexpr uint64_t kItemMask = (1u << 20) - 1;
constexpr uint32_t kGenerationMask = (1u << 24) - 1;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Sleeps while `value` holds `seen`, until a wake() on it. In a browser libc++'s atomic wait
// sleeps in growing steps, up to milliseconds, so the workers would wake long after a frame's
// render began; the futex wakes them at once (on the page's thread it spins, as it may not sleep).
template <typename T>
void sleepWhile(std::atomic<T>& value, T seen) {
#if defined(__EMSCRIPTEN_PTHREADS__)
    static_assert(sizeof(std::atomic<T>) == sizeof(uint32_t));
    emscripten_futex_wait(&value, uint32_t(seen), INFINITY);
#else
    value.wait(seen, std::memory_order_acquire);
#endif
}

template <typename T>
void wake(std::atomic<T>& value, bool all) {
#if defined(__EMSCRIPTEN_PTHREADS__)
    emscripten_futex_wake(&value, all ? INT_MAX : 1);
#else
    if (all) {
        value.notify_all();
    } else {
        value.notify_one();
    }
#endif
}

// Neither count may exceed 20 bits or it would spill into its neighbour, which is why run() caps
// the items at kMostItems. pack(1, 3, 2) is 2^40 + 3 * 2^20 + 2.
uint64_t pack(uint32_t generation, uint32_t items, uint32_t next) {
    return (uint64_t(generation & kGenerationMask) << 40) | (uint64_t(items) << 20) | next;
}
}  // namespace

RenderPool::RenderPool(int32_t threads) {
    for (int32_t k = 1; k < threads; ++k) workers_.emplace_back(&RenderPool::work, this, k);
}

RenderPool::~RenderPool() {
    stopping_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    wake(generation_, true);
    for (std::thread& worker : workers_) worker.join();
}

void RenderPool::run(Task task, void* context, int32_t items) {
    if (items <= 0) return;
    if (items > kMostItems) items = kMostItems;
    if (workers_.empty() || items == 1) {
        for (int32_t k = 0; k < items; ++k) task(context, 0, k);
        return;
    }
    uint32_t generation = (lastGeneration_ + 1) & kGenerationMask;
    lastGeneration_ = generation;
    task_ = task;
    context_ = context;
    done_.store(0, std::memory_order_relaxed);
    next_.store(pack(generation, uint32_t(items), 0), std::memory_order_release);
    generation_.store(generation, std::memory_order_release);
    wake(generation_, true);
    takeItems(0, generation);
    int32_t spins = 0;
    for (int32_t done = done_.load(std::memory_order_acquire); done != items;
         done = done_.load(std::memory_order_acquire)) {
        if (spins++ < kSpins) {
            relax();
        } else {
            sleepWhile(done_, done);
        }
    }
}

void RenderPool::takeItems(int32_t worker, uint32_t generation) {
    uint64_t current = next_.load(std::memory_order_acquire);
    for (;;) {
        uint32_t items = uint32_t(current >> 20) & kItemMask;
        uint32_t item = uint32_t(current) & kItemMask;
        if (uint32_t(current >> 40) != generation || item >= items) return;
        if (!next_.compare_exchange_weak(current, pack(generation, items, item + 1),
                                         std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        // Holding an unfinished item of this job, the job's fields cannot change under us.
        task_(context_, worker, int32_t(item));
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == int32_t(items)) wake(done_, false);
        current = next_.load(std::memory_order_acquire);
    }
}

void RenderPool::work(int32_t worker) {
    uint32_t seen = 0;
    for (;;) {
        int32_t spins = 0;
        uint32_t generation = generation_.load(std::memory_order_acquire);
        while (generation == seen) {
            if (spins++ < kSpins) {
                relax();
            } else {
                sleepWhile(generation_, seen);
            }
            generation = generation_.load(std::memory_order_acquire);
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        seen = generation;
        takeItems(worker, generation);
    }
}
