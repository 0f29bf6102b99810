/*
 * Cuts a TAB file into lines and page spans the way the page parser reads them, reading with pread
 * at explicit offsets, so no file position is shared. FileLines hands out lines from an offset and
 * keeps only the unread tail of its buffer. PageCutter scans ahead for form feeds, returns each
 * page's byte range as a CutSpan and drops the bytes it has passed; readSpan later reads a span's
 * bytes again for whoever parses it.
 */
#include "engine/TabPageCutter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Bytes asked of each read; a block may hold many pages or part of one.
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
    // A failed read counts as no bytes, so callers take it as the end of the file.
    const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
    buf.resize(had + got);
    return got;
}

}  // namespace

bool cutTabLine(std::string_view bytes, std::size_t& pos, std::string& line) {
    line.clear();
    if (pos >= bytes.size()) return false;
    // A line with no LF within kTabLinePiece bytes is cut there as a piece; a found LF stays on
    // the line.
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
        // Zero bytes or an error other than EINTR ends the loop; out shrinks to what came, so the
        // caller sees the short read.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return got == span.size;
}

bool FileLines::more() {
    if (eof_) return false;
    // Bytes already handed out are dropped before reading on, so the buffer holds the unread tail
    // plus one block.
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
    next_ = offset;
    eof_ = false;
    atLimit_ = false;
}

bool PageCutter::more(std::uint64_t keep) {
    if (eof_) return false;
    // keep is capped at bufEnd, so a keep past the buffer drops all of it and the read still
    // starts at bufEnd.
    const std::uint64_t drop = std::min(keep, bufEnd()) - bufStart_;
    buf_.erase(0, static_cast<std::size_t>(drop));
    bufStart_ += drop;
    if (readBlock(fd_, bufEnd(), buf_) == 0) eof_ = true;
    return !eof_;
}

std::uint64_t PageCutter::pieceEnd(std::uint64_t ff, std::uint64_t lineStart) {
    // The line from lineStart arrives in pieces of kTabLinePiece bytes; this is where the piece
    // holding ff ends. With pieces of 4095, lineStart 100 and ff 5000: (4900 / 4095 + 1) * 4095 =
    // 8190, so end is 8290 unless an LF comes first.
    const std::uint64_t end = lineStart + ((ff - lineStart) / kTabLinePiece + 1) * kTabLinePiece;
    std::uint64_t scan = ff;
    for (;;) {
        const std::uint64_t have = std::min(end, bufEnd());
        if (const void* lf = std::memchr(at(scan), '\n', static_cast<std::size_t>(have - scan)))
            return scan + static_cast<std::uint64_t>(static_cast<const char*>(lf) - at(scan)) + 1;
        if (have == end) return end;
        scan = have;
        // more(scan) keeps the bytes from scan on, so at(scan) stays valid after the read.
        if (!more(scan)) return bufEnd();  // the file ends inside the piece
    }
}

bool PageCutter::next(CutSpan& span) {
    if (atLimit_) return false;
    const std::uint64_t start = next_;
    const std::uint64_t limit = start + kMaxPageBytes;
    std::uint64_t lineStart = start;  // where the line being scanned began
    std::uint64_t scan = start;       // the bytes before it hold no form feed
    std::uint64_t end = 0;
    for (;;) {
        if (scan >= bufEnd() && !more(scan)) {
            // No empty span is returned: the file ending right at start means no page is left.
            if (scan == start) return false;
            end = scan;  // the end of the file
            break;
        }
        const std::uint64_t stop = std::min(bufEnd(), limit);
        const char* from = at(scan);
        const auto length = static_cast<std::size_t>(stop - scan);
        const void* ff = std::memchr(from, '\f', length);
        const std::uint64_t upTo =
            ff ? scan + static_cast<std::uint64_t>(static_cast<const char*>(ff) - from) : stop;
        // The last LF before the form feed (or before stop) marks where its line began; lineStart
        // keeps its earlier value when this stretch holds none.
        if (const void* lf = memrchr(from, '\n', static_cast<std::size_t>(upTo - scan)))
            lineStart = scan + static_cast<std::uint64_t>(static_cast<const char*>(lf) - from) + 1;
        if (ff) {
            end = pieceEnd(upTo, lineStart);
            break;
        }
        scan = stop;
        // A span that reaches the limit is the last, since the parser refuses such a page.
        if (scan == limit) {
            end = limit;
            atLimit_ = true;
            break;
        }
    }
    span.start = start;
    span.size = static_cast<std::size_t>(end - start);
    next_ = end;
    // Whether more bytes follow is known only once a read gave none.
    if (end == bufEnd() && !eof_) more(end);
    span.toEnd = eof_ && end == bufEnd();
    return true;
}
