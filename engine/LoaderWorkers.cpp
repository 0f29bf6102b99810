/*
 * Counts the CPUs the process may run on and runs a fixed pool of threads that share one
 * mutex-guarded queue. submit appends to that queue and wakes one thread. submitAfter appends to
 * one worker's own list, which that worker drains before it takes another shared task. running_
 * counts shared tasks in flight, so waitIdle returns once the queue is empty and none is running.
 */
#include "engine/LoaderWorkers.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {
// A count above zero replaces the affinity count in loaderWorkerCount; zero means no override.
std::atomic<int> g_testCount{0};
// The set the running thread works for, and its index there.
thread_local const LoaderWorkers* t_set = nullptr;
thread_local int t_index = -1;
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
        // Any other failure gives up with one CPU.
        if (errno != EINVAL) return 1;
    }
    return 1;
}

int loaderWorkerCount() {
    const int forced = g_testCount.load();
    if (forced > 0) return forced;
    // Worked out once per process; the test override above is still checked on every call.
    static const int count = affinityCpuCount();
    return count;
}

void setLoaderWorkerCountForTesting(int count) {
    // A negative count is stored as 0, which restores the affinity count.
    g_testCount.store(count > 0 ? count : 0);
}

LoaderWorkers::LoaderWorkers(int threads) : own_(static_cast<std::size_t>(threads)) {
    threads_.reserve(static_cast<std::size_t>(threads));
    // own_ is sized before any thread starts, so work(i) can index it at once.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { work(i); });
}

LoaderWorkers::~LoaderWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A worker returns only when stopping and the shared queue is empty, so every submitted task
    // has run by the time the join ends.
    for (std::thread& t : threads_) t.join();
    // Left for a worker that had stopped already.
    for (auto& tasks : own_)
        for (std::function<void()>& t : tasks) t();
}

void LoaderWorkers::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

int LoaderWorkers::current() const {
    return t_set == this ? t_index : -1;
}

void LoaderWorkers::submitAfter(int worker, std::function<void()> task) {
    // An out-of-range worker would index past own_, so the task goes to the shared queue instead.
    if (worker < 0 || worker >= static_cast<int>(own_.size())) return submit(std::move(task));
    std::lock_guard lock(mutex_);
    own_[static_cast<std::size_t>(worker)].push_back(std::move(task));
}

void LoaderWorkers::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void LoaderWorkers::work(int index) {
    t_set = this;
    t_index = index;
    std::vector<std::function<void()>>& own = own_[static_cast<std::size_t>(index)];
    std::vector<std::function<void()>> mine;
    bool ranShared = false;
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // Ends the count of the shared task just run; the last one out, with the queue empty,
            // releases waitIdle.
            if (ranShared && --running_ == 0 && tasks_.empty()) idle_.notify_all();
            ranShared = false;
            mine.swap(own);
            if (mine.empty()) {
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                mine.swap(own);
                if (tasks_.empty() && mine.empty())
                    return;  // stopping, and every task given has run
            }
            // When own tasks are pending, no shared task is taken this round: they run first, and
            // the loop comes back for the queue.
            if (mine.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
                ++running_;
                ranShared = true;
            }
        }
        // What this worker was left to free goes first: the next task
        // allocates it again.
        for (std::function<void()>& t : mine) t();
        mine.clear();
        if (task) task();
    }
}
