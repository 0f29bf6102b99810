#pragma once
// A FIFO handed to code that must never wait on it. Should the code block
// opening or reading it anyway, the guard opens the other end once its
// deadline has passed (and again while the test goes on), so the test ends
// and fails instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoGuard {
public:
    explicit FifoGuard(std::string path, std::chrono::seconds deadline = std::chrono::seconds(20))
        : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        m_watch = std::thread([this, deadline] { watch(deadline); });
    }
    ~FifoGuard() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return m_made; }
    const std::string& path() const { return m_path; }
    // The code under test was found waiting on the FIFO.
    bool hadToUnblock() const { return m_unblocked; }

private:
    void watch(std::chrono::seconds deadline) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, deadline, [this] { return m_stop; })) return;
        while (!m_stop) {
            // A writer that comes and goes: a blocked open returns, a blocked
            // read sees the end.
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                m_unblocked = true;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; });
        }
    }

    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_unblocked{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watch;
};
