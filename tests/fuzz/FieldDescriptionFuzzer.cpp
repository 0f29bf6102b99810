// Field-description files (CONTENTS.DFN) and object-heading files
// (CONTENTS.HDG). The input up to its first NUL byte is the description,
// what follows it the heading file read against the fields described. The
// columns read are written and read back: the same columns again.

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
    CColumnDoc first;
    if (!readColumns(path, fields, first)) return 0;
    {
        FileBuff out(env.path("again.HDG"), "wb");
        if (!out.isOpen()) return 0;
        first.writeSummary(out, false);
    }
    CColumnDoc second;
    if (!readColumns(env.path("again.HDG"), fields, second)) std::abort();
    if (second.columns.argc() != first.columns.argc()) std::abort();
    for (int i = 0; i < first.columns.argc(); ++i) {
        const CColumnInfo& a = *first.columns[i];
        const CColumnInfo& b = *second.columns[i];
        if (a.heading != b.heading || a.width != b.width || a.fieldIndex != b.fieldIndex ||
            a.value != b.value)
            std::abort();
    }
    return 0;
}
