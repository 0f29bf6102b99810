#include "engine/ContentsCsv.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "baselib/FileName.h"
#include "baselib/TextFields.h"
#include "platform/ListSeparator.h"
#include "platform/OutputFile.h"

namespace {

std::string decimalCommaBase(const char* base, char separator) {
    std::string text = base;
    if (separator != ';') return text;
    std::size_t dot = text.find('.');
    if (dot != std::string::npos && dot + 1 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[dot + 1])))
        text[dot] = ',';
    return text;
}

std::string fullPathIn(const std::string& name, const std::string& folder) {
    FileName file;
    file.make(name.c_str(), folder.empty() ? nullptr : folder.c_str(), nullptr);
    file.makeFull();
    return file.path;
}

// A file name without its last extension: "wave.1.ztv" gives "wave.1".
std::string withoutLastExtension(std::string name) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Whether text is a number as a spreadsheet reads one: a sign, digits with
// at most one decimal point or comma, and a percent sign at the end.
bool isNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '%') ++i;
    return digits && i == text.size();
}

// A text field that a spreadsheet would take for a formula (its first byte,
// once the quoting has dropped the CRs, is '=', '+', '-', '@' or a tab, or the
// field begins with a CR) gets a leading apostrophe, which spreadsheets
// show as the mark of text; numbers such as -5 stay as they are.
std::string textField(const std::string& text) {
    std::string_view written = text;
    while (!written.empty() && written.front() == '\r') written.remove_prefix(1);
    const bool risky = (!text.empty() && text.front() == '\r') ||
                       (!written.empty() &&
                        std::string_view("=+-@\t").find(written.front()) != std::string_view::npos);
    if (!risky || isNumber(written)) return text;
    return "'" + text;
}

}  // namespace

std::string contentsCsvLine(const ContentsLine& entry, char separator) {
    char page[16];
    std::snprintf(page, sizeof page, "%d", entry.page);
    char significant[16];
    std::snprintf(significant, sizeof significant, "%d", entry.significant);
    const std::string baseDescription = textField(entry.baseDescription);
    const std::string title = textField(entry.title);
    const std::string table = textField(entry.table);
    const std::string base = textField(decimalCommaBase(entry.base.c_str(), separator));

    std::string line;
    const char* fields[] = {
        page, baseDescription.c_str(), title.c_str(), table.c_str(), base.c_str(), significant};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i) line.push_back(separator);
        appendQuotedField(line, fields[i], '"', separator, true);
    }
    return line;
}

std::string contentsCsvLine(const ContentsObject& entry, char separator) {
    return contentsCsvLine(ContentsLine::of(entry), separator);
}

std::string contentsCsvPath(const std::string& documentPath, const std::string& tablePath,
                            const std::string& name) {
    if (!documentPath.empty()) {
        FileName doc;
        doc.make(documentPath.c_str(), nullptr, nullptr);
        doc.makeFull();
        const std::string folder = doc.directory();
        if (!name.empty()) return fullPathIn(name, folder);
        return fullPathIn(withoutLastExtension(doc.fileName()) + "-Contents.CSV", folder);
    }
    if (!name.empty()) return fullPathIn(name, std::string());

    FileName table;
    table.make(tablePath.c_str(), nullptr, nullptr);
    table.makeFull();
    return fullPathIn(withoutLastExtension(table.fileName()) + "-Contents.CSV", table.directory());
}

namespace {

// The file of `count` lines, line(i, separator) giving each.
// unreadable() tells, after the lines are made, whether any came out empty
// because its row could not be read back.
ContentsCsvResult writeLines(int count, const std::function<std::string(int, char)>& line,
                             const std::string& documentPath, const std::string& tablePath,
                             const std::string& name,
                             const std::function<std::string()>& unreadable = {}) {
    const std::string separators = platform::listSeparator();
    const char separator = separators.empty() ? ',' : separators[0];

    ContentsCsvResult result;
    result.path = contentsCsvPath(documentPath, tablePath, name);
    platform::OutputFile file(result.path);
    if (file.open()) {
        for (int i = 0; i < count; ++i)
            if (!file.write(line(i, separator)) || !file.write("\r\n")) break;
        const std::string lost = unreadable ? unreadable() : std::string();
        if (!lost.empty()) {
            // The old file stays: the new one would miss rows.
            result.reason = lost;
            return result;
        }
        result.ok = file.commit();
    }
    if (!result.ok) result.reason = file.reason();
    return result;
}

}  // namespace

ContentsCsvResult writeContentsCsv(const ContentsTable& contents, const std::string& documentPath,
                                   const std::string& tablePath, const std::string& name) {
    return writeLines(
        contents.argc(),
        [&](int i, char separator) { return contentsCsvLine(*contents.object(i), separator); },
        documentPath, tablePath, name);
}

ContentsCsvResult writeContentsCsv(const ContentsLines& contents, const std::string& documentPath,
                                   const std::string& tablePath, const std::string& name) {
    return writeLines(
        static_cast<int>(contents.size()),
        [&](int i, char separator) {
            return contentsCsvLine(contents[static_cast<std::size_t>(i)], separator);
        },
        documentPath, tablePath, name,
        [&contents] {
            const int error = contents.readError();
            return error ? std::string(std::strerror(error)) : std::string();
        });
}
