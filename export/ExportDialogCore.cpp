/*
 * Checks the export dialog's OK. Duplicate title styles are refused first, then the output name is
 * built. The page list is filled from all pages, the current page or a parsed range, and narrowed
 * by the group and annotated filters, which fetch the contents entries once. Any refusal returns
 * at once with its message, and stylesPassed records whether the first check got through.
 */
#include "export/ExportDialogCore.h"

#include <climits>
#include <cstdio>
#include <unordered_set>

#include "baselib/FileName.h"
#include "engine/model/ContentsObject.h"
#include "platform/Cp1252.h"

namespace {

// atoi without its undefined overflow: leading white space, a sign, the
// leading digits; values beyond the int range are clamped.
int readNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Capping at INT_MAX + 1 keeps v inside long long however many digits follow. It still
        // lets "-99999999999" come out as INT_MIN after the sign is applied.
        if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string pageNotInRange(int page, int pageCount) {
    char text[80];
    std::snprintf(text, sizeof text, "Page %d not in range 1 to %d", page, pageCount);
    return text;
}

std::string duplicatePage(int page) {
    char text[48];
    std::snprintf(text, sizeof text, "Duplicate page %d in range", page);
    return text;
}

// First style equal to a later one it is compared with, as the dialog checks.
bool duplicateStyles(const std::array<std::string, 4>& t, bool joinTitles) {
    if (t[0] == t[1] || t[0] == t[2] || t[0] == t[3]) return true;
    // Later styles are compared only with join titles on, and an empty one is skipped. The first
    // style is always compared, so an empty first style beside an empty second one counts as a
    // duplicate.
    if (joinTitles && !t[1].empty() && (t[1] == t[2] || t[1] == t[3])) return true;
    if (joinTitles && !t[2].empty() && t[2] == t[3]) return true;
    return false;
}

void keepOnly(ExportPageList& pages, const std::unordered_set<int>& keep) {
    // Removing from the end leaves the positions not yet visited unchanged.
    for (int i = pages.argc() - 1; i >= 0; --i)
        if (!keep.count(pages.number(i))) pages.remove(i);
}

}  // namespace

ExportContentsInfo ExportContentsInfo::from(const ContentsObject& entry) {
    return ExportContentsInfo{entry.Page, entry.Table, entry.annotated};
}

std::string parsePageRange(std::string_view text, int pageCount, int offset,
                           ExportPageList& pages) {
    ArgcArgv tokens;
    tokens.split(std::string(text).c_str(), '"', ',', true);
    for (int t = 0; t < tokens.argc(); ++t) {
        std::string_view token = tokens.argv(t);
        if (token.size() > 255) token = token.substr(0, 255);
        int first, last;
        // Searching from position 1 lets a leading minus mark the "-n" form instead of a range.
        std::size_t hyphen = token.find('-', 1);
        if (!token.empty() && token[0] == '-') {
            int n = readNumber(token.substr(1));
            if (n < 1) return kPageRangeSyntaxMessage;
            if (n > pageCount) return pageNotInRange(n, pageCount);
            first = 1;
            last = n;
        } else if (hyphen != std::string_view::npos) {
            int m = readNumber(token.substr(0, hyphen));
            int n = readNumber(token.substr(hyphen + 1));
            if (m < 1) return kPageRangeSyntaxMessage;
            if (m > pageCount) return pageNotInRange(m, pageCount);
            // An empty or zero end means the last page: "5-" with 12 pages gives 5 to 12.
            if (n == 0) n = pageCount;
            if (n > pageCount) return pageNotInRange(n, pageCount);
            first = m;
            last = n;  // m > n adds nothing
        } else {
            int n = readNumber(token);
            if (n < 1) return kPageRangeSyntaxMessage;
            if (n > pageCount) return pageNotInRange(n, pageCount);
            first = last = n;
        }
        for (int p = first; p <= last; ++p) {
            // Duplicates are checked against everything added so far, so "2,1-3" fails at page 2.
            // The message gives the page without the offset, and the pages added before it stay in
            // the list.
            if (pages.holds(offset + p)) return duplicatePage(p);
            pages.addPage(offset + p);
        }
    }
    return {};
}

ExportDialogOutcome checkExportDialog(const ExportDialogInput& in) {
    ExportDialogOutcome out;
    if (in.useStyles && duplicateStyles(in.exportTitles, in.joinTitles)) {
        out.message = kDuplicateStylesMessage;
        return out;
    }
    out.stylesPassed = true;

    FileName prefix;
    prefix.make(in.filenamePrefix.c_str(), nullptr, nullptr);
    prefix.makeFull();
    std::string baseName = prefix.baseName();
    FileName output;
    output.make(baseName.c_str(), in.exportPath.c_str(), exportFormatWord(in.exportAs));
    output.makeFull();
    out.outputName = output.path;

    // With an attachments page first in the list, table page k sits at position k + 1. The current
    // page is already a list position, so it gets no offset.
    const int offset = in.hasAttachments ? 1 : 0;
    switch (in.pageRange) {
        case 0:
            for (int k = 1; k <= in.pageCount; ++k) out.pages.addPage(offset + k);
            break;
        case 1:
            out.pages.addPage(in.currentPage);
            break;
        case 2:
            out.message = parsePageRange(in.pageListText, in.pageCount, offset, out.pages);
            if (!out.accepted()) return out;
            break;
        default:
            break;
    }

    std::vector<ExportContentsInfo> entries;
    if ((in.groupSwitch || in.showAnnotated) && in.contents) entries = in.contents();
    if (in.groupSwitch) {
        // The entry at groupPosition within each run of one table's pages.
        std::unordered_set<int> group;
        int position = 0;
        // Example: tables A, A, B with groupPosition 1 keep only the second A entry. Table changes
        // are compared without case.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && !platform::equalsNoCase(entries[i].table, entries[i - 1].table))
                position = 0;
            if (position == in.groupPosition) group.insert(entries[i].id);
            ++position;
        }
        keepOnly(out.pages, group);
    }
    if (in.showAnnotated) {
        std::unordered_set<int> annotated;
        for (const ExportContentsInfo& e : entries)
            if (e.annotated != 0) annotated.insert(e.id);
        keepOnly(out.pages, annotated);
    }

    // The filters can empty a list that was not empty; the message names the selection condition
    // only when the group filter was on.
    if (out.pages.argc() == 0)
        out.message = in.groupSwitch ? kNoPagesMatchingMessage : kNoPagesMessage;
    return out;
}
