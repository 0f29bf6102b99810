#include "windoc/ColumnDoc.h"

#include <algorithm>
#include <set>

#include "baselib/Directory.h"
#include "baselib/FileBuff.h"
#include "baselib/Require.h"
#include "baselib/TextFields.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/OwnFolder.h"
#include "platform/Profile.h"
#include "platform/UserText.h"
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

namespace {

// A heading file that is not read is said once a run, not at every
// document that reads it.
void tellNotRead(const std::string& name, const std::string& reason) {
    static std::set<std::string> told;
    if (!told.insert(name).second) return;
    platform::host().messageBox(
        "The column headings file " + platform::UserText::path(name) +
            " is not read: " + platform::UserText::systemText(reason) +
            ".\r\n\r\nThe contents show one column for each field, and nothing is saved to "
            "that file.",
        platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

int CColumnDoc::load(const std::string& name, FieldTable* fields, const std::string& saveName) {
    fieldList = fields;
    fileName = saveName.empty() ? name : saveName;
    if (!name.empty()) {
        // Read whole with the limit of a settings file, and the user's own
        // copy only as theirs.
        const platform::SettingsFileRead file = platform::inUserFolder(name)
                                                    ? platform::readOwnSettingsFile(name)
                                                    : platform::readSettingsFile(name);
        if (file.outcome == platform::SettingsFileRead::Outcome::Read) {
            readSummaryText(file.text, fields);
            return 0;
        }
        if (file.outcome == platform::SettingsFileRead::Outcome::Refused) {
            tellNotRead(name, file.reason);
            if (fileName == name) fileName.clear();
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
    while (file.gets(line, kMaxLine + 1, true, true)) addSummaryLine(line, fields);
    return 0;
}

int CColumnDoc::readSummaryText(std::string_view text, FieldTable* fields) {
    fieldList = fields;
    clearColumns();
    while (!text.empty()) {
        // Lines as the file reader gives them: at most kMaxLine bytes each,
        // without their line end.
        std::size_t end = std::min(text.find('\n'), text.size());
        std::size_t next = end == text.size() ? end : end + 1;
        if (end > kMaxLine) next = end = kMaxLine;
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        addSummaryLine(std::string(line), fields);
        text.remove_prefix(next);
    }
    return 0;
}

void CColumnDoc::addSummaryLine(const std::string& line, FieldTable* fields) {
    if (!fields) return;
    const char* cursor = line.c_str();
    const std::string name = takeField(cursor);
    const int index = fields->indexOf(name);
    if (index < 0 || !fields->field(index)->visible) return;
    std::string heading = takeField(cursor);
    if (heading.empty()) heading = name;
    // Numbers read as the profile reads its own, then widths kept to
    // what the pane can show.
    const int width =
        std::clamp(platform::profileNumber(takeField(cursor)), kMinColumnWidth, kMaxColumnWidth);
    auto* column = new CColumnInfo(heading, width, index);
    while (isFieldBlank(*cursor)) ++cursor;
    column->value = platform::profileNumber(cursor);
    columns.add(column);
}

bool CColumnDoc::saveSummary() const {
    if (fileName.empty()) return false;
    const std::string text = summaryText(false);
    // The user's own file, in a folder of their own, made on its first write.
    if (platform::inUserFolder(fileName)) return platform::writeOwnFile(fileName, text);
    platform::OutputFile file(fileName);
    return file.open() && file.write(text) && file.commit();
}

void CColumnDoc::writeSummary(FileBuff& file, bool leaveOutLast) const {
    file.write(summaryText(leaveOutLast));
}

std::string CColumnDoc::summaryText(bool leaveOutLast) const {
    std::string out;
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
        out += line;
    }
    return out;
}
