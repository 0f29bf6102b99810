#pragma once
// Pass 1's record of where each step of a TAB file lies, for pass 2 to read
// the pages again: packed, since a file of 20,000 pages has 20,000 of them.
// A step is told by its differences from the step before it (the next page
// starts where the last one ended, and counts one more table), in numbers of
// 7 bits a byte, in blocks that never move: a few bytes a step, and adding
// one never copies the ones before it. Once filled, any number of threads
// may read it at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One step of pass 1: a page, or lines the parser passed over, and the bytes
// of the file it was read from.
struct PageSpan {
    int result = 0;      // 0 a page, -1 passed over
    int tableIndex = 0;  // pages before it in the file (the parser's pagesSoFar)
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool operator==(const PageSpan&) const = default;
};

class PageSpanList {
public:
    void push_back(const PageSpan& span);
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Step i (i < size()).
    PageSpan operator[](std::size_t i) const;

    // The bytes held, for the curious.
    std::size_t heldBytes() const;

private:
    // Steps from `first` on, up to the next run's first, packed from bytes;
    // the first is told from `start` and `tableIndex` as if a step before it
    // had ended at start with that table count.
    struct Run {
        std::size_t first = 0;
        std::uint64_t start = 0;
        int tableIndex = 0;
        const char* bytes = nullptr;
    };

    std::vector<Run> m_runs;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_size = 0;
    std::size_t m_inRun = 0;  // steps in the last run
    PageSpan m_last;          // the last step added
};
