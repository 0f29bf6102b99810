#pragma once
// The worker threads a load lays its pages out on, and how many it may use.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The CPUs the process may run on (its affinity mask), at least 1: a run
// under taskset, in a container or beside others in `xargs -P` uses only its
// share of the machine.
int affinityCpuCount();

// How many threads a load works with: the affinity count, unless a test set
// another (0 gives the affinity count back).
int loaderWorkerCount();
void setLoaderWorkerCountForTesting(int count);

// A fixed set of threads that run the tasks given to them, oldest first.
// The destructor waits for the tasks given and joins the threads.
class LoaderWorkers {
public:
    explicit LoaderWorkers(int threads);
    ~LoaderWorkers();
    LoaderWorkers(const LoaderWorkers&) = delete;
    LoaderWorkers& operator=(const LoaderWorkers&) = delete;

    void submit(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
