#pragma once
// A table-of-contents row kept in small, for a converter that holds the
// entries of thousands of pages only to write the contents CSV and the HTML
// index: the texts those read, each as the fixed record (ContentsObject)
// holds it, so both write the same bytes from either.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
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

// The rows of a whole load, packed: their numbers in small records and their
// four texts one after another in blocks that never move. A run of 20,000
// pages keeps under two megabytes, and adding a row never copies the rows
// before it (as a growing array would, for a moment twice over).
class ContentsLines {
public:
    void push_back(const ContentsLine& line);
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // A copy of row i (i < size()).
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

private:
    struct Row {
        int page = 0;
        int annotated = 0;
        int significant = 0;
        int pageIndex = 0;
        const char* texts = nullptr;  // table, title, base description, base: each NUL-ended
    };
    const char* store(const ContentsLine& line);

    std::deque<Row> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockSize = 0;
};
