/*
 * Keeps one buffer over a File for either direction. Reads take the bytes given back by the line
 * reader first, then m_buf from m_pos up to m_fill, refilled through refillBuffer. Writes gather
 * at m_pos and leave through writeOut and hand into writeBuffer, the hooks a derived file
 * overrides. A refused write sets m_writeFailed, which close() turns into -1.
 */
#include "baselib/FileBuff.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "baselib/Require.h"

FileBuff::FileBuff(const std::string& name, const std::string& mode, int bufSize) {
    open(name, mode, bufSize);
}

FileBuff::~FileBuff() {
    close();
}

// The mode letters decide: 'r' or '+' allows reading, and 'w', 'a' or '+' allows writing, so "r+b"
// allows both.
bool FileBuff::canRead() const {
    return m_mode.find_first_of("r+") != std::string::npos;
}

bool FileBuff::canWrite() const {
    return m_mode.find_first_of("wa+") != std::string::npos;
}

void FileBuff::open(const std::string& name, const std::string& mode, int bufSize) {
    if (m_isOpen) close();
    m_file = std::make_unique<File>();
    setBufferSize(bufSize);
    m_fill = 0;
    m_backCount = 0;
    m_writeFailed = false;
    m_writeError = 0;
    m_mode = mode;
    m_isOpen = m_file->open(name, mode);
    // The buffer here is the only one: with the stream's own buffer switched
    // off, a refused write shows up at the write that caused it.
    if (m_isOpen) std::setvbuf(m_file->stream(), nullptr, _IONBF, 0);
}

void FileBuff::setBufferSize(int size) {
    TV_REQUIRE(size > 0);
    m_pos = 0;
    m_fill = 0;
    m_bufSize = size;
    m_buf.assign(static_cast<std::size_t>(size), 0);
}

void FileBuff::noteWriteFailure(int err) {
    // Keeps the first nonzero error: a later failure only fills it in when none was recorded.
    if (!m_writeFailed || m_writeError == 0) m_writeError = err;
    m_writeFailed = true;
}

int FileBuff::close() {
    int rc = -1;
    if (m_isOpen) {
        rc = 0;
        // The flush comes before the close because it still writes through writeBuffer into that
        // file. The state below is reset even when the file was not open.
        if (canWrite() && flush() < 0) rc = -1;
        if (m_file && m_file->close() < 0) noteWriteFailure(errno);
        if (m_writeFailed) rc = -1;
    }
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_file.reset();
    m_isOpen = false;
    m_mode.clear();
    m_pos = m_fill = m_bufSize = 0;
    m_backCount = 0;
    return rc;
}

int FileBuff::rawRead(void* dst, int n) {
    if (!m_isOpen || !canRead() || n < 0) return -1;
    if (n == 0) return 0;
    std::size_t got = m_file->read(dst, static_cast<std::size_t>(n));
    // A short count without a stream error is the end of the file and is returned as it is.
    if (got < static_cast<std::size_t>(n) && m_file->error()) return -1;
    return static_cast<int>(got);
}

int FileBuff::rawWrite(const void* src, int n) {
    if (!m_isOpen || !canWrite() || n < 0) return -1;
    if (n == 0) return 0;
    // Cleared first so that a short write which sets no errno records 0, not an older error.
    errno = 0;
    if (m_file->write(src, static_cast<std::size_t>(n)) != static_cast<std::size_t>(n)) {
        noteWriteFailure(errno);
        return -1;
    }
    return n;
}

int FileBuff::refillBuffer(unsigned char* dst, int capacity) {
    return rawRead(dst, capacity);
}

int FileBuff::writeBuffer(const unsigned char* src, int n) {
    return rawWrite(src, n);
}

int FileBuff::read(void* dst, int n) {
    if (!m_isOpen || !canRead() || n < 0) return -1;
    if (n == 0) return 0;
    auto* out = static_cast<unsigned char*>(dst);
    int done = 0;
    while (m_backCount > 0 && done < n) out[done++] = m_back[--m_backCount];
    while (done < n) {
        int avail = m_fill - m_pos;
        if (avail > 0) {
            int take = avail < n - done ? avail : n - done;
            std::memcpy(out + done, m_buf.data() + m_pos, static_cast<std::size_t>(take));
            m_pos += take;
            done += take;
            continue;
        }
        int got = refillBuffer(m_buf.data(), m_bufSize);
        m_pos = 0;
        if (got < 0) {
            m_fill = 0;
            // A failed refill makes the whole call return -1, even when bytes were already copied
            // to dst.
            return -1;
        }
        m_fill = got;
        if (got == 0) break;
    }
    return done;
}

int FileBuff::write(const void* src, int n) {
    if (!m_isOpen || !canWrite() || n < 0) return -1;
    const auto* in = static_cast<const unsigned char*>(src);
    int left = n;
    bool ok = true;
    // A write that fills the buffer exactly goes out at once; a whole
    // buffer's worth of the caller's bytes goes out from where it lies, with
    // the same cuts as through the buffer.
    while (left >= m_bufSize - m_pos) {
        // Example with a 4096-byte buffer, 100 bytes waiting and n = 10000: 3996 bytes top the
        // buffer up and it goes out, the next 4096 go out straight from src, and 1908 stay
        // waiting. A buffer that putc left full goes out first, with room 0.
        if (m_pos == 0) {
            if (hand(in, m_bufSize) < 0) ok = false;
            in += m_bufSize;
            left -= m_bufSize;
            continue;
        }
        int room = m_bufSize - m_pos;
        std::memcpy(m_buf.data() + m_pos, in, static_cast<std::size_t>(room));
        m_pos = m_bufSize;
        in += room;
        left -= room;
        if (writeOut() < 0) ok = false;
    }
    if (left > 0) {
        std::memcpy(m_buf.data() + m_pos, in, static_cast<std::size_t>(left));
        m_pos += left;
    }
    return ok ? n : -1;
}

int FileBuff::flush() {
    return writeOut();
}

int FileBuff::writeOut() {
    if (!m_isOpen || !canWrite()) return -1;
    if (m_pos == 0) return 0;
    int n = m_pos;
    // The buffer counts as empty before the hand-off, so bytes a failed writeBuffer refused are
    // dropped, not sent again.
    m_pos = 0;
    return hand(m_buf.data(), n);
}

int FileBuff::hand(const unsigned char* bytes, int n) {
    const int rc = writeBuffer(bytes, n);
    if (rc < 0) {
        // Set here as well as in rawWrite, so that a derived writeBuffer failing without rawWrite
        // still makes close() fail.
        m_writeFailed = true;
        return -1;
    }
    return rc;
}

int FileBuff::putc(int c) {
    if (!m_isOpen || !canWrite()) return -1;
    // A full buffer goes out before the byte is stored, so the buffer may stay full between calls.
    if (m_pos >= m_bufSize && writeOut() < 0) return -1;
    m_buf[static_cast<std::size_t>(m_pos++)] = static_cast<unsigned char>(c);
    // Masked so that a byte of 0xFF returns 255 and cannot look like the -1 of a failure.
    return c & 0xFF;
}

int FileBuff::nextByte() {
    if (m_backCount > 0) return m_back[--m_backCount];
    if (m_pos >= m_fill) {
        int got = refillBuffer(m_buf.data(), m_bufSize);
        m_pos = 0;
        if (got < 0) {
            m_fill = 0;
            return -2;
        }
        m_fill = got;
        if (got == 0) return -1;
    }
    return m_buf[static_cast<std::size_t>(m_pos++)];
}

void FileBuff::unreadByte(int c) {
    // The end and failure codes of nextByte are ignored, so the line reader can give back whatever
    // it peeked; m_back holds two bytes.
    if (c < 0) return;
    TV_REQUIRE(m_backCount < 2);
    m_back[m_backCount++] = static_cast<unsigned char>(c);
}

// Reads one line into out; the bytes stored, -1 at the end of the data before
// any byte, -2 when a refill failed.
int FileBuff::lineCore(char* out, int size, bool anyLF, bool loneCR) {
    int stored = 0;
    int used = 0;  // a bare LF counts two
    // used is checked against size - 1 before each byte, and a bare LF stores one byte for two
    // counted, so out never holds more than size - 1 bytes and the NUL fits.
    const int limit = size - 1;
    bool sawEnd = false;
    while (used < limit) {
        int c = nextByte();
        if (c == -2) return -2;
        if (c == -1) {
            sawEnd = true;
            break;
        }
        out[stored++] = static_cast<char>(c);
        if (c == '\n') {
            // Without anyLF and with size 8, "a\nb\r\n" is one line: the LF after 'a' counts two
            // (used 3), and the LF after the CR ends the line with 5 bytes stored.
            if (anyLF || stored == 1 || out[stored - 2] == '\r') break;
            used += 2;
            continue;
        }
        ++used;
        if (c != '\r' || !loneCR) continue;
        // A CR: CR LF and CR CR LF are one line end, a CR alone is one too.
        int b1 = nextByte();
        if (b1 == -2) return -2;
        // The LF joins the line only while a byte is left; otherwise it is given back and begins
        // the next call.
        if (b1 == '\n' && used < limit) {
            out[stored++] = '\n';
        } else if (b1 == '\r') {
            int b2 = nextByte();
            if (b2 == -2) return -2;
            if (b2 == '\n' && used + 2 <= limit) {
                out[stored++] = '\r';
                out[stored++] = '\n';
            } else {
                unreadByte(b2);
                unreadByte(b1);
            }
        } else {
            // A CR as the last byte of the data peeks -1, which is not given back, so the next
            // call reports the end.
            unreadByte(b1);
        }
        break;
    }
    out[stored] = '\0';
    // A line cut off at the size limit returns what fits, without its line end; the rest comes
    // with the next call.
    if (stored == 0 && sawEnd) return -1;
    return stored;
}

char* FileBuff::gets(char* buffer, int size, bool strip, bool anyLF) {
    TV_REQUIRE(size > 1);
    buffer[0] = '\0';
    if (!m_isOpen || !canRead()) return nullptr;
    int n = lineCore(buffer, size, anyLF, false);
    if (n < 0) {
        buffer[0] = '\0';
        return nullptr;
    }
    if (strip && n > 0) {
        if (buffer[n - 1] == '\n') {
            --n;
            if (n > 0 && buffer[n - 1] == '\r') --n;
        } else if (buffer[n - 1] == '\r') {
            --n;
        }
        buffer[n] = '\0';
    }
    return buffer;
}

bool FileBuff::gets(std::string& line, int size, bool strip, bool anyLF) {
    std::vector<char> tmp(static_cast<std::size_t>(size > 1 ? size : 2));
    line.clear();
    if (!m_isOpen || !canRead()) return false;
    int n = lineCore(tmp.data(), static_cast<int>(tmp.size()), anyLF, false);
    if (n < 0) return false;
    if (strip && n > 0) {
        if (tmp[n - 1] == '\n') {
            --n;
            if (n > 0 && tmp[n - 1] == '\r') --n;
        } else if (tmp[n - 1] == '\r') {
            --n;
        }
    }
    line.assign(tmp.data(), static_cast<std::size_t>(n));
    return true;
}

char* FileBuff::readLine(char* buffer, int size, int* length, bool anyLF, bool loneCR) {
    TV_REQUIRE(size > 1);
    buffer[0] = '\0';
    if (length) *length = 0;
    if (!m_isOpen || !canRead()) return nullptr;
    int n = lineCore(buffer, size, anyLF, loneCR);
    if (n < 0) {
        buffer[0] = '\0';
        return nullptr;
    }
    if (length) *length = n;
    return buffer;
}

bool FileBuff::readLine(std::string& line, int size, bool anyLF, bool loneCR) {
    line.clear();
    // The usual case (any LF ends the line, nothing given back) copies whole
    // runs of the buffer into the caller's string, which keeps its capacity
    // from line to line: a file of many short lines must not cost a scratch
    // buffer per line.
    if (anyLF && !loneCR && m_backCount == 0) {
        if (!m_isOpen || !canRead()) return false;
        const std::size_t limit = static_cast<std::size_t>(size > 1 ? size : 2) - 1;
        // Example with size 4 and the data "abcdef\n": the calls return "abc", then "def", then
        // "\n", each with true.
        while (line.size() < limit) {
            if (m_pos >= m_fill) {
                const int got = refillBuffer(m_buf.data(), m_bufSize);
                m_pos = 0;
                if (got < 0) {
                    m_fill = 0;
                    line.clear();
                    return false;
                }
                m_fill = got;
                if (got == 0) break;
            }
            const unsigned char* p = m_buf.data() + m_pos;
            const std::size_t avail =
                std::min(static_cast<std::size_t>(m_fill - m_pos), limit - line.size());
            const void* lf = std::memchr(p, '\n', avail);
            const std::size_t take =
                lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) + 1
                   : avail;
            line.append(reinterpret_cast<const char*>(p), take);
            m_pos += static_cast<int>(take);
            if (lf) return true;
        }
        // Data that ends without an LF still yields its last line; only an empty result at the end
        // is false.
        return !line.empty();
    }
    std::vector<char> tmp(static_cast<std::size_t>(size > 1 ? size : 2));
    int n = 0;
    if (!readLine(tmp.data(), static_cast<int>(tmp.size()), &n, anyLF, loneCR)) return false;
    line.assign(tmp.data(), static_cast<std::size_t>(n));
    return true;
}

int FileBuff::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vprintf(format, args);
    va_end(args);
    return n;
}

int FileBuff::vprintf(const char* format, va_list args) {
    if (!m_isOpen || !canWrite()) return 0;
    std::string text(256, '\0');
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (n < 0) return 0;
    // The first attempt formats into 256 bytes; a longer result is formatted again into exactly n
    // + 1 bytes from a fresh copy of args, since one va_list cannot be walked twice.
    if (static_cast<std::size_t>(n) >= text.size()) {
        text.assign(static_cast<std::size_t>(n) + 1, '\0');
        va_copy(copy, args);
        std::vsnprintf(text.data(), text.size(), format, copy);
        va_end(copy);
    }
    text.resize(static_cast<std::size_t>(n));
    // Empty output also returns 0, the same as a failure.
    if (write(text.data(), n) < 0) return 0;
    return n;
}
