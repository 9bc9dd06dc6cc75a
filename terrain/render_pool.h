// A few worker threads, started once, that share out the items of one job with the thread that
// hands it out: the renderer's column bands. The caller works on the items too and returns when
// every item is done, so what the items wrote is then visible to it.
//
// Items are taken one at a time from a shared counter, so a worker that is slow to wake (the
// machine may be busy) leaves its share to the others. Workers that find no new job spin for a
// short while, then sleep until the next one.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class RenderPool {
  public:
    // Runs item `item` of a job on worker `worker` (0 is the calling thread).
    using Task = void (*)(void* context, int32_t worker, int32_t item);

    static constexpr int32_t kMostItems = (1 << 20) - 1;

    // `threads` - 1 workers (at least none); the caller is the remaining one.
    explicit RenderPool(int32_t threads);
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    int32_t threads() const { return int32_t(workers_.size()) + 1; }

    // task(context, worker, k) for every k in [0, items), spread over the threads; returns when
    // all have returned. Items above kMostItems are not run. Called from one thread at a time.
    void run(Task task, void* context, int32_t items);

  private:
    void work(int32_t worker);
    // Takes and runs items of job `generation` until none is left or the job is another one.
    void takeItems(int32_t worker, uint32_t generation);

    std::vector<std::thread> workers_;
    // The job: its generation (high 24 bits), item count (20 bits) and next item (low 20 bits).
    // Taking an item is one compare-and-swap that also proves the job is still the current one.
    std::atomic<uint64_t> next_{0};
    std::atomic<uint32_t> generation_{0};  // workers wait for it to change
    std::atomic<int32_t> done_{0};         // items of the current job finished
    std::atomic<bool> stopping_{false};
    // Written by run() before the job is published; read by a worker only while it holds an item.
    Task task_ = nullptr;
    void* context_ = nullptr;
    uint32_t lastGeneration_ = 0;
};
