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

// The heading files this run refused. Each is said once, when first refused,
// and no write of the run goes to it: the user has to look at that file.
std::set<std::string>& refusedFiles() {
    static std::set<std::string> refused;
    return refused;
}

// Reads a heading file whole with the limit of a settings file, and the
// user's own copy only as theirs. A refusal is kept for the run.
platform::SettingsFileRead readHeadingFile(const std::string& name) {
    platform::SettingsFileRead file = platform::inUserFolder(name)
                                          ? platform::readOwnSettingsFile(name)
                                          : platform::readSettingsFile(name);
    if (file.outcome == platform::SettingsFileRead::Outcome::Refused &&
        refusedFiles().insert(name).second)
        platform::host().messageBox(
            "The column headings file " + platform::UserText::path(name) +
                " is not read: " + platform::UserText::systemText(file.reason) +
                ".\r\n\r\nThe contents show one column for each field, and nothing is saved to "
                "that file.",
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return file;
}

}  // namespace

bool CColumnDoc::refusedInRun(const std::string& name) {
    if (refusedFiles().count(name)) return true;
    // A write may come before any read of the run (a template's contents
    // layout applied as the first document starts): the file is looked at
    // first, as a read would.
    return readHeadingFile(name).outcome == platform::SettingsFileRead::Outcome::Refused;
}

bool CColumnDoc::writeHeadingFile(const std::string& name, std::string_view text) {
    if (name.empty() || refusedInRun(name)) return false;
    // The user's own file, in a folder of their own, made on its first write.
    if (platform::inUserFolder(name)) return platform::writeOwnFile(name, text);
    platform::OutputFile file(name);
    return file.open() && file.write(text) && file.commit();
}

int CColumnDoc::load(const std::string& name, FieldTable* fields, const std::string& saveName) {
    fieldList = fields;
    fileName = saveName.empty() ? name : saveName;
    if (!name.empty()) {
        const platform::SettingsFileRead file = readHeadingFile(name);
        if (file.outcome == platform::SettingsFileRead::Outcome::Read) {
            readSummaryText(file.text, fields);
            return 0;
        }
        if (file.outcome == platform::SettingsFileRead::Outcome::Refused && fileName == name)
            fileName.clear();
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
    return writeHeadingFile(fileName, summaryText(false));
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
