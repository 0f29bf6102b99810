#include "baselib/BlockCompressor.h"

#include <algorithm>
#include <system_error>

#include "baselib/CmpFile.h"
#include "platform/Implode.h"

namespace {
// Blocks in flight for each thread: enough that a worker finds the next one
// waiting while the writer is busy with the file.
constexpr int kJobsPerThread = 3;
}  // namespace

BlockCompressor::BlockCompressor(int threads)
    : m_jobs(static_cast<std::size_t>(std::max(threads, 1) * kJobsPerThread)),
      m_maxThreads(std::max(threads, 1)) {}

BlockCompressor::~BlockCompressor() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_given.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void BlockCompressor::give(const unsigned char* src, int n) {
    // The ring's head and count change on the writer's thread alone, and no
    // worker holds the free job at their end.
    Job& job = m_jobs[(m_head + m_count) % m_jobs.size()];
    job.input.assign(src, src + (n > 0 ? n : 0));
    job.finished = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
        // A new worker only when every one is busy: a small file needs one.
        if (m_idle == 0 && static_cast<int>(m_threads.size()) < m_maxThreads) {
            try {
                m_threads.emplace_back(&BlockCompressor::work, this);
            } catch (const std::system_error&) {
                // No thread to be had: the workers there are do the work, and
                // with none the writer compresses the block itself.
                if (m_threads.empty()) {
                    platform::Imploder imploder;
                    CmpFile::frameBlock(imploder, job.input.data(),
                                        static_cast<int>(job.input.size()), job.output);
                    job.finished = true;
                    m_next = (m_next + 1) % m_jobs.size();
                    return;
                }
            }
        }
        ++m_unclaimed;
    }
    m_given.notify_one();
}

const CmpFile::FramedBlock* BlockCompressor::oldest(bool wait) {
    std::unique_lock lock(m_mutex);
    if (m_count == 0) return nullptr;
    Job& job = m_jobs[m_head];
    if (!job.finished) {
        if (!wait) return nullptr;
        m_finished.wait(lock, [&] { return job.finished; });
    }
    return &job.output;
}

void BlockCompressor::take() {
    std::lock_guard lock(m_mutex);
    if (m_count == 0) return;
    m_head = (m_head + 1) % m_jobs.size();
    --m_count;
}

void BlockCompressor::work() {
    platform::Imploder imploder;
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_given.wait(lock, [&] { return m_stopping || m_unclaimed > 0; });
        --m_idle;
        if (m_stopping) return;
        Job& job = m_jobs[m_next];
        m_next = (m_next + 1) % m_jobs.size();
        --m_unclaimed;
        lock.unlock();
        CmpFile::frameBlock(imploder, job.input.data(), static_cast<int>(job.input.size()),
                            job.output);
        lock.lock();
        job.finished = true;
        m_finished.notify_all();
    }
}
