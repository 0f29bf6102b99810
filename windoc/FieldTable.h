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

    // Bytes a record must have: the largest field end, a bit field counting
    // the whole 4-byte word of its group.
    std::size_t recordSize() const { return m_recordSize; }

private:
    int load(FieldDescriptionReader& reader, std::size_t recordLimit);

    std::vector<std::pair<std::string, std::unique_ptr<BaseField>>> table;
    std::size_t m_recordSize = 0;
};

// Display order of a list of records: row i shows record recordIndex(i).
class DisplayTable : public ListData {
public:
    // Appends a row; the value word holds the record index in its upper bits.
    void add(const char* key, int value) { table.add(key, value); }
    void clear() { table.clear(); }

    int argc() const override { return table.argc(); }
    const char* argv(int i) const override { return table.argv(i); }
    int value(int i) const;
    // The record shown in row i: the value word shifted right by 8 bits.
    int recordIndex(int i) const;

    int first = 1;
    int second = 0;

private:
    ListArgv<int> table;
};
