/*
 * Each span is packed into a 16 KiB block as four zigzag packed numbers: result, table-index
 * change, gap from the last end, and length. A new Run starts every 64 steps or with a new block.
 * Lookup finds the run and decodes forward from its start.
 */
#include "engine/PageSpanList.h"

#include <algorithm>

#include "baselib/PackedNumber.h"

namespace {

constexpr std::size_t kBlockBytes = 16 * 1024;
// A run is decoded from its start to reach a step: short runs keep that quick.
constexpr std::size_t kRunSteps = 64;
// The most one step can take; checking this before writing keeps every step inside a single block.
constexpr std::size_t kMaxStepBytes = 4 * kPackedNumberBytes;

std::int64_t difference(std::uint64_t a, std::uint64_t b) {
    // The unsigned subtraction wraps, so the cast yields a negative difference when b is larger.
    return static_cast<std::int64_t>(a - b);
}

}  // namespace

void PageSpanList::push_back(const PageSpan& span) {
    const bool blockFull = m_blocks.empty() || kBlockBytes - m_blockUsed < kMaxStepBytes;
    if (blockFull) {
        m_blocks.push_back(std::make_unique<char[]>(kBlockBytes));
        m_blockUsed = 0;
    }
    if (blockFull || m_inRun == kRunSteps) {
        m_runs.push_back(
            Run{m_size, span.start, span.tableIndex, m_blocks.back().get() + m_blockUsed});
        m_inRun = 0;
        // The first step of a run is measured against the run itself. For a span starting at 500
        // with table 7, the gap and table change are both 0.
        m_last = PageSpan{0, span.tableIndex, span.start, span.start};
    }
    char* const begin = m_blocks.back().get() + m_blockUsed;
    char* out = begin;
    out = putPackedNumber(out, zigzag(span.result));
    out = putPackedNumber(out,
                          zigzag(static_cast<std::int64_t>(span.tableIndex) - m_last.tableIndex));
    out = putPackedNumber(out, zigzag(difference(span.start, m_last.end)));
    out = putPackedNumber(out, zigzag(difference(span.end, span.start)));
    m_blockUsed += static_cast<std::size_t>(out - begin);
    m_last = span;
    ++m_inRun;
    ++m_size;
}

PageSpan PageSpanList::operator[](std::size_t i) const {
    // Finds the first run whose first step is past i; the run before it holds i, and it exists
    // because i < size().
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), i,
                                        [](std::size_t at, const Run& r) { return at < r.first; });
    const Run& run = *std::prev(after);
    PageSpan span{0, run.tableIndex, run.start, run.start};
    const char* p = run.bytes;
    // A step lies whole in its block, as push_back wrote it: each number is
    // read within the most bytes a number takes.
    const auto get = [](const char* at, std::uint64_t& v) {
        return getPackedNumber(at, at + kPackedNumberBytes, v);
    };
    // Decodes from the run's first step through i, which is at most 64 steps.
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
    // Counts whole blocks and the run vector's capacity, not just the bytes written.
    return m_blocks.size() * kBlockBytes + m_runs.capacity() * sizeof(Run);
}
