#include "export/ExportFileNames.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/FileName.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportDocument.h"
#include "export/ExportPageList.h"
#include "platform/Cp1252.h"
#include "platform/Profile.h"

namespace {

// Longest name (in bytes) that Linux file systems take for one component.
constexpr std::size_t kMaxNameBytes = 255;
// Longest export title kept in a name, in characters of the document text.
constexpr std::size_t kMaxTitleChars = 120;

// Names are UTF-8 by now: only ASCII letters are folded, so that no byte of
// a multi-byte character is ever taken for a letter.
std::string asciiFolded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

bool isBlankOnly(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

ExportNameOptions ExportNameOptions::current() {
    ExportNameOptions o;
    o.useStyles = platform::profile().getInt("Options", "ExportUseStyles", 0) != 0;
    o.suppressPage = excelExportOptions.ExportSuppressPage != 0;
    return o;
}

std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t n = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text.substr(0, n));
}

std::string exportTitleFileName(std::string_view title) {
    std::size_t start = 0;
    while (start < title.size() &&
           (title[start] == ' ' || (title[start] >= '\t' && title[start] <= '\r')))
        ++start;
    std::string name;
    name.reserve(title.size() - start);
    for (std::size_t i = start; i < title.size(); ++i) {
        unsigned char c = title[i];
        if (c < 0x20 || c == 0x7F) c = ' ';
        switch (c) {
            case '\\':
            case '|':
            case '/':
                c = '_';
                break;
            case '?':
            case ':':
            case '.':
            case '*':
                c = ' ';
                break;
            case '<':
                c = '[';
                break;
            case '>':
                c = ']';
                break;
            case '"':
                c = '\'';
                break;
            default:
                break;
        }
        if (c == ' ' && !name.empty() && name.back() == ' ') continue;
        name += static_cast<char>(c);
    }
    if (name.size() > kMaxTitleChars) name.resize(kMaxTitleChars);
    return name;
}

FileName exportOutput(ExportDocument& document, const char* fileName) {
    FileName out;
    const std::string given = fileName && *fileName ? fileName : document.documentPath();
    out.make(given.c_str(), nullptr, nullptr);
    out.makeFull();
    return out;
}

FileName lonePageTarget(const char* name, FileName& output) {
    const char* extension = output.extension();
    const std::string ext = extension ? extension : "";
    FileName target;
    target.make(name, output.directory(), ext.empty() ? nullptr : ext.c_str());
    target.makeFull();
    return target;
}

ExportFileNamer::ExportFileNamer(ExportDocument& document, const char* fileName,
                                 const char* extension, const ExportNameOptions& options)
    : m_ext(extension ? extension : ""), m_options(options) {
    FileName base = exportOutput(document, fileName);
    m_folder = base.directory();
    m_baseName = base.baseName();
    // Room for the name proper and a suffix once ".ext" is in.
    m_room = kMaxNameBytes - (m_ext.empty() ? 0 : m_ext.size() + 1);
}

std::string ExportFileNamer::fitted(std::string_view stem, std::string_view tail) const {
    const std::size_t keep = m_room > tail.size() ? m_room - tail.size() : 0;
    return cutUtf8(stem, keep) + std::string(tail);
}

std::string ExportFileNamer::next(ExportDocument& document, int p) {
    std::string name;
    if (m_options.useStyles && p >= 0 && p < document.pageListSize()) {
        std::string title = exportTitleFileName(document.exportTitle(p));
        if (!isBlankOnly(title)) name = fitted(platform::cp1252ToUtf8(title), "");
    }
    if (name.empty()) {
        if (m_ext == "CSV") {
            char tail[32];
            std::snprintf(tail, sizeof tail, "-%04d", p + 1);
            name = fitted(m_baseName, tail);
        } else if (m_options.suppressPage && !m_baseName.empty()) {
            name = fitted(m_baseName, "");
        } else {
            name = fitted(m_baseName, "-Page " + std::to_string(p + 1));
        }
    }
    if (m_used.count(asciiFolded(name))) {
        // Count on until a suffix is free: every page gets a name of its own.
        std::string stem = name;
        long& k = m_nextSuffix[asciiFolded(stem)];
        do {
            name = fitted(stem, "_" + std::to_string(++k));
        } while (m_used.count(asciiFolded(name)));
    }
    m_used.insert(asciiFolded(name));

    FileName f;
    f.make(name.c_str(), m_folder.c_str(), nullptr);
    f.makeFull();
    if (!m_ext.empty()) f.setExtension(m_ext.c_str());
    return f.path;
}

void makeExportFileNames(ExportDocument& document, const char* fileName, const char* extension,
                         const ExportPageList& pages, ArgcArgv& names,
                         const ExportNameOptions& options) {
    ExportFileNamer namer(document, fileName, extension, options);
    for (int i = 0; i < pages.argc(); ++i) names.add(namer.next(document, pages.number(i) - 1));
}
