#pragma once
// Bytes put aside while pages stream past and read back once, in order, when
// every page is known (the .ztv writer's page code). The first bytes, up to
// a budget, may stay in memory; the rest go to a file in the private
// temporary folder, so that memory stays flat however many pages come. The
// file is removed when the spill is dropped or destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PageSpill {
public:
    // What a spill keeps in memory unless told otherwise: nothing. Memory
    // is faulted in fresh for every byte held, and on the machines measured
    // that cost more than the page cache's copies: a 2,000-page .ztv took
    // 0.06 s longer with 32 MB held (0.03 s longer with huge pages, whose
    // zeroing moved the cost into the kernel).
    static constexpr std::size_t kDefaultMemoryBudget = 0;

    explicit PageSpill(std::size_t memoryBudget = kDefaultMemoryBudget);
    ~PageSpill();
    PageSpill(const PageSpill&) = delete;
    PageSpill& operator=(const PageSpill&) = delete;

    // Adds n bytes: false once anything failed (see error()).
    bool append(const void* data, std::size_t n);
    bool append(const std::string& bytes) { return append(bytes.data(), bytes.size()); }

    // Starts reading from the first byte; no appending after it. False when
    // the file cannot be read back.
    bool rewind();
    // The next n bytes into out (resized to n): false when fewer are left or
    // the file fails.
    bool read(std::string& out, std::size_t n);
    // The next n bytes where they lie when they lie together, else copied
    // into scratch: null when fewer are left or the file fails. What it
    // points to lasts until the next read.
    const char* view(std::size_t n, std::string& scratch);
    // A number as putPackedNumber wrote it (baselib/PackedNumber.h).
    bool readNumber(std::uint64_t& v);

    // The errno of the first failure to write or read the file, else 0.
    int error() const { return m_error; }
    std::uint64_t bytes() const { return m_bytes; }
    // Of those, the bytes that went to the file.
    std::uint64_t fileBytes() const { return m_fileBytes; }

    // Closes and removes the file and frees the memory.
    void drop();

private:
    bool openFile();
    // Adds to the file what the memory part has no room for: small pieces
    // through m_buffer, long ones written straight from where they lie.
    bool toFile(const char* data, std::size_t n);
    bool writeOut(const char* body, std::size_t n);
    bool refill();
    int fail(int error);

    std::size_t m_budget;
    // The memory part, in chunks that are never moved once filled.
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_held = 0;  // bytes in the chunks
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_fileBytes = 0;
    int m_error = 0;

    // Writing: the bytes of m_buffer not yet in the file.
    std::size_t m_waiting = 0;
    // Reading: the bytes [m_pos, m_end) are next; then the chunk after
    // m_chunk, and after the chunks the file through m_buffer.
    bool m_reading = false;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    std::size_t m_chunk = 0;
    bool m_inFile = false;
    std::uint64_t m_readAt = 0;  // the offset in the file of the next read
    std::vector<char> m_buffer;
};
