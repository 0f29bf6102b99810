#include "engine/ContentsCsv.h"

#include <cctype>
#include <cstdio>
#include <cstring>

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

}  // namespace

std::string contentsCsvLine(const ContentsLine& entry, char separator) {
    char page[16];
    std::snprintf(page, sizeof page, "%d", entry.page);
    char significant[16];
    std::snprintf(significant, sizeof significant, "%d", entry.significant);
    const std::string base = decimalCommaBase(entry.base.c_str(), separator);

    std::string line;
    const char* fields[] = {page,
                            entry.baseDescription.c_str(),
                            entry.title.c_str(),
                            entry.table.c_str(),
                            base.c_str(),
                            significant};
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
