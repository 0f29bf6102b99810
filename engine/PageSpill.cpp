#include "engine/PageSpill.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/TempFolder.h"

namespace {

// Memory is taken a chunk at a time as bytes come: a small document never
// holds the whole budget, and nothing is copied to grow.
constexpr std::size_t kChunk = std::size_t(1) << 20;
constexpr std::size_t kFileBuffer = std::size_t(1) << 20;

// "" when there is no private temporary folder to put the file in.
std::string spillName() {
    static std::atomic<int> serial{0};
    const std::string folder = platform::makeTempFolder();
    if (folder.empty()) return folder;
    return folder + "/document-pages-" + std::to_string(++serial) + ".spill";
}

}  // namespace

PageSpill::PageSpill(std::size_t memoryBudget) : m_budget(memoryBudget) {}

PageSpill::~PageSpill() {
    drop();
}

void PageSpill::drop() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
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

bool PageSpill::toFile(const char* data, std::size_t n) {
    if (!m_file) {
        m_path = spillName();
        errno = m_path.empty() ? ENOENT : 0;
        m_file = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "w+b");
        if (!m_file) {
            fail(errno);
            m_path.clear();
            return false;
        }
        std::setvbuf(m_file, nullptr, _IOFBF, kFileBuffer);
    }
    errno = 0;
    if (std::fwrite(data, 1, n, m_file) != n) {
        fail(errno);
        return false;
    }
    m_fileBytes += n;
    return true;
}

bool PageSpill::rewind() {
    if (m_error != 0) return false;
    m_reading = true;
    m_chunk = 0;
    m_inFile = false;
    m_pos = m_end = nullptr;
    if (!m_chunks.empty()) {
        m_pos = m_chunks[0].get();
        m_end = m_pos + std::min(kChunk, m_held);
    }
    if (m_file) {
        errno = 0;
        if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0) {
            fail(errno);
            return false;
        }
        m_buffer.resize(kFileBuffer);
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
    if (!m_file) return false;
    errno = 0;
    const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (got == 0) {
        if (std::ferror(m_file)) fail(errno);
        return false;
    }
    m_pos = m_buffer.data();
    m_end = m_pos + got;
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
