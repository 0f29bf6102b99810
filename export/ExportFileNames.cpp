/*
 * Turns a document, an output name and a page list into one full path per exported page.
 * exportOutput fixes the base, and one ExportFileNamer then takes the pages in order: it picks
 * each page's stem (its export title, made fit and turned into UTF-8, or the base name with a page
 * number), adds "_k" while the name is taken, and records it so that later pages and nameGiven see
 * it. Names that are exactly a page's numbered name are kept as one bit per position and found
 * again by their trailing digits; every other name is kept whole. The names therefore depend on
 * the order the pages come in.
 */
#include "export/ExportFileNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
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

// Only the space counts as blank, and an empty text is blank too, so a title that comes out empty
// falls back to the numbered name.
bool isBlankOnly(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// The profile is read at each call, so a namer built with the default options sees the setting as
// it is at that moment.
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
    // Only leading white space (blank, tab through CR) is dropped; trailing blanks stay, at most
    // one.
    std::size_t start = 0;
    while (start < title.size() &&
           (title[start] == ' ' || (title[start] >= '\t' && title[start] <= '\r')))
        ++start;
    std::string name;
    name.reserve(title.size() - start);
    for (std::size_t i = start; i < title.size(); ++i) {
        unsigned char c = title[i];
        // Bytes from 0x80 up pass unchanged: they are Windows-1252 letters, turned into UTF-8
        // later by the caller.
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
        // Runs collapse after the mapping, so "a?.b" gives "a b": both marks become blanks and the
        // second blank is skipped.
        if (c == ' ' && !name.empty() && name.back() == ' ') continue;
        name += static_cast<char>(c);
    }
    // Each Windows-1252 character is one byte, so this cut counts characters.
    if (name.size() > kMaxTitleChars) name.resize(kMaxTitleChars);
    return name;
}

FileName exportOutput(ExportDocument& document, const char* fileName) {
    FileName out;
    // An empty fileName is treated as a null one.
    const std::string given = fileName && *fileName ? fileName : document.documentPath();
    out.make(given.c_str(), nullptr, nullptr);
    out.makeFull();
    return out;
}

FileName lonePageTarget(const char* name, FileName& output) {
    const char* extension = output.extension();
    const std::string ext = extension ? extension : "";
    FileName target;
    // An output without an extension passes null, so none is added.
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
    // The test is case-sensitive: only the reporting tool's "CSV" gets the four-digit numbering,
    // and "csv" keeps "-Page n".
    if (m_ext == "CSV")
        m_numbering = Numbering::Csv;
    else if (m_options.suppressPage && !m_baseName.empty())
        m_numbering = Numbering::None;
}

std::string ExportFileNamer::fitted(std::string_view stem, std::string_view tail) const {
    // The tail is kept whole and only the stem is cut. Example: a room of 251 and the tail "-Page
    // 3" (7 bytes) leave 244 bytes for the stem. A tail longer than the room leaves an empty stem.
    const std::size_t keep = m_room > tail.size() ? m_room - tail.size() : 0;
    return cutUtf8(stem, keep) + std::string(tail);
}

std::string ExportFileNamer::numbered(int p) const {
    switch (m_numbering) {
        case Numbering::Csv: {
            char tail[32];
            // p is 0-based and printed 1-based: p 0 gives "-0001", and p 12344 gives "-12345" (a
            // minimum width, not a cut).
            std::snprintf(tail, sizeof tail, "-%04d", p + 1);
            return fitted(m_baseName, tail);
        }
        case Numbering::None:
            // With None every page gets the same name, so the second page clashes and gets "_1".
            return fitted(m_baseName, "");
        case Numbering::Page:
            break;
    }
    return fitted(m_baseName, "-Page " + std::to_string(p + 1));
}

bool ExportFileNamer::used(const std::string& folded) const {
    if (m_others.contains(folded)) return true;
    if (!m_anyNumbered) return false;
    // Under None every numbered page has the same name, so one comparison covers them all.
    if (m_numbering == Numbering::None) return folded == asciiFolded(numbered(0));
    // A numbered name ends with its page's number: only that page's name
    // can be the same.
    std::size_t digits = 0;
    // At most 11 trailing digits are read; 11 means no page position can match, and 10 digits fit
    // stoll without overflow. Example: "report-page 12" ends in "12", which gives position 11; the
    // name is taken only if bit 11 is set and its numbered name folds to the same text.
    while (digits < folded.size() && digits <= 10 &&
           std::isdigit(static_cast<unsigned char>(folded[folded.size() - 1 - digits])))
        ++digits;
    if (digits == 0 || digits > 10) return false;
    const long long number = std::stoll(folded.substr(folded.size() - digits));
    const long long p = number - 1;
    if (p < 0 || p >= static_cast<long long>(m_numbered.size()) || !m_numbered[p]) return false;
    return folded == asciiFolded(numbered(static_cast<int>(p)));
}

std::string ExportFileNamer::pathOf(const std::string& name) const {
    FileName f;
    f.make(name.c_str(), m_folder.c_str(), nullptr);
    f.makeFull();
    if (!m_ext.empty()) f.setExtension(m_ext.c_str());
    return f.path;
}

std::string ExportFileNamer::next(ExportDocument& document, int p) {
    std::string name;
    // Titles are used only for positions inside the page list.
    if (m_options.useStyles && p >= 0 && p < document.pageListSize()) {
        std::string title = exportTitleFileName(document.exportTitle(p));
        if (!isBlankOnly(title)) name = fitted(platform::cp1252ToUtf8(title), "");
    }
    // A negative position still gets a numbered name, but with no bit for it, that name is kept
    // whole with the others.
    bool isNumbered = name.empty() && p >= 0;
    if (name.empty()) name = numbered(p);
    if (used(asciiFolded(name))) {
        // Count on until a suffix is free: every page gets a name of its own.
        isNumbered = false;
        // m_nextSuffix remembers the last k tried for each stem, so later clashes go on from
        // there. Example: three pages titled "Sales" get "Sales", "Sales_1" and "Sales_2". A
        // suffixed name no longer ends with its own page number, so it is kept whole.
        std::string stem = name;
        long& k = m_nextSuffix[asciiFolded(stem)];
        do {
            name = fitted(stem, "_" + std::to_string(++k));
        } while (used(asciiFolded(name)));
    }
    if (isNumbered) {
        if (m_numbered.size() <= static_cast<std::size_t>(p)) m_numbered.resize(p + 1, false);
        m_numbered[p] = true;
        m_anyNumbered = true;
    } else {
        m_others.insert(asciiFolded(name));
        // Positions that do not rise clear the sorted flag, and nameGiven then searches the whole
        // list.
        if (!m_otherAt.empty() && m_otherAt.back().first >= p) m_otherAtSorted = false;
        m_otherAt.emplace_back(p, m_otherNames.add(name));
    }
    return pathOf(name);
}

std::string ExportFileNamer::nameGiven(int p) const {
    // A numbered name is rebuilt from the position, not stored.
    if (p >= 0 && static_cast<std::size_t>(p) < m_numbered.size() && m_numbered[p])
        return pathOf(numbered(p));
    // Both searches return the first entry stored for p.
    if (m_otherAtSorted) {
        const auto it = std::lower_bound(
            m_otherAt.begin(), m_otherAt.end(), p,
            [](const std::pair<int, PackedNames::Handle>& e, int q) { return e.first < q; });
        if (it != m_otherAt.end() && it->first == p)
            return pathOf(std::string(m_otherNames.at(it->second)));
        return {};
    }
    for (const auto& [at, handle] : m_otherAt)
        if (at == p) return pathOf(std::string(m_otherNames.at(handle)));
    return {};
}

void makeExportFileNames(ExportDocument& document, const char* fileName, const char* extension,
                         const ExportPageList& pages, ArgcArgv& names,
                         const ExportNameOptions& options) {
    ExportFileNamer namer(document, fileName, extension, options);
    // Page numbers are 1-based, and the namer works on positions.
    for (int i = 0; i < pages.argc(); ++i) names.add(namer.next(document, pages.number(i) - 1));
}
