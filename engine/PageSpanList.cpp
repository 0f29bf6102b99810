#include "engine/PageSpanList.h"

#include <algorithm>

namespace {

constexpr std::size_t kBlockBytes = 16 * 1024;
// A run is decoded from its start to reach a step: short runs keep that quick.
constexpr std::size_t kRunSteps = 64;
// Four numbers of at most ten bytes each.
constexpr std::size_t kMaxStepBytes = 40;

std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

unsigned char* put(unsigned char* out, std::uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<unsigned char>(0x80 | (v & 0x7F));
        v >>= 7;
    }
    *out++ = static_cast<unsigned char>(v);
    return out;
}

const unsigned char* get(const unsigned char* p, std::uint64_t& v) {
    v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char c = *p++;
        v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
        if (!(c & 0x80)) return p;
    }
}

std::int64_t difference(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::int64_t>(a - b);
}

}  // namespace

void PageSpanList::push_back(const PageSpan& span) {
    const bool blockFull = m_blocks.empty() || kBlockBytes - m_blockUsed < kMaxStepBytes;
    if (blockFull) {
        m_blocks.push_back(std::make_unique<unsigned char[]>(kBlockBytes));
        m_blockUsed = 0;
    }
    if (blockFull || m_inRun == kRunSteps) {
        m_runs.push_back(
            Run{m_size, span.start, span.tableIndex, m_blocks.back().get() + m_blockUsed});
        m_inRun = 0;
        m_last = PageSpan{0, span.tableIndex, span.start, span.start};
    }
    unsigned char* const begin = m_blocks.back().get() + m_blockUsed;
    unsigned char* out = begin;
    out = put(out, zigzag(span.result));
    out = put(out, zigzag(static_cast<std::int64_t>(span.tableIndex) - m_last.tableIndex));
    out = put(out, zigzag(difference(span.start, m_last.end)));
    out = put(out, zigzag(difference(span.end, span.start)));
    m_blockUsed += static_cast<std::size_t>(out - begin);
    m_last = span;
    ++m_inRun;
    ++m_size;
}

PageSpan PageSpanList::operator[](std::size_t i) const {
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), i,
                                        [](std::size_t at, const Run& r) { return at < r.first; });
    const Run& run = *std::prev(after);
    PageSpan span{0, run.tableIndex, run.start, run.start};
    const unsigned char* p = run.bytes;
    for (std::size_t k = run.first; k <= i; ++k) {
        std::uint64_t result, table, gap, length;
        p = get(get(get(get(p, result), table), gap), length);
        span.result = static_cast<int>(unzigzag(result));
        span.tableIndex = static_cast<int>(span.tableIndex + unzigzag(table));
        span.start = span.end + static_cast<std::uint64_t>(unzigzag(gap));
        span.end = span.start + static_cast<std::uint64_t>(unzigzag(length));
    }
    return span;
}

std::size_t PageSpanList::heldBytes() const {
    return m_blocks.size() * kBlockBytes + m_runs.capacity() * sizeof(Run);
}
