#include "engine/LoaderWorkers.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {
std::atomic<int> g_testCount{0};
}  // namespace

int affinityCpuCount() {
    // The mask may be wider than cpu_set_t on machines with many CPUs.
    for (int cpus = 1024; cpus <= 1 << 16; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) return 1;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got == 0) return count > 0 ? count : 1;
        if (errno != EINVAL) return 1;
    }
    return 1;
}

int loaderWorkerCount() {
    const int forced = g_testCount.load();
    if (forced > 0) return forced;
    static const int count = affinityCpuCount();
    return count;
}

void setLoaderWorkerCountForTesting(int count) {
    g_testCount.store(count > 0 ? count : 0);
}

LoaderWorkers::LoaderWorkers(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

LoaderWorkers::~LoaderWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void LoaderWorkers::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void LoaderWorkers::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, and every task given has run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}
