#include "engine/PageSpill.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/TempFolder.h"

namespace {

// Memory is taken a chunk at a time as bytes come: a small document never
// holds the whole budget, and nothing is copied to grow.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// The file's bytes pass through one buffer. Writes go out a buffer at a
// time: the system takes a few long writes for less than many short ones.
// Reads take a part of it, small enough to stay in the processor's cache
// between the read that fills it and the copies out of it.
constexpr std::size_t kFileBuffer = std::size_t(1) << 20;
constexpr std::size_t kReadAhead = std::size_t(1) << 18;
// A piece this long goes to the file without passing through the buffer.
constexpr std::size_t kDirectWrite = kFileBuffer / 2;
// Writes fill the file's pages whole (a page the system holds part of is
// zeroed first), and reads start on them: the bytes after the last whole
// page wait for the next write.
constexpr std::size_t kFilePage = 4096;

std::size_t wholePages(std::size_t n) {
    return n & ~(kFilePage - 1);
}

}  // namespace

PageSpill::PageSpill(std::size_t memoryBudget) : m_budget(memoryBudget) {}

PageSpill::~PageSpill() {
    drop();
}

void PageSpill::drop() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_waiting = 0;
    if (!m_path.empty()) std::remove(m_path.c_str());
    m_path.clear();
    m_chunks.clear();
    m_held = 0;
    m_buffer = {};
    m_pos = m_end = nullptr;
}

int PageSpill::fail(int error) {
    if (m_error == 0) m_error = error ? error : EIO;
    return m_error;
}

bool PageSpill::append(const void* data, std::size_t n) {
    if (m_error != 0 || m_reading) return false;
    auto* src = static_cast<const char*>(data);
    m_bytes += n;
    while (n > 0 && m_held < m_budget) {
        const std::size_t at = m_held % kChunk;
        // Not zeroed: every byte is written before it is read.
        if (at == 0) m_chunks.emplace_back(new char[kChunk]);
        const std::size_t take = std::min({n, kChunk - at, m_budget - m_held});
        std::memcpy(m_chunks.back().get() + at, src, take);
        m_held += take;
        src += take;
        n -= take;
    }
    return n == 0 || toFile(src, n);
}

bool PageSpill::openFile() {
    m_path = platform::tempSpillPath("document-pages");
    errno = m_path.empty() ? ENOENT : 0;
    m_fd =
        m_path.empty() ? -1 : ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        fail(errno);
        m_path.clear();
        return false;
    }
    m_buffer.resize(kFileBuffer);
    return true;
}

bool PageSpill::toFile(const char* data, std::size_t n) {
    if (m_fd < 0 && !openFile()) return false;
    m_fileBytes += n;
    // A long piece is not copied: it goes out with the bytes waiting ahead
    // of it, in one call, but for its last part page.
    if (n >= kDirectWrite) {
        const std::size_t tail = (m_waiting + n) % kFilePage;
        if (!writeOut(data, n - tail)) return false;
        std::memcpy(m_buffer.data(), data + n - tail, tail);
        m_waiting = tail;
        return true;
    }
    if (n > m_buffer.size() - m_waiting) {
        const std::size_t whole = wholePages(m_waiting), tail = m_waiting - whole;
        m_waiting = whole;
        if (!writeOut(nullptr, 0)) return false;
        std::memmove(m_buffer.data(), m_buffer.data() + whole, tail);
        m_waiting = tail;
    }
    std::memcpy(m_buffer.data() + m_waiting, data, n);
    m_waiting += n;
    return true;
}

// Writes the waiting bytes, then n bytes of body.
bool PageSpill::writeOut(const char* body, std::size_t n) {
    iovec parts[2] = {{m_buffer.data(), m_waiting}, {const_cast<char*>(body), n}};
    iovec* part = parts;
    int count = 2;
    while (count > 0) {
        if (part->iov_len == 0) {
            ++part;
            --count;
            continue;
        }
        const ssize_t done = ::writev(m_fd, part, count);
        if (done <= 0) {
            if (done < 0 && errno == EINTR) continue;
            // Nothing written and no reason given: the disk took no more.
            fail(done < 0 ? errno : ENOSPC);
            return false;
        }
        // A short write: on from where it stopped.
        for (auto left = static_cast<std::size_t>(done); left > 0;) {
            const std::size_t take = std::min(left, part->iov_len);
            part->iov_base = static_cast<char*>(part->iov_base) + take;
            part->iov_len -= take;
            left -= take;
            if (part->iov_len == 0 && left > 0) {
                ++part;
                --count;
            }
        }
    }
    m_waiting = 0;
    return true;
}

bool PageSpill::rewind() {
    if (m_error != 0) return false;
    m_reading = true;
    m_chunk = 0;
    m_inFile = false;
    m_readAt = 0;
    m_pos = m_end = nullptr;
    if (!m_chunks.empty()) {
        m_pos = m_chunks[0].get();
        m_end = m_pos + std::min(kChunk, m_held);
    }
    if (m_fd >= 0) {
        errno = 0;
        if ((m_waiting > 0 && !writeOut(nullptr, 0)) || ::lseek(m_fd, 0, SEEK_SET) != 0) {
            fail(errno);
            return false;
        }
    }
    return true;
}

bool PageSpill::refill() {
    if (!m_reading) return false;
    if (!m_inFile && m_chunk + 1 < m_chunks.size()) {
        ++m_chunk;
        m_pos = m_chunks[m_chunk].get();
        m_end = m_pos + std::min(kChunk, m_held - m_chunk * kChunk);
        return true;
    }
    m_inFile = true;
    if (m_fd < 0) return false;
    // Bytes not yet taken move to the front, so that a view of a piece cut
    // by the buffer's end is read whole after them.
    const auto kept = static_cast<std::size_t>(m_end - m_pos);
    if (kept > 0 && m_pos != m_buffer.data()) std::memmove(m_buffer.data(), m_pos, kept);
    // Up to a page's end, unless that leaves too little for a piece to be
    // made whole.
    std::size_t want = std::min(m_buffer.size() - kept, kReadAhead);
    if (want > kFilePage) want = wholePages(m_readAt + want) - m_readAt;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + kept, want);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        if (got < 0) fail(errno);
        m_pos = m_buffer.data();
        m_end = m_pos + kept;
        return false;
    }
    m_readAt += static_cast<std::size_t>(got);
    m_pos = m_buffer.data();
    m_end = m_pos + kept + static_cast<std::size_t>(got);
    return true;
}

bool PageSpill::read(std::string& out, std::size_t n) {
    out.resize(n);
    std::size_t done = 0;
    while (done < n) {
        if (m_pos == m_end && !refill()) return false;
        const std::size_t take = std::min(n - done, static_cast<std::size_t>(m_end - m_pos));
        std::memcpy(out.data() + done, m_pos, take);
        m_pos += take;
        done += take;
    }
    return true;
}

const char* PageSpill::view(std::size_t n, std::string& scratch) {
    // In the file a piece up to the buffer's size is made whole there.
    while (m_inFile && static_cast<std::size_t>(m_end - m_pos) < n && n <= m_buffer.size()) {
        if (!refill()) return nullptr;
    }
    if (static_cast<std::size_t>(m_end - m_pos) >= n) {
        const char* at = m_pos;
        m_pos += n;
        return at;
    }
    return read(scratch, n) ? scratch.data() : nullptr;
}

bool PageSpill::readNumber(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_pos == m_end && !refill()) return false;
        const auto c = static_cast<unsigned char>(*m_pos++);
        v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
        if (!(c & 0x80)) return true;
    }
    return false;
}
