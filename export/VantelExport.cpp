/*
 * Turns the chosen pages into Vantel record lines and writes them out. For each page, VantelPage
 * first prepares the grid cells' export strings and builds one record per grid row, with optional
 * left-heading joining, totals-only columns and significance stripping. It then puts title, size
 * and heading records from the page's text elements in front, and closes the block with TE.
 * exportVantel wraps page blocks between kVantelBegin and kVantelEnd. It writes a standalone file,
 * one file per page placed as a set, or one streamed file in which VantelTableNumbering suffixes
 * repeated table titles. VantelRun reads the list separator and options once per export.
 */
#include "export/VantelExport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "baselib/ArgcArgv.h"
#include "baselib/FileName.h"
#include "baselib/TextFields.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/CellText.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportFileNames.h"
#include "export/ExportPageList.h"
#include "export/GeneratorOutput.h"
#include "export/PagePreparation.h"
#include "export/WriteFailure.h"
#include "platform/Host.h"
#include "platform/ListSeparator.h"
#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"
#include "platform/TempFolder.h"

VantelPageSettings VantelPageSettings::current() {
    VantelPageSettings s;
    s.JoinLeft = excelExportOptions.JoinLeft;
    s.JoinLiterally = excelExportOptions.JoinLiterally;
    s.TotalsOnly = excelExportOptions.TotalsOnly;
    s.SuppressSignifInExcel = excelExportOptions.SuppressSignifInExcel;
    return s;
}

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text less a leading pattern (compared without case), then one ':' and
// one blank when present.
std::string withoutPattern(const char* text, const std::string& pattern) {
    std::string_view t = text;
    // An empty pattern never matches, but one ':' and one blank are dropped regardless. With
    // pattern "Table", "TABLE: Q1" gives "Q1" and "Table 5" gives "5".
    bool match = !pattern.empty() && t.size() >= pattern.size();
    for (std::size_t i = 0; match && i < pattern.size(); ++i)
        match = lowerAscii(t[i]) == lowerAscii(pattern[i]);
    if (match) t.remove_prefix(pattern.size());
    if (!t.empty() && t.front() == ':') t.remove_prefix(1);
    if (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return std::string(t);
}

// A fixed record: the code and one text joined as two fields, then the seven
// empty fields.
std::string fixedRecord(const char* code, const std::string& text) {
    ArgcArgv fields;
    fields.add(code);
    fields.add(text);
    // The seven commas make nine fields, the same width as the literal records such as TE,,,,,,,,
    // below.
    return fields.join(0, '"', ',') + ",,,,,,,";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class VantelPage {
public:
    // Only the separator's first character is used, and ',' when it is empty. The settings are
    // held by reference and must outlive the page.
    VantelPage(ExportDocument& document, const std::string& separator,
               const VantelPageSettings& settings)
        : m_props(document.properties()),
          m_table(document.symbolTable()),
          m_sep(separator.empty() ? ',' : separator[0]),
          m_settings(settings),
          m_doc(document) {}

    std::vector<std::string> lines(int pageIndex) {
        ZunaPage* page = m_doc.pageAt(pageIndex);
        m_emptyLine = style("EmptyLine");
        const std::vector<ZunaCellArray*> arrays = pageGrids(page);

        // The tags are the cells' export strings. Merging and joining rewrite them before any row
        // is written, and they are cleared afterwards, so reset, merge, join, write and clear must
        // keep this order.
        m_tags.reset();
        mergeColumnHeadings(arrays, m_settings.JoinLiterally, m_tags);
        if (m_settings.JoinLeft) joinLeftHeadings(arrays, m_emptyLine, m_tags);
        if (m_settings.TotalsOnly) m_totalsColumn = findTotalsCell(arrays).column;
        for (ZunaCellArray* a : arrays)
            for (int r = 0; r < a->rows(); ++r) r += writeRow(*a, r);
        clearExportStrings(arrays, m_tags);

        std::vector<std::string> out;
        ZunaSymbol* tableTitle = style("TableTitle");
        ZunaSymbol* mainTitle = style("MainTitle");
        ZunaSymbol* leftTitle = style("LeftTitle");
        ZunaSymbol* leftBaseTitle = style("LeftBaseTitle");
        const std::string& tablePattern = m_props.patterns[PatternTable].str();
        const std::string& basePattern = m_props.patterns[PatternBase].str();

        std::vector<std::string> tb, jh, bt;
        std::string vt;
        // Only text elements in the four title styles count. Left titles are concatenated into one
        // VT text; each of the others gives its own record.
        for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next()) {
            if (e->type != ZI_TEXT) continue;
            if (e->style == tableTitle)
                tb.push_back(fixedRecord("TB", withoutPattern(e->textOrEmpty(), tablePattern)));
            else if (e->style == mainTitle)
                jh.push_back(fixedRecord("JH", e->textOrEmpty()));
            else if (e->style == leftTitle)
                vt += e->textOrEmpty();
            else if (e->style == leftBaseTitle)
                bt.push_back(fixedRecord("BT", withoutPattern(e->textOrEmpty(), basePattern)));
        }
        // Without a table title the 1-based page number is used, so index 4 gives TB,5,,,,,,,.
        if (tb.empty()) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "TB,%d,,,,,,,", pageIndex + 1);
            tb.emplace_back(buf);
        }
        out.insert(out.end(), tb.begin(), tb.end());
        char size[64];
        // The column count comes from the last grid less one, while m_counted sums rows over every
        // grid; with no grids both are 0.
        const int columns = arrays.empty() ? 0 : arrays.back()->columns() - 1;
        std::snprintf(size, sizeof size, "SZ,%d,%d,,,,,,", arrays.empty() ? 0 : m_counted, columns);
        out.emplace_back(size);
        // JH defaults to a blank heading, JF is always blank and VT is written even when empty.
        // Each block therefore runs TB, SZ, JH, JF, VT, BT, rows, TE.
        if (jh.empty()) jh.emplace_back("JH, ,,,,,,,");
        out.insert(out.end(), jh.begin(), jh.end());
        out.emplace_back("JF, ,,,,,,,");
        out.push_back(fixedRecord("VT", vt));
        out.insert(out.end(), bt.begin(), bt.end());
        out.insert(out.end(), m_rows.begin(), m_rows.end());
        out.emplace_back("TE,,,,,,,,");
        return out;
    }

private:
    // intern then numbered gives the table's symbol for a name, so style tests are pointer
    // comparisons with the cells' styles.
    ZunaSymbol* style(const char* name) { return m_table.numbered(m_table.intern(name)); }

    const char* rowCode(ZunaSymbol* s, const char* code) {
        if (s == style("LeftHeading")) return "RW";
        if (s == style("LeftBoldHeading")) return "RH";
        if (s == style("UnwBaseDataHeading")) return "RU";
        if (s == style("WtBaseDataHeading") || s == style("BaseDataHeading")) return "RT";
        return code;
    }

    // The left heading of row r joined with the headings of the rows below
    // that carry no figures. False when the cell is to be written as any
    // other; else field holds the joined heading and joined the rows taken.
    bool joinLeft(ZunaCellArray& a, int r, std::string& code, std::string& field, int& joined) {
        ZunaCell* cell = a.cell(r, 0);
        std::string heading = std::string(" ") + cell->textOrEmpty();
        int n = 0;
        int r2 = r + 1;
        bool stoppedByEmptyLine = false;
        for (; r2 < a.rows(); ++r2) {
            ZunaCell* next = a.cell(r2, 0);
            if (next->style == m_emptyLine) {
                stoppedByEmptyLine = true;
                break;
            }
            // A bold heading followed by any row other than an empty line is written as RW, even
            // if nothing is then joined.
            if (code == "RH") code = "RW";
            bool figures = false;
            for (int c = 1; c < a.columns() && !figures; ++c)
                figures = !m_tags.get(a.cell(r2, c)).empty();
            // Joining stops at a left cell with no export string or with another style, or at a
            // row with any figure.
            if (m_tags.get(next).empty() || next->style != cell->style || figures) break;
            const std::string nextTag = m_tags.get(next);
            std::string_view more = nextTag;
            while (!more.empty() && more.front() == ' ') more.remove_prefix(1);
            // A blank goes between the parts unless the heading ends in a blank or hyphen or is at
            // most two characters long; a trailing " -" still gets one. So " Age" with "18" gives
            // " Age 18", " Age-" gives " Age-18", and " Age -" gives " Age - 18".
            const bool endsBlankHyphen =
                heading.size() >= 2 && heading.compare(heading.size() - 2, 2, " -") == 0;
            const bool noBlank =
                heading.size() <= 2 || heading.back() == ' ' || heading.back() == '-';
            if (!noBlank || endsBlankHyphen) heading += ' ';
            heading += more;
            m_tags.clear(next);
            ++n;
        }
        // Returns false only when a following row stops the walk, for a reason other than an empty
        // line, before anything is joined. At the last row, or before an empty line, the single
        // heading is still returned.
        if (r2 < a.rows() && !stoppedByEmptyLine && n == 0) return false;
        cleanAll(heading);
        field = std::move(heading);
        joined = n;
        return true;
    }

    // Builds the record of row r; returns the number of rows joined into it.
    int writeRow(ZunaCellArray& a, int r) {
        std::string code = "RW";
        std::string text;
        bool noPercent = true;
        bool emptyLineRow = false;
        bool blankAdded = false;
        int pending = 0;
        int joined = 0;
        const int columns = a.columns();
        for (int c = 0; c < columns; ++c) {
            ZunaCell* cell = a.cell(r, c);
            if (c == 0 && cell->style == m_emptyLine) emptyLineRow = true;
            if (c > 0 && cell->style == m_emptyLine && !blankAdded) {
                // One empty line of the table, however many of its cells say so.
                clearExportRow(a, r, m_tags);
                // BL is written only after a row, so a page's rows never start with it.
                if (m_wroteRow) m_rows.emplace_back("BL,,,,,,,,");
                blankAdded = true;
                m_percentRow = false;
            }
            // Later columns override the code: a TotalCaption in column 1 gives CL, but a Caption
            // in column 2 then turns it into CH.
            if (c == 0) code = rowCode(cell->style, code.c_str());
            if (c == 1 && cell->style == style("TotalCaption")) code = "CL";
            if (c == 2) {
                if (cell->style == style("BottomCaption"))
                    code = "CL";
                else if (cell->style == style("TopCaption"))
                    code = "CI";
                else if (cell->style == style("Caption"))
                    code = "CH";
            }

            std::string field;
            bool haveField = false;
            if (m_settings.JoinLeft && c == 0 && !emptyLineRow && !m_tags.get(cell).empty())
                haveField = joinLeft(a, r, code, field, joined);
            if (!haveField) {
                // A zero-width cell writes no field. Its separator is held back and added after
                // the next field written, so that field takes the first held-back position.
                if (cell->rect.right - cell->rect.left == 0) {
                    ++pending;
                    continue;
                }
                field = " " + m_tags.get(cell).substr(0, 4095);
                cleanFirst(field);
                if (c > 0 && field.find('%') != std::string::npos) noPercent = false;
                // Keeps the field's first character and then only the run of digits, '-', '%' and
                // '.' after it, cutting at the first other character.
                if (m_settings.SuppressSignifInExcel && c > 0 && !emptyLineRow) {
                    std::size_t k = 1;
                    while (k < field.size() && (field[k] == '-' || isDigit(field[k]) ||
                                                field[k] == '%' || field[k] == '.'))
                        ++k;
                    field.resize(k);
                }
                cleanAll(field);
            }
            // A dropped column adds neither a field nor a separator, and held-back separators
            // carry on to the next kept field.
            if (c != 0 && m_settings.TotalsOnly && c != m_totalsColumn) continue;
            // With ';' as separator, a '.' before a digit becomes ',' from column 2 on, so "12.5"
            // is written as "12,5".
            if (c > 1 && m_sep == ';') {
                for (std::size_t k = 0; k + 1 < field.size(); ++k)
                    if (field[k] == '.' && isDigit(field[k + 1])) field[k] = ',';
            }
            appendQuotedField(text, field.c_str(), '"', m_sep, c == 0 || emptyLineRow);
            text.append(static_cast<std::size_t>(pending), m_sep);
            pending = 0;
            if (c != columns - 1) text += m_sep;
        }
        // Any '%' in a figure column makes a percentage row. RW becomes PV after a non-percentage
        // row and PH after a percentage row, so three in a row give PV, PH, PH.
        if (noPercent) {
            m_percentRow = false;
        } else {
            if (code == "RW") code = m_percentRow ? "PH" : "PV";
            m_percentRow = true;
        }
        bool content = false;
        for (char ch : text)
            if (ch != ' ' && ch != m_sep && ch != '"') content = true;
        if (content) {
            // SZ counts written rows that are not empty lines: the first written row whatever its
            // code, and later ones only when their code starts with R.
            if (!emptyLineRow && (!m_wroteRow || code[0] == 'R')) ++m_counted;
            m_rows.push_back(code + "," + text);
            m_wroteRow = true;
        }
        return joined;
    }

    const DocumentProperties& m_props;
    ZunaTable& m_table;
    char m_sep;
    const VantelPageSettings& m_settings;
    ExportDocument& m_doc;
    ZunaSymbol* m_emptyLine = nullptr;
    CellTags m_tags;  // the page's export strings
    int m_totalsColumn = -1;
    bool m_wroteRow = false;
    // Carries across the rows and grids of the page; an empty line or a row without '%' clears it.
    bool m_percentRow = false;
    int m_counted = 0;
    std::vector<std::string> m_rows;
};

// With files, the file is held in that set until the set is placed.
ExportResult writeLines(const std::string& path, const std::vector<std::string>& lines,
                        platform::OutputFileSet* files = nullptr) {
    // The failure is reported here, so callers only pass the result on; the path is returned
    // either way.
    std::string reason;
    if (!writeCrLfLines(path, lines, &reason, files)) {
        tellWriteFailure(path, reason);
        return ExportResult{false, path};
    }
    return ExportResult{true, path};
}

// What every page of one export is written with, looked up once an export:
// the locale's list separator and the settings do not change meanwhile.
struct VantelRun {
    std::string separator = platform::listSeparator();
    VantelPageSettings settings = VantelPageSettings::current();
};

// BE, the blocks of the pages, EN.
std::vector<std::string> framed(ExportDocument& document, const VantelRun& run,
                                const ExportPageList& pages, int from, int to) {
    std::vector<std::string> lines{kVantelBegin};
    for (int i = from; i < to; ++i) {
        // The list holds 1-based page numbers. Blocks are not renumbered here, so repeated table
        // titles keep their text in these files.
        std::vector<std::string> block =
            vantelPageLines(document, pages.number(i) - 1, run.separator, run.settings);
        lines.insert(lines.end(), block.begin(), block.end());
    }
    lines.emplace_back(kVantelEnd);
    return lines;
}

}  // namespace

std::vector<std::string> vantelPageLines(ExportDocument& document, int pageIndex,
                                         const std::string& separator,
                                         const VantelPageSettings& settings) {
    return VantelPage(document, separator, settings).lines(pageIndex);
}

void renumberVantelTables(std::vector<std::string>& lines) {
    VantelTableNumbering().renumber(lines);
}

// Each TB line whose title equals the previous TB line's title gets a counted suffix: titles A, A,
// A, B become A, A_1, A_2, B, since m_last keeps the unsuffixed title. The state lives on between
// calls, so with one numbering over several pages' blocks, each page's first title is compared
// with the last one before it.
void VantelTableNumbering::renumber(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        if (line.compare(0, 3, "TB,") != 0) continue;
        ArgcArgv fields;
        fields.split(line.c_str(), '"', ',', false);
        const std::string read = fields.argc() > 1 ? fields.argv(1) : "";
        if (fields.argc() > 1 && read == m_last) {
            ++m_counter;
            fields.set((read + "_" + std::to_string(m_counter)).c_str(), 1);
            line = fields.join(0, '"', ',');
        } else {
            m_counter = 0;
        }
        m_last = read;
    }
}

// The page is written alone, without begin or end records, into a csv file named from tempName in
// the temporary folder. The separator and options are read afresh.
ExportResult writeVantelPage(ExportDocument& document, int pageIndex, const char* tempName) {
    FileName path;
    path.make(tempName, platform::makeTempFolder().c_str(), nullptr);
    path.makeFull();
    path.setExtension("csv");
    return writeLines(path.path, vantelPageLines(document, pageIndex, platform::listSeparator(),
                                                 VantelPageSettings::current()));
}

ExportResult exportVantel(ExportDocument& document, const ExportPageList& pages,
                          const char* fileName, int flag, const ExportOptions& options) {
    ArgcArgv names;
    makeExportFileNames(document, fileName, "CSV", pages, names);

    FileName out = exportOutput(document, fileName);
    // This form writes only the first page of the list, framed, and without renumbering.
    if (options.writesAlone(pages)) {
        // The output's extension replaces the generated "CSV".
        const char* extension = out.extension();
        const std::string ext = extension ? extension : "";
        FileName target;
        target.make(names.argv(0), out.directory(), nullptr);
        target.makeFull();
        if (!ext.empty()) target.setExtension(ext.c_str());
        return writeLines(target.path, framed(document, VantelRun{}, pages, 0, 1));
    }

    const VantelRun run;
    if (flag) {
        // The page files go under their names together, or none does.
        std::string first;
        const std::string folder = out.directory();
        platform::OutputFileSet files;
        for (int i = 0; i < pages.argc(); ++i) {
            FileName target;
            target.make(names.argv(i), folder.c_str(), nullptr);
            target.makeFull();
            ExportResult page =
                writeLines(target.path, framed(document, run, pages, i, i + 1), &files);
            // The first failed page ends the export with its result, and the set is never placed.
            if (!page.ok) return page;
            if (i == 0) first = target.path;
        }
        // ok is true only when the set is placed. The path is the first page's file, empty when
        // there are no pages.
        return ExportResult{placePageFiles(files), first};
    }

    // One file of every page is written as the pages are made, whole or not
    // at all: it may take hundreds of megabytes.
    out.setExtension("csv");
    platform::OutputFile file(out.path);
    if (file.open()) {
        file.write(crLfText({kVantelBegin}));
        VantelTableNumbering numbering;
        for (int i = 0; i < pages.argc() && file.ok(); ++i) {
            std::vector<std::string> block =
                vantelPageLines(document, pages.number(i) - 1, run.separator, run.settings);
            // One numbering runs over all pages, so a page whose table title repeats the previous
            // page's gets a suffix.
            numbering.renumber(block);
            file.write(crLfText(block));
        }
        file.write(crLfText({kVantelEnd}));
        if (file.commit()) return ExportResult{true, out.path};
    }
    // Reached when the file cannot be opened or the commit fails, and reports the file's own
    // reason.
    tellWriteFailure(out.path, file.reason());
    return ExportResult{false, out.path};
}
