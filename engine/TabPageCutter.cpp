#include "engine/TabPageCutter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kReadBlock = 256 * 1024;

// Appends up to kReadBlock bytes of the file at offset to buf: how many came
// (0 at the end of the file or on a read error, which ends it as the file
// reader's does).
std::size_t readBlock(int fd, std::uint64_t offset, std::string& buf) {
    const std::size_t had = buf.size();
    buf.resize(had + kReadBlock);
    ssize_t n;
    do {
        n = ::pread(fd, buf.data() + had, kReadBlock, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
    buf.resize(had + got);
    return got;
}

}  // namespace

bool cutTabLine(std::string_view bytes, std::size_t& pos, std::string& line) {
    line.clear();
    if (pos >= bytes.size()) return false;
    const std::size_t avail = std::min(bytes.size() - pos, kTabLinePiece);
    const void* lf = std::memchr(bytes.data() + pos, '\n', avail);
    const std::size_t take =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - (bytes.data() + pos)) + 1
           : avail;
    line.assign(bytes.data() + pos, take);
    pos += take;
    return true;
}

bool readSpan(int fd, const CutSpan& span, std::string& out) {
    out.resize(span.size);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(span.start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return got == span.size;
}

bool FileLines::more() {
    if (eof_) return false;
    buf_.erase(0, pos_);
    pos_ = 0;
    const std::size_t got = readBlock(fd_, read_, buf_);
    read_ += got;
    if (got == 0) eof_ = true;
    return got > 0;
}

bool FileLines::next(std::string& line) {
    // A whole piece is in the buffer, or the rest of the file is.
    while (buf_.size() - pos_ < kTabLinePiece &&
           !std::memchr(buf_.data() + pos_, '\n', buf_.size() - pos_) && more()) {
    }
    const std::size_t from = pos_;
    if (!cutTabLine(buf_, pos_, line)) return false;
    offset_ += pos_ - from;
    return true;
}

void PageCutter::restartAt(std::uint64_t offset) {
    buf_.clear();
    bufStart_ = offset;
    pos_ = 0;
    eof_ = false;
}

bool PageCutter::more() {
    if (eof_) return false;
    // What was cut already goes; the span being cut moves to the front.
    buf_.erase(0, pos_);
    bufStart_ += pos_;
    pos_ = 0;
    if (readBlock(fd_, bufStart_ + buf_.size(), buf_) == 0) eof_ = true;
    return !eof_;
}

bool PageCutter::next(CutSpan& span) {
    std::size_t scan = 0;  // from pos_: bytes known to hold no form feed
    for (;;) {
        const char* base = buf_.data();
        const std::size_t size = buf_.size();
        const void* ff = std::memchr(base + pos_ + scan, '\f', size - pos_ - scan);
        std::size_t end = 0;
        if (ff) {
            const std::size_t f = static_cast<std::size_t>(static_cast<const char*>(ff) - base);
            // The piece of its line the form feed is in ends the page.
            std::size_t lineStart = pos_;
            if (f > pos_)
                if (const void* lf = memrchr(base + pos_, '\n', f - pos_))
                    lineStart = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
            const std::size_t pieceEnd =
                lineStart + ((f - lineStart) / kTabLinePiece + 1) * kTabLinePiece;
            const std::size_t have = std::min(pieceEnd, size);
            if (const void* lf = std::memchr(base + f, '\n', have - f))
                end = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
            else if (pieceEnd <= size || eof_)
                end = have;
            else {
                scan = f - pos_;
                more();
                continue;
            }
        } else if (!eof_) {
            scan = size - pos_;
            more();
            continue;
        } else if (pos_ == size) {
            return false;
        } else {
            end = size;
        }
        span.start = bufStart_ + pos_;
        span.size = end - pos_;
        pos_ = end;
        // Whether more bytes follow is known only once a read gave none.
        if (pos_ == buf_.size() && !eof_) more();
        span.toEnd = eof_ && pos_ == buf_.size();
        return true;
    }
}
