/*
 * Passes a file's bytes from the thread that makes them to a writer thread, which writes them in
 * order a batch at a time. Both share a queue and a byte count under one mutex: write() waits for
 * room, and the writer waits for a batch. finish() drains the queue and ends the thread.
 */
#include "export/WriteBehind.h"

#include <utility>

#include "platform/OutputFile.h"

namespace {
constexpr std::size_t kWriteBackBytes = 4 * 1024 * 1024;
}

WriteBehind::WriteBehind(platform::OutputFile& file, std::size_t batchBytes,
                         std::size_t maxPendingBytes)
    : file_(file),
      batchBytes_(batchBytes),
      maxPendingBytes_(maxPendingBytes > batchBytes ? maxPendingBytes : batchBytes),
      thread_([this] { run(); }) {}

WriteBehind::~WriteBehind() {
    finish();
}

void WriteBehind::write(std::string bytes) {
    if (bytes.empty()) return;
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        if (!failed_) failed_ = !file_.write(bytes);
        return;
    }
    if (failed_) return;
    // A page larger than the bound still goes, once the writer has taken
    // the rest.
    const auto room = [&] {
        // With nothing pending any size fits: a 10 MiB page against an 8 MiB bound waits only
        // until the queue is empty.
        return failed_ || pending_ == 0 || pending_ + bytes.size() <= maxPendingBytes_;
    };
    if (!room()) {
        // The writer writes what waits, even less than a batch.
        roomWanted_ = true;
        wakeWriter();
        room_.wait(lock, room);
        roomWanted_ = false;
    }
    if (failed_) return;
    pending_ += bytes.size();
    queue_.push_back(std::move(bytes));
    if (pending_ >= batchBytes_) wakeWriter();
}

void WriteBehind::wakeWriter() {
    // Clearing writerWaits_ is what run's wait looks for; a busy writer rechecks the queue itself.
    if (!writerWaits_) return;
    writerWaits_ = false;
    work_.notify_one();
}

bool WriteBehind::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void WriteBehind::finish() {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        // stopping_ makes run take even less than a batch, and return only once the queue is
        // empty.
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
    std::lock_guard lock(mutex_);
    finished_ = true;
}

bool WriteBehind::writeBatch(std::vector<std::string>& batch) {
    for (const std::string& bytes : batch) {
        if (!file_.write(bytes)) return false;
        sinceWriteBack_ += bytes.size();
    }
    if (sinceWriteBack_ >= kWriteBackBytes) {
        sinceWriteBack_ = 0;
        file_.startWriteBack();
    }
    return file_.ok();
}

void WriteBehind::run() {
    std::vector<std::string> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        // With 256 KiB batches and 100 KiB pages, the writer sleeps until the third write brings
        // pending_ to 300 KiB.
        if (queue_.empty() || (!stopping_ && !roomWanted_ && pending_ < batchBytes_)) {
            if (stopping_) return;
            writerWaits_ = true;
            work_.wait(lock, [&] { return !writerWaits_ || stopping_; });
            writerWaits_ = false;
            continue;
        }
        batch.swap(queue_);
        lock.unlock();
        const bool written = writeBatch(batch);
        std::size_t bytes = 0;
        for (const std::string& b : batch) bytes += b.size();
        // Freed here, off the thread that made them.
        batch.clear();
        lock.lock();
        // pending_ drops only after writing, so the bound includes the batch in hand; on failure
        // room_ also wakes a waiting giver, which returns on failed_.
        pending_ -= bytes;
        if (!written) {
            failed_ = true;
            pending_ = 0;
            queue_.clear();
        }
        room_.notify_all();
    }
}
