#pragma once
// A table-of-contents row kept in small, for a converter that holds the
// entries of thousands of pages only to write the contents CSV and the HTML
// index: the texts those read, each as the fixed record (ContentsObject)
// holds it, so both write the same bytes from either.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/ContentsObject.h"

struct ContentsLine {
    int page = 0;
    std::string table;
    std::string title;
    std::string baseDescription;
    std::string base;
    int annotated = 0;
    int significant = 0;
    int pageIndex = 0;

    static ContentsLine of(const ContentsObject& entry) {
        return ContentsLine{entry.Page, entry.Table,     entry.Title,       entry.BaseDescription,
                            entry.Base, entry.annotated, entry.significant, entry.pageIndex};
    }
};

// The rows of a whole load. While loading, only the latest row is ever
// looked at again (a following page of its table merges into it); every row
// is read once more, in order, at the end. So only the latest rows stay in
// memory: the older ones go, packed, to a file in the private temporary
// folder, and come back from it in order. Memory stays flat however many
// pages come. Where the file cannot be written the packed rows stay in
// memory instead: the rows are never lost.
class ContentsLines {
public:
    // The latest rows kept as rows (at least one).
    static constexpr std::size_t kDefaultWindow = 256;

    explicit ContentsLines(std::size_t window = kDefaultWindow);
    ~ContentsLines();
    ContentsLines(const ContentsLines&) = delete;
    ContentsLines& operator=(const ContentsLines&) = delete;

    void push_back(const ContentsLine& line);
    std::size_t size() const { return m_spilled + m_window.size(); }
    bool empty() const { return size() == 0; }
    // A copy of row i (i < size()). Rows read in increasing order come from
    // the file in one sweep; going back starts the sweep again.
    ContentsLine operator[](std::size_t i) const;
    void clear();
    void swap(ContentsLines& other) noexcept;

    // The latest row of a page before pageIndex, which a following page of
    // the same table marks as annotated or significant: its table text and
    // its two marks, valid until the next push_back.
    struct Earlier {
        const char* table;
        int* annotated;
        int* significant;
    };
    std::optional<Earlier> lastBefore(int pageIndex);

    // The errno of a failure to read the rows back, else 0: a reader that
    // sees one after reading has been given empty rows and must not use them.
    int readError() const { return m_readError; }
    // The bytes of the rows put aside, packed: in the file, and those
    // waiting to fill a block of it.
    std::uint64_t packedBytes() const { return m_fileBytes + m_pending.size(); }

private:
    struct Row {
        int page = 0;
        int annotated = 0;
        int significant = 0;
        int pageIndex = 0;
        std::string texts;  // table, title, base description, base: each NUL-ended
    };
    static Row rowOf(const ContentsLine& line);
    static ContentsLine lineOf(const Row& row);

    void spillFront();
    void flush();
    bool writeFile(const char* data, std::size_t n);
    void bringBackAll();
    bool readPacked(std::uint64_t at, std::size_t n, std::string& out) const;
    std::optional<Row> readSpilled(std::size_t i) const;
    void closeFile();

    std::size_t m_windowSize;
    std::deque<Row> m_window;  // rows m_spilled.. size()-1
    std::size_t m_spilled = 0;

    // The packed rows 0..m_spilled-1: the first m_fileBytes bytes in the
    // file, the rest in m_pending (written when it fills, or kept for good
    // once the file fails).
    std::string m_path;
    int m_fd = -1;
    bool m_fileFailed = false;
    std::uint64_t m_fileBytes = 0;
    std::string m_pending;

    // The read sweep: row m_readRow starts at byte m_readAt of the packed
    // rows; m_buffer holds bytes from m_bufferAt.
    mutable std::size_t m_readRow = 0;
    mutable std::uint64_t m_readAt = 0;
    mutable std::string m_buffer;
    mutable std::uint64_t m_bufferAt = 0;
    mutable int m_readError = 0;
};
