#pragma once
// Compresses the blocks of a block-compressed file (CmpFile) on worker
// threads and hands them back in the order they were given, so that the
// file holds the very bytes one thread would have written: the writer cuts
// the blocks as before, and each block's stream depends on its bytes alone.
//
// A few blocks per thread are in flight at most: the writer takes the
// oldest finished one out (waiting for it when it must) before it gives
// another.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "baselib/CmpFile.h"

class BlockCompressor {
public:
    // threads: the most worker threads (at least 1); they start as blocks come.
    explicit BlockCompressor(int threads);
    // Stops the workers; blocks not taken are dropped.
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    // Takes a copy of n bytes as the next block; the writer must take a
    // block out first when full().
    void give(const unsigned char* src, int n);
    bool full() const { return m_count == m_jobs.size(); }
    bool empty() const { return m_count == 0; }

    // The oldest block given and not yet taken, framed as the file stores
    // it, once compressed: null while it is not finished (or nothing is in
    // flight) and wait is false. Of no length when the block could not be
    // framed.
    // The bytes stay until take().
    const CmpFile::FramedBlock* oldest(bool wait);
    void take();

private:
    struct Job {
        std::vector<unsigned char> input;
        CmpFile::FramedBlock output;
        bool finished = false;
    };
    void work();

    std::vector<Job> m_jobs;  // a ring: m_head the oldest, m_count in flight
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::size_t m_unclaimed = 0;  // given, not yet taken up by a worker
    std::size_t m_next = 0;       // the job the next worker takes up
    int m_maxThreads;
    int m_idle = 0;  // workers waiting for a job
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_given;     // a job was given, or the workers stop
    std::condition_variable m_finished;  // a job was finished
    std::vector<std::thread> m_threads;
};
