#pragma once
// The bytes of one output file written in order on a thread of its own, so
// that the thread making them (a load's calling thread, which hands the
// pages over) does not wait for the system to take them. The writer wakes
// for a batch, not for every page, and holds a bounded amount: past that
// the giver waits for room, so a slow disk cannot make it hold the file.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class OutputFile;
}

class WriteBehind {
public:
    // Nothing but this writes to file until finish() returns.
    explicit WriteBehind(platform::OutputFile& file, std::size_t batchBytes = 256 * 1024,
                         std::size_t maxPendingBytes = 8 * 1024 * 1024);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Appends bytes after what was given before. After a failed write the
    // rest is dropped (the file keeps its failure).
    void write(std::string bytes);
    // Waits until every byte given has reached the file, or the file
    // failed, and ends the thread. Later writes go to the file directly.
    void finish();
    // Some write failed (the file tells why).
    bool failed() const;

private:
    void run();
    void wakeWriter();  // under mutex_
    bool writeBatch(std::vector<std::string>& batch);

    std::size_t sinceWriteBack_ = 0;  // the writer's: bytes written since it started one

    platform::OutputFile& file_;
    const std::size_t batchBytes_;
    const std::size_t maxPendingBytes_;
    mutable std::mutex mutex_;
    std::condition_variable work_;  // the writer waits for a batch
    std::condition_variable room_;  // the giver waits for room
    std::vector<std::string> queue_;
    std::size_t pending_ = 0;   // bytes given and not yet written, queued or in hand
    bool writerWaits_ = false;  // the writer sleeps on work_
    bool roomWanted_ = false;   // the giver waits on room_
    bool stopping_ = false;
    bool failed_ = false;
    bool finished_ = false;
    std::thread thread_;
};
