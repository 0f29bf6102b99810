/*
 * Keeps a load's contents rows with memory bounded by the window size. push_back turns each line
 * into a Row holding four NUL-ended texts and keeps the newest rows in a deque. spillFront packs
 * the oldest Row, length-prefixed and with zigzagged numbers, into m_pending, and flush writes
 * m_pending in 64 KiB blocks to an exclusively created temporary file. Reads go through
 * readSpilled, which walks a forward cursor row by row, and readPacked, which serves bytes from
 * m_pending or a block-sized read buffer. lastBefore may pull every row back into memory, and
 * closeFile deletes the file and resets the spill state.
 */
#include "engine/ContentsLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "baselib/PackedNumber.h"
#include "platform/TempFolder.h"

namespace {

// Packed rows are written a block at a time, and read back a block at a time.
constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

// A window of at least one keeps the latest row in memory, which lastBefore looks at first.
ContentsLines::ContentsLines(std::size_t window) : m_windowSize(std::max<std::size_t>(window, 1)) {}

ContentsLines::~ContentsLines() {
    closeFile();
}

ContentsLines::Row ContentsLines::rowOf(const ContentsLine& line) {
    // The four texts go into one string, each ended by a NUL; the extra 4 reserved bytes are those
    // NULs.
    Row row{line.page, line.annotated, line.significant, line.pageIndex, {}};
    row.texts.reserve(line.table.size() + line.title.size() + line.baseDescription.size() +
                      line.base.size() + 4);
    for (const std::string* t : {&line.table, &line.title, &line.baseDescription, &line.base}) {
        // A text ends at its first NUL, as the fixed record keeps it.
        row.texts.append(t->c_str());
        row.texts.push_back('\0');
    }
    return row;
}

ContentsLine ContentsLines::lineOf(const Row& row) {
    ContentsLine line;
    line.page = row.page;
    line.annotated = row.annotated;
    line.significant = row.significant;
    line.pageIndex = row.pageIndex;
    const char* t = row.texts.c_str();
    for (std::string* field : {&line.table, &line.title, &line.baseDescription, &line.base}) {
        field->assign(t);
        // Skips the text and its NUL, which relies on rowOf having written exactly four texts.
        t += field->size() + 1;
    }
    return line;
}

void ContentsLines::push_back(const ContentsLine& line) {
    m_window.push_back(rowOf(line));
    while (m_window.size() > m_windowSize) spillFront();
}

// The oldest row in memory goes to the packed rows: its length, then its
// numbers and its four texts, each text after its length.
void ContentsLines::spillFront() {
    const Row& row = m_window.front();
    std::string body;
    body.reserve(row.texts.size() + 24);
    // Each number goes through zigzag and comes back through unzigzag in readSpilled, in the same
    // order.
    appendPackedNumber(body, zigzag(row.page));
    appendPackedNumber(body, zigzag(row.annotated));
    appendPackedNumber(body, zigzag(row.significant));
    appendPackedNumber(body, zigzag(row.pageIndex));
    const char* t = row.texts.c_str();
    for (int n = 0; n < 4; ++n) {
        // Lengths stop at each text's NUL, matching how rowOf stored the texts.
        const std::size_t len = std::strlen(t);
        appendPackedNumber(body, len);
        body.append(t, len);
        t += len + 1;
    }
    // The body length in front of each row lets readSpilled step over rows without decoding them.
    appendPackedNumber(m_pending, body.size());
    m_pending += body;
    m_window.pop_front();
    ++m_spilled;
    // spillFront appends whole rows before flushing, so each flush ends on a row boundary and no
    // row is split between file and m_pending.
    if (m_pending.size() >= kBlockBytes) flush();
}

void ContentsLines::flush() {
    // Once the file has failed, nothing more is written, and m_pending keeps growing in memory.
    if (m_fileFailed || m_pending.empty()) return;
    if (m_fd < 0) {
        m_path = platform::tempSpillPath("contents-rows");
        m_fd = m_path.empty() ? -1
                              : ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            // Clearing the path stops closeFile from unlinking a file this object never created.
            m_path.clear();
            m_fileFailed = true;
            return;
        }
    }
    if (!writeFile(m_pending.data(), m_pending.size())) {
        // The rows stay in memory from here on; what reached the file
        // before stays readable.
        m_fileFailed = true;
        return;
    }
    m_fileBytes += m_pending.size();
    m_pending.clear();
}

bool ContentsLines::writeFile(const char* data, std::size_t n) {
    // Writes by offset from m_fileBytes, so no file position is relied on. It loops over short
    // writes and retries on EINTR, and a write of zero bytes counts as failure.
    std::uint64_t at = m_fileBytes;
    while (n > 0) {
        const ssize_t wrote = ::pwrite(m_fd, data, n, static_cast<off_t>(at));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        n -= static_cast<std::size_t>(wrote);
        at += static_cast<std::uint64_t>(wrote);
    }
    return true;
}

// Bytes [at, at + n) of the packed rows into out; false when they cannot be
// read (m_readError says why) or lie past the end.
bool ContentsLines::readPacked(std::uint64_t at, std::size_t n, std::string& out) const {
    out.clear();
    // The packed rows are the file's m_fileBytes bytes followed by m_pending, so a span past their
    // joint end fails.
    if (at + n > m_fileBytes + m_pending.size()) return false;
    if (at >= m_fileBytes) {
        out.assign(m_pending, static_cast<std::size_t>(at - m_fileBytes), n);
        return true;
    }
    // A flush writes whole rows: a row lies in the file or in m_pending.
    const bool buffered = at >= m_bufferAt && at + n <= m_bufferAt + m_buffer.size();
    if (!buffered) {
        // Reads at least one block, but never past the file's end. Example: n = 100 with 1000 file
        // bytes left reads 1000.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(n, kBlockBytes), m_fileBytes - at));
        m_buffer.resize(want);
        m_bufferAt = at;
        std::size_t got = 0;
        while (got < want) {
            const ssize_t r =
                ::pread(m_fd, m_buffer.data() + got, want - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                // Only the first error is kept; an early end of file, where pread returns 0, is
                // reported as EIO.
                if (m_readError == 0) m_readError = r < 0 ? errno : EIO;
                m_buffer.clear();
                return false;
            }
            got += static_cast<std::size_t>(r);
        }
        // A span reaching beyond the file into m_pending is not joined from both parts, so it
        // fails.
        if (want < n) return false;
    }
    out.assign(m_buffer, static_cast<std::size_t>(at - m_bufferAt), n);
    return true;
}

std::optional<ContentsLines::Row> ContentsLines::readSpilled(std::size_t i) const {
    // Asking for an earlier row rewinds the cursor to row 0, so reading backward costs a sweep
    // from the start.
    if (i < m_readRow) m_readRow = 0, m_readAt = 0;
    const std::uint64_t total = m_fileBytes + m_pending.size();
    std::string bytes;
    for (;;) {
        // The row's length: up to ten bytes, fewer at the very end.
        const std::size_t head =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPackedNumberBytes, total - m_readAt));
        std::uint64_t length = 0;
        const char* body = nullptr;
        if (readPacked(m_readAt, head, bytes))
            body = getPackedNumber(bytes.data(), bytes.data() + bytes.size(), length);
        if (!body) break;
        const std::uint64_t bodyAt = m_readAt + static_cast<std::uint64_t>(body - bytes.data());
        // Rows before i are skipped using only their length prefix.
        if (m_readRow < i) {
            m_readAt = bodyAt + length;
            ++m_readRow;
            continue;
        }
        if (!readPacked(bodyAt, static_cast<std::size_t>(length), bytes)) break;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        std::uint64_t numbers[4];
        for (std::uint64_t& v : numbers)
            if (!p || !(p = getPackedNumber(p, end, v))) break;
        if (!p) break;
        Row row{static_cast<int>(unzigzag(numbers[0])),
                static_cast<int>(unzigzag(numbers[1])),
                static_cast<int>(unzigzag(numbers[2])),
                static_cast<int>(unzigzag(numbers[3])),
                {}};
        for (int n = 0; n < 4 && p; ++n) {
            std::uint64_t len = 0;
            p = getPackedNumber(p, end, len);
            // A text claiming more bytes than the body holds is treated as unreadable.
            if (!p || len > static_cast<std::uint64_t>(end - p)) {
                p = nullptr;
                break;
            }
            row.texts.append(p, static_cast<std::size_t>(len));
            row.texts.push_back('\0');
            p += len;
        }
        if (!p) break;
        // The cursor moves to the next row, so reading row i + 1 next needs no skip.
        m_readAt = bodyAt + length;
        ++m_readRow;
        return row;
    }
    // Any failure keeps an earlier errno, or else records EIO, and resets the cursor so the next
    // read starts again from row 0.
    if (m_readError == 0) m_readError = EIO;
    m_readRow = 0;
    m_readAt = 0;
    return std::nullopt;
}

ContentsLine ContentsLines::operator[](std::size_t i) const {
    // Rows at or after m_spilled are in the window, offset by the spilled count; i must be below
    // size().
    if (i >= m_spilled) return lineOf(m_window[i - m_spilled]);
    const std::optional<Row> row = readSpilled(i);
    // An unreadable row comes back as a default ContentsLine, and readError() shows that it
    // failed.
    return row ? lineOf(*row) : ContentsLine{};
}

// Every row back in memory: for a look further back than the rows kept,
// which a load never makes (its rows come in page order).
void ContentsLines::bringBackAll() {
    std::deque<Row> all;
    for (std::size_t i = 0; i < m_spilled; ++i) {
        std::optional<Row> row = readSpilled(i);
        // An unreadable row becomes an empty Row, so the later rows keep their indices.
        all.push_back(row ? std::move(*row) : Row{});
    }
    for (Row& row : m_window) all.push_back(std::move(row));
    // closeFile discards the file and m_pending, so it must run only after every spilled row has
    // been read.
    closeFile();
    m_window.swap(all);
    m_spilled = 0;
    // Raising the window to the row count stops the next push_back from spilling the rows just
    // brought back.
    m_windowSize = std::max(m_windowSize, m_window.size());
}

std::optional<ContentsLines::Earlier> ContentsLines::lastBefore(int pageIndex) {
    // The first round searches the in-memory rows, newest first. Only when none matches and rows
    // were spilled are all rows brought back and searched once more.
    for (int round = 0; round < 2; ++round) {
        for (auto it = m_window.rbegin(); it != m_window.rend(); ++it)
            if (it->pageIndex < pageIndex)
                return Earlier{it->texts.c_str(), &it->annotated, &it->significant};
        if (m_spilled == 0) break;
        bringBackAll();
    }
    return std::nullopt;
}

void ContentsLines::closeFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    // Clearing the failure lets a later spill try a new file.
    m_fileFailed = false;
    m_fileBytes = 0;
    m_pending.clear();
    m_buffer.clear();
    m_bufferAt = 0;
    m_readRow = 0;
    m_readAt = 0;
}

void ContentsLines::clear() {
    closeFile();
    m_window.clear();
    m_spilled = 0;
    // Unlike closeFile, clear also forgets the read error and the rows in memory.
    m_readError = 0;
}

void ContentsLines::swap(ContentsLines& other) noexcept {
    std::swap(m_windowSize, other.m_windowSize);
    m_window.swap(other.m_window);
    std::swap(m_spilled, other.m_spilled);
    m_path.swap(other.m_path);
    std::swap(m_fd, other.m_fd);
    std::swap(m_fileFailed, other.m_fileFailed);
    std::swap(m_fileBytes, other.m_fileBytes);
    m_pending.swap(other.m_pending);
    std::swap(m_readRow, other.m_readRow);
    std::swap(m_readAt, other.m_readAt);
    m_buffer.swap(other.m_buffer);
    std::swap(m_bufferAt, other.m_bufferAt);
    std::swap(m_readError, other.m_readError);
}
