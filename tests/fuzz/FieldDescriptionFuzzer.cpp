// Field-description files (CONTENTS.DFN) and object-heading files
// (CONTENTS.HDG). The input up to its first NUL byte is the description,
// what follows it the heading file read against the fields described. The
// columns read are written and read back until they are stable.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "baselib/FileBuff.h"
#include "windoc/ColumnDoc.h"
#include "windoc/FieldTable.h"

namespace {

bool readColumns(const std::string& path, FieldTable& fields, CColumnDoc& columns) {
    FileBuff in(path, "rb");
    if (!in.isOpen()) return false;
    columns.readSummary(in, &fields);
    return true;
}

bool writeColumns(const std::string& path, const CColumnDoc& columns) {
    FileBuff out(path, "wb");
    if (!out.isOpen()) return false;
    columns.writeSummary(out, false);
    return out.close() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Environment& env = fuzz::Environment::get();
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = all.find('\0');
    const std::string_view description = all.substr(0, cut);
    FieldTable fields;
    fields.loadText(description);
    if (cut == std::string_view::npos) return 0;

    const std::string_view headings = all.substr(cut + 1);
    const std::string path = env.write(
        "CONTENTS.HDG", reinterpret_cast<const std::uint8_t*>(headings.data()), headings.size());
    // The first trip may drop what the writer cannot carry (a lone CR in a
    // heading); after it, a trip must change nothing.
    CColumnDoc first, second, third;
    if (!readColumns(path, fields, first)) return 0;
    if (!writeColumns(env.path("second.HDG"), first)) return 0;
    if (!readColumns(env.path("second.HDG"), fields, second)) std::abort();
    if (!writeColumns(env.path("third.HDG"), second)) return 0;
    if (!readColumns(env.path("third.HDG"), fields, third)) std::abort();
    if (third.columns.argc() != second.columns.argc()) std::abort();
    for (int i = 0; i < second.columns.argc(); ++i) {
        const CColumnInfo& a = *second.columns[i];
        const CColumnInfo& b = *third.columns[i];
        if (a.heading != b.heading || a.width != b.width || a.fieldIndex != b.fieldIndex ||
            a.value != b.value)
            std::abort();
    }
    return 0;
}
