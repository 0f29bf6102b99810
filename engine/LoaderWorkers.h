#pragma once
// The worker threads a load lays its pages out on, and how many it may use.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MemoryReuse.h"

// The CPUs the process may run on (its affinity mask), at least 1: a run
// under taskset, in a container or beside others in `xargs -P` uses only its
// share of the machine.
int affinityCpuCount();

// How many threads a load works with: the affinity count, unless a test set
// another (0 gives the affinity count back).
int loaderWorkerCount();
void setLoaderWorkerCountForTesting(int count);

// A fixed set of threads that run the tasks given to them, oldest first.
// The destructor waits for the tasks given and joins the threads. One set
// serves both passes of a load, so that what each thread keeps for the
// next page (its allocator's memory, spare blocks, format slots) is still
// there for the pages of pass 2.
class LoaderWorkers {
public:
    explicit LoaderWorkers(int threads);
    ~LoaderWorkers();
    LoaderWorkers(const LoaderWorkers&) = delete;
    LoaderWorkers& operator=(const LoaderWorkers&) = delete;

    // Any worker runs task.
    void submit(std::function<void()> task);

    // The worker of this set that the calling thread is, -1 when it is none.
    int current() const;
    // Worker `worker` runs task before its next task, without being woken
    // for it: for freeing what that worker made, whose memory its
    // allocator then hands out again while it is still in that core's
    // caches, where freeing it anywhere else would move every line of it
    // between cores twice. A worker of -1 (or out of range): any worker,
    // as submit.
    void submitAfter(int worker, std::function<void()> task);
    // Waits until every task given through submit has run. What was left
    // through submitAfter may still wait for its worker.
    void waitIdle();

private:
    void work(int index);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    int running_ = 0;  // tasks given through submit that are running
    std::deque<std::function<void()>> tasks_;
    std::vector<std::vector<std::function<void()>>> own_;  // by worker, see submitAfter
    bool stopping_ = false;
    // Declared before the threads: they are joined before the heaps keep
    // as much again.
    platform::KeepLessPerHeap keepLess_;
    std::vector<std::thread> threads_;
};
