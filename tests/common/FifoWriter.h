#pragma once
// Writes bytes into a FIFO from a thread of its own, as a shell's writer
// would, once a reader has opened it; a reader that never comes ends the
// writer at a deadline, and one that stops early leaves the rest unwritten
// (the test ignores SIGPIPE, or the reader reads to the end).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes) {
        m_thread = std::thread([path = std::move(path), bytes = std::move(bytes)] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            int fd = -1;
            while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
                   errno == ENXIO && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (fd < 0) return;
            ::fcntl(fd, F_SETFL, 0);  // blocking writes from here on
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;  // EPIPE: the reader has all it wants
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~FifoWriter() { m_thread.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    std::thread m_thread;
};
