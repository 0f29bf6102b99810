#include "windoc/ColumnDoc.h"

#include <algorithm>

#include "baselib/Directory.h"
#include "baselib/FileBuff.h"
#include "baselib/Require.h"
#include "baselib/TextFields.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "windoc/FieldTable.h"

namespace {

constexpr char kFieldChars[] = {',', '"', '\0'};  // separator, then quote

// The next field of a heading line, stepping over the character behind it.
std::string takeField(const char*& cursor) {
    std::string field = nextTextField(cursor, kFieldChars, true);
    if (*cursor) ++cursor;
    return field;
}

}  // namespace

int CColumnDoc::load(const std::string& name, FieldTable* fields, const std::string& saveName) {
    fieldList = fields;
    fileName = saveName.empty() ? name : saveName;
    if (!name.empty() && fileExists(name)) {
        FileBuff file(name, "rb", 4096);
        if (file.isOpen()) {
            readSummary(file, fields);
            file.close();
            return 0;
        }
    }
    clearColumns();
    if (fields)
        for (int i = 0; i < fields->argc(); ++i)
            columns.add(new CColumnInfo(fields->argv(i), 50, i));
    saveSummary();
    return 1;
}

int CColumnDoc::readSummary(FileBuff& file, FieldTable* fields) {
    fieldList = fields;
    clearColumns();
    std::string line;
    while (file.gets(line, 1024, true, true)) {
        if (!fields) continue;
        const char* cursor = line.c_str();
        const std::string name = takeField(cursor);
        const int index = fields->indexOf(name);
        if (index < 0 || !fields->field(index)->visible) continue;
        std::string heading = takeField(cursor);
        if (heading.empty()) heading = name;
        // Numbers read as the profile reads its own, then widths kept to
        // what the pane can show.
        const int width = std::clamp(platform::profileNumber(takeField(cursor)), kMinColumnWidth,
                                     kMaxColumnWidth);
        auto* column = new CColumnInfo(heading, width, index);
        while (isFieldBlank(*cursor)) ++cursor;
        column->value = platform::profileNumber(cursor);
        columns.add(column);
    }
    return 0;
}

bool CColumnDoc::saveSummary() const {
    if (fileName.empty()) return false;
    // The user folder is made on its first write.
    const std::string user = platform::userFolder();
    if (!user.empty() && fileName.compare(0, user.size() + 1, user + "/") == 0)
        platform::makeUserFolder();
    FileBuff file(fileName, "wb", 4096);
    if (!file.isOpen()) return false;
    writeSummary(file, false);
    return file.close() == 0;
}

void CColumnDoc::writeSummary(FileBuff& file, bool leaveOutLast) const {
    const int n = columns.argc() - (leaveOutLast ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        const CColumnInfo* cip = columns.at(i);
        TV_REQUIRE(cip);
        const CColumnInfo* column = cip;
        // A column whose field is gone from the table has no name to write.
        if (!fieldList || column->fieldIndex < 0 || column->fieldIndex >= fieldList->argc())
            continue;
        std::string line = quoteField(fieldList->argv(column->fieldIndex), '"', ',', false);
        line += ',';
        // The reader skips blanks ahead of a field that is not quoted: a
        // heading that begins with one is quoted, or it comes back shorter.
        const std::string& heading = column->heading;
        line += quoteField(heading.c_str(), '"', ',', !heading.empty() && isFieldBlank(heading[0]));
        line += ',' + std::to_string(column->width) + ',' + std::to_string(column->value) + "\r\n";
        file.write(line);
    }
}
