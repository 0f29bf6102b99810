#include "export/CsvExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "baselib/ArgcArgv.h"
#include "baselib/FileName.h"
#include "baselib/TextFields.h"
#include "engine/model/HeadingText.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/CellText.h"
#include "export/CsvStream.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportFileNames.h"
#include "export/ExportPageList.h"
#include "export/PagePreparation.h"
#include "export/WriteFailure.h"
#include "platform/Host.h"
#include "platform/ListSeparator.h"
#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"
#include "platform/TempFolder.h"

CsvPageSettings CsvPageSettings::current() {
    const ExcelExportOptions& o = excelExportOptions;
    CsvPageSettings s;
    s.JoinLeft = o.JoinLeft;
    s.JoinLiterally = o.JoinLiterally;
    s.TotalsOnly = o.TotalsOnly;
    s.SuppressSignifInExcel = o.SuppressSignifInExcel;
    s.SuppressPercentInExcel = o.SuppressPercentInExcel;
    s.SuppressPercentagesInExcel = o.SuppressPercentagesInExcel;
    s.ForceNonnumToZeroInExcel = o.ForceNonnumToZeroInExcel;
    s.ExportPercentsOnly = o.ExportPercentsOnly;
    return s;
}

namespace {

// Cell texts are cut here, as the writers always did.
constexpr std::size_t kMaxCellText = 4094;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool holds(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

// Decimal comma for locales whose list separator is ';': the first '.' that a
// digit follows.
void decimalComma(std::string& s) {
    std::size_t dot = s.find('.');
    if (dot != std::string::npos && dot + 1 < s.size() && isDigit(s[dot + 1])) s[dot] = ',';
}

const char* styleNameOf(const ZunaList* e) {
    return e->style ? e->style->name : nullptr;
}

struct PlacedText {
    std::string field;
    int top;
    int left;
};

class CsvPageWriter {
public:
    CsvPageWriter(ZunaPage* page, ZunaTable& symbols, const std::string& separator,
                  const CsvPageSettings& settings, bool smart)
        : m_page(page),
          m_emptyLine(symbols.numbered(symbols.intern("EmptyLine"))),
          m_sepText(separator.empty() ? std::string(",") : separator),
          m_sep(m_sepText[0]),
          m_s(settings),
          m_smart(smart) {
        m_blank[2] = m_sep;
    }

    std::vector<std::string> run() {
        m_arrays = pageGrids(m_page);
        mergeColumnHeadings(m_arrays, m_s.JoinLiterally, m_tags);
        m_width = m_arrays.empty() ? 0 : m_arrays.back()->columns();
        if (m_s.JoinLeft) {
            joinLeftHeadings(m_arrays, m_emptyLine, m_tags);
            // The width the totals column is looked for within: the last
            // grid's, or with joined labels the last grid's that has columns.
            for (ZunaCellArray* a : m_arrays)
                if (a->columns() != 0) m_width = a->columns();
        }
        if (m_s.TotalsOnly) {
            // Without a totals column only the labels are written.
            const TotalsCell totals = findTotalsCell(m_arrays, m_width);
            m_totals = totals.found() ? totals.column : 0;
        }
        for (ZunaCellArray* a : m_arrays) writeRows(*a);

        const PageTexts texts = pageTexts(m_page, m_top, m_bottom, true);
        std::vector<std::string> lines = placedLines(texts.headings);
        lines.emplace_back();
        for (auto& row : m_rows) lines.push_back(std::move(row.first));
        lines.emplace_back();
        for (auto& l : placedLines(texts.footings)) lines.push_back(std::move(l));
        if (m_smart) lines.insert(lines.begin(), "[numcol] " + std::to_string(m_width - 1));
        return lines;
    }

private:
    void writeRows(ZunaCellArray& a) {
        if (!m_metTable) {
            m_metTable = true;
            m_left = a.rect.left;
            m_top = a.rect.top;
            m_right = a.rect.right;
            m_bottom = a.rect.bottom;
        }
        int r = 0;
        while (r < a.rows()) {
            m_width = a.columns();
            m_line.clear();
            m_pending = 0;
            m_joined = 0;
            m_noPercent = true;
            m_emptyLineRow = false;
            bool dropped = false;
            for (int c = 0; c < m_width; ++c) {
                ZunaCell* cell = a.cell(r, c);
                if (c == 0 && cell->style == m_emptyLine) m_emptyLineRow = true;
                if (c > 0 && cell->style == m_emptyLine) {
                    clearExportRow(a, r, m_tags);
                    dropped = true;
                    break;
                }
                if (m_s.JoinLeft && c == 0 && !m_tags.get(cell).empty() && !m_emptyLineRow &&
                    labelPath(a, r, *cell))
                    continue;
                ordinaryCell(*cell, c);
            }
            if (dropped) {
                ++r;
                continue;
            }
            int rowFlag = m_noPercent ? 1 : 0;
            int prevFlag = m_rows.empty() ? 0 : m_rows.back().second;
            if (m_s.ExportPercentsOnly && !m_rows.empty() && rowFlag == 0 && prevFlag == 1) {
                mergePercentRow();
            } else if (hasContent(m_line)) {
                m_rows.emplace_back(m_line, rowFlag);
            }
            for (int k = 1; k <= m_joined && r + k < a.rows(); ++k)
                clearExportRow(a, r + k, m_tags);
            r += m_joined + 1;
        }
    }

    // The line holds more than blanks, quotes and separators. Looked at
    // byte by byte: find_first_not_of searches the set for each byte.
    bool hasContent(std::string_view line) const {
        return std::any_of(line.begin(), line.end(), [this](char c) {
            return c != m_blank[0] && c != m_blank[1] && c != m_blank[2];
        });
    }

    void mark(std::string& text, const ZunaList& e) const {
        if (const char* name = styleNameOf(&e)) {
            const std::size_t n = std::strlen(name);
            text.insert(0, n + 2, '[');
            text.replace(1, n, name, n);
            text[n + 1] = ']';
        }
    }

    void ordinaryCell(ZunaCell& cell, int c) {
        if (cell.rect.right == cell.rect.left) {
            ++m_pending;
            return;
        }
        bool force = (c == 0 || m_emptyLineRow) && !m_smart;
        // One scratch string for every cell of the page: a string made for
        // each cell cost more than the rest of its writing.
        std::string& text = m_text;
        text.assign(1, ' ');
        text.append(m_tags.get(&cell), 0, kMaxCellText);
        cleanFirst(text);
        if (c > 0 && holds(text, '%')) m_noPercent = false;
        if (!m_emptyLineRow && c != 0) applySettings(text);
        bool blank = isBlankText(text) != 0;
        if (m_smart && !blank) mark(text, cell);
        cleanAll(text);
        if (c == 0 || !m_s.TotalsOnly || c == m_totals) {
            if (c > 0 && m_sep == ';') decimalComma(text);
            appendQuotedField(m_line, std::string_view(text), '"', m_sep, force);
            if (m_pending > 0) {
                m_line.append(m_pending, m_sep);
                if (m_smart && !blank) m_line += "[endspan]";
            }
            if (c < m_width - 1) m_line += m_sep;
            m_pending = 0;
        }
    }

    void applySettings(std::string& text) const {
        auto keepsOnly = [](char ch, bool percent) {
            return ch == '-' || ch == '.' || isDigit(ch) || (percent && ch == '%');
        };
        if (m_s.SuppressSignifInExcel) {
            std::string kept = text.substr(0, 1);
            for (std::size_t i = 1; i < text.size(); ++i)
                if (keepsOnly(text[i], true)) kept += text[i];
            text = kept;
        }
        if (!m_noPercent && m_s.SuppressPercentagesInExcel) {
            text.clear();
        } else if (m_s.SuppressPercentInExcel && holds(text, '%')) {
            std::size_t i = 1;
            while (i < text.size() && keepsOnly(text[i], false)) ++i;
            text.resize(i);
        }
        if (m_s.ForceNonnumToZeroInExcel && text.size() > 1) {
            std::string_view rest = std::string_view(text).substr(1);
            bool number = rest.find_first_of("0123456789.") != std::string_view::npos;
            bool something = rest.find_first_not_of(' ') != std::string_view::npos;
            if (!number && something) text = "0";
        }
    }

    // A left heading followed by rows that only continue it (no data, or only
    // percentages when those are suppressed) is written as one label. Returns
    // false when the cell is to be written by the ordinary path.
    //
    // The walk stops at the first row that does not continue the label; when
    // rows were joined by then, the label is written as joined so far. (A
    // stop at another style used to drop the joined rows' labels, and a
    // percentage seen in one row let later rows of figures be swallowed;
    // both lost text.)
    bool labelPath(ZunaCellArray& a, int r, ZunaCell& cell) {
        std::string label = " " + std::string(cell.textOrEmpty());
        for (int r2 = r + 1; r2 < a.rows(); ++r2) {
            ZunaCell* c0 = a.cell(r2, 0);
            if (c0->style == m_emptyLine) break;
            if (m_tags.get(c0).empty() || c0->style != cell.style) {
                if (m_joined > 0) break;
                return false;
            }
            bool percentSeen = false;
            bool hasData = false;
            for (int c = 1; c < a.columns(); ++c) {
                const std::string& s = m_tags.get(a.cell(r2, c));
                if (s.empty()) continue;
                hasData = true;
                if (holds(s, '%')) {
                    percentSeen = true;
                    break;
                }
            }
            if (hasData && !(m_s.SuppressPercentagesInExcel && percentSeen)) {
                if (m_joined > 0) break;
                return false;
            }
            std::size_t n = label.size();
            if ((n > 2 && label[n - 1] != ' ' && label[n - 1] != '-') ||
                (n >= 2 && label[n - 2] == ' ' && label[n - 1] == '-'))
                label += ' ';
            const std::string& joined = m_tags.get(c0);
            std::size_t from = joined.find_first_not_of(' ');
            if (from != std::string::npos) label.append(joined, from);
            m_tags.clear(c0);
            ++m_joined;
        }
        if (m_smart) mark(label, cell);
        cleanAll(label);
        appendQuotedField(m_line, label.c_str(), '"', m_sep, !m_smart);
        if (m_width > 1) m_line += m_sep;
        m_tags.clear(&cell);
        return true;
    }

    // The previous row had no '%' and this one has: its figures give way to
    // these percentages, under the joined label.
    void mergePercentRow() {
        ArgcArgv previous, current;
        previous.split(m_rows.back().first.c_str(), '"', m_sep, false);
        current.split(m_line.c_str(), '"', m_sep, false);
        std::string stub = previous.argv(0);
        std::string cur = current.argv(0);
        if (m_smart && !cur.empty() && cur[0] == '[') {
            std::size_t close = cur.find(']');
            if (close != std::string::npos) cur.erase(0, close + 1);
        }
        if (!cur.empty() && cur != " ") {
            if (cur[0] != ' ') stub += ' ';
            stub += cur;
        }
        if (m_sep == ';') decimalComma(stub);
        std::string line = quoteField(stub.c_str(), '"', m_sep, !m_smart);
        line += m_sepText;
        line += current.join(1, '"', m_sep);
        m_rows.back() = {line, 0};
    }

    std::string headingField(ZunaList& e) const {
        std::string text = e.textOrEmpty();
        std::string field;
        if (!m_smart) {
            field = " " + text;
        } else if (isBlankText(text)) {
            field = " " + text;
        } else {
            const char* name = styleNameOf(&e);
            field = name ? "[" + std::string(name) + "] " + text : " " + text;
        }
        if (std::size_t tab = field.find('\t'); tab != std::string::npos) field[tab] = ' ';
        return quoteField(field.c_str(), '"', m_sep, !m_smart && !text.empty());
    }

    // How many separator strings an entry at x may be preceded by.
    int bandLimit(int x) const {
        const long long L = m_left, R = m_right, n = m_width;
        if ((3 * L + R) / 4 < x && x < (3 * R + L) / 4) return static_cast<int>(n / 2);
        if ((3 * R + L) / 4 < x && x < (7 * R + L) / 8)
            return static_cast<int>(std::min(n * 7 / 8, n - 2));
        if (x > (7 * R + L) / 8) return static_cast<int>(n - 1);
        return 0;
    }

    // The texts, in reading order, as lines of fields placed by their left
    // edges; texts with the same top share a line.
    std::vector<std::string> placedLines(const std::vector<ZunaList*>& elements) const {
        std::vector<PlacedText> texts;
        for (ZunaList* e : elements) texts.push_back({headingField(*e), e->rect.top, e->rect.left});
        std::vector<std::string> lines;
        std::size_t i = 0;
        while (i < texts.size()) {
            std::string line;
            int count = 0;
            int limit = bandLimit(texts[i].left);
            for (; count < limit; ++count) line += m_sepText;
            line += texts[i].field;
            std::size_t j = i + 1;
            for (; j < texts.size() && (texts[j].top & 0xFFFF) == (texts[i].top & 0xFFFF); ++j) {
                line += m_sepText;
                ++count;
                for (limit = bandLimit(texts[j].left); count < limit; ++count) line += m_sepText;
                line += texts[j].field;
            }
            lines.push_back(std::move(line));
            i = j;
        }
        return lines;
    }

    ZunaPage* m_page;
    ZunaSymbol* m_emptyLine;
    std::string m_sepText;
    char m_sep;
    CsvPageSettings m_s;
    bool m_smart;

    std::vector<ZunaCellArray*> m_arrays;
    // The page's export strings. Rows are read only from the one being
    // written down, so a written cell's string is left to go with the page.
    CellTags m_tags;
    std::vector<std::pair<std::string, int>> m_rows;  // line, 1 when no data cell held a '%'
    bool m_metTable = false;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_width = 0;
    int m_totals = -1;
    char m_blank[3] = {' ', '"', ','};  // what a row without content holds
    std::string m_text;                 // the cell being written
    // The row being written.
    std::string m_line;
    int m_pending = 0;  // separators owed for zero-width cells
    int m_joined = 0;
    bool m_noPercent = true;
    bool m_emptyLineRow = false;
};

}  // namespace

std::vector<std::string> csvPageLines(ZunaPage* page, ZunaTable& symbols,
                                      const std::string& separator, const CsvPageSettings& settings,
                                      bool smart) {
    return CsvPageWriter(page, symbols, separator, settings, smart).run();
}

namespace {

// An output file written whole or not at all; its lines end CR LF. With
// files, it is held in that set until the set is placed.
class CsvFile {
public:
    CsvFile(const std::string& path, platform::OutputFileSet* files)
        : m_file(path), m_files(files) {
        if (files)
            m_file.open(*files);
        else
            m_file.open();
    }
    bool write(std::string_view bytes) { return m_file.write(bytes); }
    bool writeLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            write(line);
            write("\r\n");
        }
        return m_file.ok();
    }
    // True when every byte reached the file and it took the target's name
    // (or its place in the set).
    bool close() {
        if (!m_files) return m_file.commit();
        if (m_files->hold(m_file)) return true;
        m_setReason = m_files->reason();
        return false;
    }
    const std::string& reason() const {
        return m_setReason.empty() ? m_file.reason() : m_setReason;
    }

private:
    platform::OutputFile m_file;
    platform::OutputFileSet* m_files;
    std::string m_setReason;
};

// The old file of that name is as it was: nothing is removed.
ExportResult failed(const std::string& path, const std::string& reason) {
    tellWriteFailure(path, reason);
    return ExportResult{false, path};
}

// What every page of one export is written with, looked up once an export:
// the locale's list separator and the settings do not change meanwhile.
struct CsvRun {
    std::string separator = platform::listSeparator();
    CsvPageSettings settings = CsvPageSettings::current();
};

// The page written to a file of its own (held in files when given); smart
// pages end with the end-of-file line when endOfFile is set.
ExportResult writePageFile(ExportDocument& document, const CsvRun& run, int pageIndex,
                           const char* fileName, bool smart, bool endOfFile,
                           platform::OutputFileSet* files = nullptr) {
    FileName path;
    path.make(fileName, platform::makeTempFolder().c_str(), nullptr);
    path.makeFull();
    path.setExtension("csv");
    std::vector<std::string> lines = csvPageLines(
        document.pageAt(pageIndex), document.symbolTable(), run.separator, run.settings, smart);
    CsvFile out(path.path, files);
    out.writeLines(lines);
    if (endOfFile) out.write(kSmartEndOfFile);
    if (!out.close()) return failed(path.path, out.reason());
    return ExportResult{true, path.path};
}

ExportResult exportPages(ExportDocument& document, const ExportPageList& pages,
                         const char* fileName, int flag, bool smart, const ExportOptions& options) {
    platform::makeTempFolder();
    ArgcArgv names;
    makeExportFileNames(document, fileName, "csv", pages, names);

    FileName out = exportOutput(document, fileName);
    if (options.writesAlone(pages)) {
        const FileName target = lonePageTarget(names.argv(0), out);
        return writePageFile(document, CsvRun{}, pages.number(0) - 1, target.c_str(), smart, smart);
    }

    out.setExtension("csv");
    if (flag) {
        // The page files go under their names together, or none does.
        const CsvRun run;
        const std::string folder = out.directory();
        platform::OutputFileSet files;
        for (int i = 0; i < pages.argc(); ++i) {
            FileName target;
            target.make(names.argv(i), folder.c_str(), nullptr);
            target.makeFull();
            ExportResult page = writePageFile(document, run, pages.number(i) - 1, target.c_str(),
                                              smart, smart, &files);
            if (!page.ok) return ExportResult{false, {}};
        }
        return ExportResult{placePageFiles(files), {}};
    }

    // One file: the pages are built one at a time and written straight into
    // it, so no scratch file is shared with another export. Without pages a
    // plain file is not made; a smart one still ends with its end-of-file
    // line, the mark a reading program waits for.
    if (pages.argc() == 0 && !smart) {
        platform::SafeSave old(out.path);
        if (!old.removeTarget()) return failed(out.path, old.reason());
        return ExportResult{true, out.path};
    }
    CsvStream file(out.path, smart);
    for (int i = 0; i < pages.argc(); ++i)
        file.writePage(document.pageAt(pages.number(i) - 1), document.symbolTable());
    ExportResult result = file.finish();
    result.path = out.path;
    return result;
}

}  // namespace

ExportResult writeCsvPage(ExportDocument& document, int pageIndex, const char* fileName, int) {
    return writePageFile(document, CsvRun{}, pageIndex, fileName, false, false);
}

ExportResult writeSmartCsvPage(ExportDocument& document, int pageIndex, const char* fileName, int) {
    return writePageFile(document, CsvRun{}, pageIndex, fileName, true, false);
}

ExportResult exportCsv(ExportDocument& document, const ExportPageList& pages, const char* fileName,
                       int flag, const ExportOptions& options) {
    return exportPages(document, pages, fileName, flag, false, options);
}

ExportResult exportSmartCsv(ExportDocument& document, const ExportPageList& pages,
                            const char* fileName, int flag, const ExportOptions& options) {
    return exportPages(document, pages, fileName, flag, true, options);
}
