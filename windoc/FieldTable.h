#pragma once
// The named fields that describe one packed record type, read from a
// field-description file (CONTENTS.DFN for the table of contents), and the
// display order of the records of such a list.

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "windoc/BaseField.h"

class FileBuff;

// Fields in file order, keyed by name; as a list it shows the field names.
class FieldTable : public ListData {
public:
    static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

    // Reads a description from an open file. 0 when it was read to its end (or
    // to a line beginning with '*' or ';'), 1 at the first error; the fields
    // read before an error stay. A field reaching past `recordLimit` bytes (the
    // record the consumer allocates), or a bit group over 32 bits, is an error.
    int load(FileBuff& file, std::size_t recordLimit = NoLimit);
    // The same over a description held in memory.
    int loadText(std::string_view text, std::size_t recordLimit = NoLimit);

    // Appends a field; one named "<skip>" (without regard to case) is dropped,
    // leaving its room in the record.
    void addField(const std::string& name, std::unique_ptr<BaseField> field);
    void clear();

    int argc() const override { return static_cast<int>(table.size()); }
    const char* argv(int i) const override {
        return table[static_cast<std::size_t>(i)].first.c_str();
    }
    BaseField* field(int i) const { return table[static_cast<std::size_t>(i)].second.get(); }
    // Index of the field named exactly `name`, or -1.
    int indexOf(std::string_view name) const;

    // The text of field idx of the record.
    std::string fieldText(int idx, const void* record) const;
    // The sort key of field idx of the record (descending keys are inverted,
    // so an ascending sort of them gives the descending order).
    std::string sortKey(int idx, const void* record, bool descending) const;
    // The sort keys of the listed fields in order (an index below 0 gives an
    // empty key), joined by 0x01 (ascending) or 0xFE (descending); while the
    // key is still empty the next key is taken alone. An empty list means the
    // first field alone.
    std::string compositeSortKey(const void* record, bool descending,
                                 const std::vector<int>& fieldIndexes) const;

    // Bytes a record must have: the largest field end, a bit field counting
    // the whole 4-byte word of its group.
    std::size_t recordSize() const { return m_recordSize; }

private:
    int load(FieldDescriptionReader& reader, std::size_t recordLimit);

    std::vector<std::pair<std::string, std::unique_ptr<BaseField>>> table;
    std::size_t m_recordSize = 0;
};

// Display order of a list of records: row i shows record recordIndex(i). The
// value word of a row holds the record index in its upper 24 bits and the
// row's text lines in its low 8 bits; the key is the row's sort key, empty
// until a sort writes one.
class DisplayTable : public ListData {
public:
    // Appends a row; the value word holds the record index in its upper bits.
    void add(const char* key, int value) { table.add(key, value); }
    void clear() {
        table.clear();
        m_startLines.clear();
    }

    int argc() const override { return table.argc(); }
    const char* argv(int i) const override { return table.argv(i); }
    int value(int i) const;
    // The record shown in row i: the value word shifted right by 8 bits.
    int recordIndex(int i) const;

    // ---- row metrics ------------------------------------------------------
    // Lines of row i (the low 8 bits of its value word).
    int rowLines(int i) const;
    // Stores min(n, maxLines), at least 1, keeping the record index.
    void setRowLines(int i, int n);
    void setMaxLines(int n) { maxLines = n < 1 ? 1 : (n > 255 ? 255 : n); }
    // One zeroed start line per row. Start lines are 32-bit: a long contents
    // of rows of several lines passes 32,767 lines.
    void resetStartLines() { m_startLines.assign(static_cast<std::size_t>(argc()), 0); }
    // The start line of a row just added after the rows that have theirs.
    void addStartLine(int line) { m_startLines.push_back(line); }
    void setStartLine(int i, int line);
    int startLine(int i) const;

    // ---- keys -------------------------------------------------------------
    void setKey(int i, const std::string& key) { table.set(key.c_str(), i); }
    // Sorts the rows from `from` on by key, ignoring case, ascending; equal
    // keys keep their order.
    void sortByKey(int from) { table.sortNoCase(from); }
    // The first row at or after from whose key equals key (ignoring case), -1.
    int findKey(const char* key, int from = 0) const { return table.findNoCase(key, from) - 1; }

    int maxLines = 1;  // the most lines a row may take
    int first = 1;
    int second = 0;

private:
    class Pairs : public ListArgv<int> {
    public:
        using DualArgv::setValue;
    };
    Pairs table;
    std::vector<int> m_startLines;
};
