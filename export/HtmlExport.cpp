#include "export/HtmlExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/FileName.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/RowShading.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/CellText.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportFileNames.h"
#include "export/ExportPageList.h"
#include "export/HTMLGen.h"
#include "export/HtmlEscape.h"
#include "export/PagePreparation.h"
#include "export/StyleKind.h"
#include "export/WriteFailure.h"
#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"
#include "platform/TempFolder.h"
#include "platform/TypedNumber.h"

HtmlPageSettings HtmlPageSettings::current() {
    HtmlPageSettings s;
    s.JoinLeft = excelExportOptions.JoinLeft;
    s.JoinLiterally = excelExportOptions.JoinLiterally;
    s.TotalsOnly = excelExportOptions.TotalsOnly;
    s.ColWidth = excelExportOptions.ColWidth;
    return s;
}

std::string htmlFileLink(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return htmlEscape(out);
}

int htmlColour(int colourRef) {
    if (colourRef == -1) return -1;
    const unsigned c = static_cast<unsigned>(colourRef);
    return static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

namespace {

int widthOf(const ZunaList* e) {
    return e->rect.right - e->rect.left;
}

int colourOf(platform::Colour c) {
    return static_cast<int>(c);
}

// The face of an element, escaped for an attribute.
std::string faceOf(ZunaList* e) {
    return htmlEscape(e->faceName(nullptr));
}

// The first colour of the value ranges that holds the text's value, or -1.
int rangeColour(const DocumentProperties& p, const char* text) {
    double value = 0;
    if (text[0] >= '0' && text[0] <= '9') {
        value = platform::atofC(text);
    } else if (std::strcmp(text, "*") != 0 && std::strcmp(text, "**") != 0) {
        return -1;
    }
    for (int i = 0; i < 3; ++i) {
        if (p.useRange[i] && p.rangeBounds[2 * i] <= value && value <= p.rangeBounds[2 * i + 1])
            return colourOf(p.rangeColours[i]);
    }
    return -1;
}

class PageWriter {
public:
    PageWriter(ExportDocument& document, HTMLGen& gen, const HtmlPageSettings& settings)
        : m_doc(document),
          m_props(document.properties()),
          m_table(document.symbolTable()),
          m_gen(gen),
          m_settings(settings) {}

    void write(int pageIndex) {
        ZunaPage* page = m_doc.pageAt(pageIndex);
        if (!page) return;
        m_emptyLine = m_table.numbered(m_table.intern("EmptyLine"));
        m_table.numbered(m_table.intern("MainTitle"));
        m_table.numbered(m_table.intern("PageNumber"));

        const std::vector<ZunaCellArray*> arrays = pageGrids(page);
        int top = 0, bottom = 0, left = 0, width = 0;
        if (!arrays.empty()) {
            top = arrays[0]->rect.top;
            bottom = arrays[0]->rect.bottom;
            left = arrays[0]->rect.left;
            width = widthOf(arrays[0]);
        }

        const PageTexts texts = pageTexts(page, top, bottom, false);
        writeHtmlTable(m_doc, m_gen, texts.headings, page->rect.right, left);

        // Multi-line column headings end up in their lowest cell; with
        // JoinLeft the label column is joined upwards into the first row of
        // each label.
        m_tags.reset();
        mergeColumnHeadings(arrays, m_settings.JoinLiterally, m_tags);
        if (m_settings.JoinLeft) joinLeftHeadings(arrays, m_emptyLine, m_tags);
        m_gen.paragraph();

        m_tableWidth = width;
        m_totalsColumn = -1;
        if (m_settings.TotalsOnly) findTotalsColumn(arrays);

        m_gen.beginTable(m_tableWidth);
        m_shading = {};
        for (ZunaCellArray* a : arrays)
            for (int r = 0; r < a->rows(); ++r) r += writeRow(*a, r);
        m_gen.endTable();
        m_gen.endLine(0);
        writeHtmlTable(m_doc, m_gen, texts.footings, page->rect.right, left);
        // The strings left go with the writer: no emptying needed.
    }

private:
    void findTotalsColumn(const std::vector<ZunaCellArray*>& arrays) {
        const TotalsCell totals = findTotalsCell(arrays);
        if (!totals.found()) return;
        m_tableWidth = widthOf(totals.grid->cell(totals.row, 0)) +
                       widthOf(totals.grid->cell(totals.row, totals.column));
        m_totalsColumn = totals.column;
    }

    // Cell width as a share of the table; a table without width gives 100.
    double share(const ZunaList* cell) const {
        if (m_tableWidth == 0) return 100.0;
        return widthOf(cell) * 100.0 / m_tableWidth;
    }

    bool restEmpty(ZunaCellArray& a, int r, int from) const {
        for (int c = from; c < a.columns(); ++c)
            if (!m_tags.get(a.cell(r, c)).empty()) return false;
        return true;
    }

    // The last column of row r whose string is not empty, or -1. While a row
    // is written only the strings of the columns before the current one are
    // emptied, so the rest of the row is empty from the column after it on:
    // found once a row instead of walked again for every cell.
    int lastFilled(ZunaCellArray& a, int r) const {
        int c = a.columns() - 1;
        while (c >= 0 && m_tags.get(a.cell(r, c)).empty()) --c;
        return c;
    }

    void endRow() {
        m_gen.endRow();
        m_gen.endLine(0);
    }

    // Writes row r; returns the number of following rows joined into it.
    int writeRow(ZunaCellArray& a, int r) {
        if (a.columns() == 0) return 0;
        ZunaCell* stub = a.cell(r, 0);
        const bool continuation =
            m_shading.nextRow(stub->rowClass(), stub->flags(), m_props.shadeFollowAbsolute != 0);

        bool centred = false;
        bool open = false;
        bool ended = false;
        int zeroWidth = 0;
        int joined = 0;
        const int last = lastFilled(a, r);
        for (int c = 0; c < a.columns() && !ended; ++c) {
            ZunaCell* cell = a.cell(r, c);
            if (c == 0 && cell->style == m_emptyLine) {
                centred = true;
            } else if (c > 0 && cell->style == m_emptyLine) {
                endRow();
                clearExportRow(a, r, m_tags);
                ended = true;
                break;
            }
            if (c > last) {
                endRow();
                ended = true;
                break;
            }
            if (widthOf(cell) == 0) {
                ++zeroWidth;
                m_tags.clear(cell);
                continue;
            }
            if (m_settings.TotalsOnly && c != 0 && c != m_totalsColumn) {
                zeroWidth = 0;
                m_tags.clear(cell);
                continue;
            }
            if (!open) {
                m_gen.beginRow();
                open = true;
            }
            const bool rest = c + 1 > last;
            bool written = false;
            if (m_settings.JoinLeft && c == 0 && !centred && !m_tags.get(cell).empty())
                written = writeLabel(a, r, rest, joined);
            if (!written) writeCell(a, r, c, zeroWidth, rest, centred, continuation);
            zeroWidth = 0;
            m_tags.clear(cell);
            if (rest) {
                endRow();
                ended = true;
            }
        }
        if (!ended) endRow();
        for (int j = 1; j <= joined && r + j < a.rows(); ++j) clearExportRow(a, r + j, m_tags);
        return joined;
    }

    // The label of column 0 joined with the labels of the rows that carry no
    // figures; false when no row could be joined and a row with figures (or
    // of another style) follows: the cell is then written as any other.
    bool writeLabel(ZunaCellArray& a, int r, bool rest, int& joined) {
        ZunaCell* cell = a.cell(r, 0);
        // The label starts from the cell's string, which already holds the
        // continuation rows that the upward join took in; their own strings
        // are empty by now and add nothing.
        std::string label = m_tags.get(cell);
        int n = 0;
        for (int r2 = r + 1; r2 < a.rows(); ++r2) {
            ZunaCell* next = a.cell(r2, 0);
            if (next->style == m_emptyLine) break;
            if (!restEmpty(a, r2, 1) || next->style != cell->style) {
                if (n == 0) return false;
                break;
            }
            std::string_view more = m_tags.get(next);
            while (!more.empty() && more.front() == ' ') more.remove_prefix(1);
            ++n;
            if (more.empty()) continue;
            const bool endsBlankOrHyphen =
                !label.empty() && (label.back() == ' ' || label.back() == '-');
            const bool endsBlankHyphen =
                label.size() >= 2 && label.compare(label.size() - 2, 2, " -") == 0;
            if ((label.size() > 2 && !endsBlankOrHyphen) || endsBlankHyphen) label += ' ';
            label += more;
            m_tags.clear(next);
        }
        cleanAll(label);
        if (rest)
            m_gen.beginCell(100, a.columns(), htmlColour(cell->backColor(nullptr)));
        else
            m_gen.beginCell(share(cell), 0, htmlColour(cell->backColor(nullptr)));
        if (!label.empty()) {
            m_gen.font(-2, faceOfCell(*cell).c_str(), htmlColour(cell->textColor(nullptr)));
            m_gen.escapedText(label);
            m_gen.closeFonts();
        }
        m_gen.endCell();
        if (!label.empty()) m_gen.endLine(0);
        joined = n;
        return true;
    }

    void writeCell(ZunaCellArray& a, int r, int c, int zeroWidth, bool rest, bool centred,
                   bool continuation) {
        ZunaCell* cell = a.cell(r, c);
        ZunaCell* stub = a.cell(r, 0);
        // One scratch string for every cell of the page.
        std::string& text = m_text;
        text.assign(m_tags.get(cell), 0, 4094);
        cleanFirst(text);

        int textColour = cell->textColor(nullptr);
        const int ownBack = cell->backColor(nullptr);
        int back = ownBack;

        if ((m_shading.on || continuation) && ownBack == -1 && m_props.shadePercent) {
            const int shade = colourOf(m_shading.colour(m_props));
            if (shade != -1) back = shade;
        }
        if (c == 0 && ownBack != -1) m_shading.on = false;

        using RC = RowClass;
        const RowClass R = stub->rowClass();
        const bool noPercentages = any(R & RC::NoPercentages);
        if (any(R & RC::BodyRow) && c > 0 && (!m_props.excludeSigs || ownBack == -1) &&
            m_props.valueRangesOn &&
            !(m_props.excludeTotals && cell->hasRowClass(RC::TotalsColumn)) &&
            !(m_props.excludeBase && any(R & RC::BaseRow))) {
            const ZunaCell* source = nullptr;
            const bool absolutes = m_props.rangesApplyToAbsolutes != 0;
            if (any(R & RC::FollowedByPercent) && noPercentages && !absolutes) {
                if (r + 1 < a.rows()) source = a.cell(r + 1, c);
            } else if (any(R & RC::PercentFollower) && !noPercentages && absolutes) {
                if (r > 0) source = a.cell(r - 1, c);
            } else if ((absolutes && noPercentages) || (!absolutes && !noPercentages)) {
                source = cell;
            }
            if (source) {
                const int chosen = rangeColour(m_props, source->textOrEmpty());
                if (chosen != -1) {
                    if (m_props.colourForeground)
                        textColour = chosen;
                    else
                        back = chosen;
                }
            }
        }

        // A label or note with nothing after it spans the columns left; only
        // when that is the whole table does it take the whole width. (The last
        // cell of a row spanning the column count would add columns the table
        // lacks.) A figure keeps its own column, and the empty rest of the row
        // goes to a filler cell: a significance letter spread over the columns
        // after it would stand, right-aligned, under the wrong column.
        const bool spreads = rest && c == 0;
        const int span = spreads ? a.columns() - c + zeroWidth : 1 + zeroWidth;
        m_gen.beginCell(span >= a.columns() ? 100.0 : share(cell), span, htmlColour(back));

        const bool blank = text.empty() || text == " ";
        const bool underline = cell->isUnderline(nullptr), bold = cell->isBold(nullptr),
                   italic = cell->isItalic(nullptr);
        if (underline) m_gen.underlineOn();
        if (bold) m_gen.boldOn();
        if (italic) m_gen.italicOn();
        m_gen.openFont(fontOf(*cell, htmlColour(textColour)));
        if (centred) {
            m_gen.centerOn();
            m_gen.boldOn();
        }
        if (blank)
            m_gen.text("&nbsp");
        else
            m_gen.escapedText(text);
        if (centred) {
            m_gen.boldOff();
            m_gen.centerOff();
        }
        m_gen.italicOff();
        m_gen.boldOff();
        m_gen.underlineOff();
        m_gen.closeFonts();
        m_gen.endCell();
        // With totals only no written column follows the totals column, and
        // a filler would add columns that the two-column table lacks.
        if (rest && !spreads && !m_settings.TotalsOnly && c + 1 < a.columns()) {
            double filler = 0;
            for (int k = c + 1; k < a.columns(); ++k) filler += share(a.cell(r, k));
            m_gen.beginCell(filler, a.columns() - c - 1, -1);
            m_gen.text("&nbsp");
            m_gen.endCell();
        }
        m_gen.endLine(0);
    }

    // The style kind of a style, found once a page: the first look-up walks
    // (and interns) the style names as styleKind does, later ones are alike.
    int kindOf(const ZunaSymbol* style) {
        for (const auto& [s, kind] : m_kinds)
            if (s == style) return kind;
        const int kind = styleKind(m_table, style);
        m_kinds.emplace_back(style, kind);
        return kind;
    }

    // The font tag of a cell's text: its style's kind as the size, its face
    // and colour. Made once a page for each style, face and colour: a page
    // has few of them and thousands of cells.
    const std::string& fontOf(ZunaCell& cell, int colour) {
        const ZunaSymbol* face = cell.format().font.face;
        if (m_lastFont < m_fonts.size()) {
            const FontTag& f = m_fonts[m_lastFont];
            if (f.style == cell.style && f.face == face && f.colour == colour) return f.tag;
        }
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            const FontTag& f = m_fonts[i];
            if (f.style == cell.style && f.face == face && f.colour == colour) {
                m_lastFont = i;
                return f.tag;
            }
        }
        const int kind = kindOf(cell.style);
        m_lastFont = m_fonts.size();
        return m_fonts
            .emplace_back(FontTag{cell.style, face, colour,
                                  HTMLGen::fontTag(kind, faceOfCell(cell).c_str(), colour)})
            .tag;
    }

    // A cell's face name escaped for an attribute, made once a page a face.
    const std::string& faceOfCell(ZunaCell& cell) {
        const ZunaSymbol* face = cell.format().font.face;
        for (const auto& [f, text] : m_faces)
            if (f == face) return text;
        return m_faces.emplace_back(face, faceOf(&cell)).second;
    }

    ExportDocument& m_doc;
    const DocumentProperties& m_props;
    ZunaTable& m_table;
    HTMLGen& m_gen;
    const HtmlPageSettings& m_settings;
    ZunaSymbol* m_emptyLine = nullptr;
    CellTags m_tags;     // the page's export strings
    std::string m_text;  // the cell being written
    std::vector<std::pair<const ZunaSymbol*, int>> m_kinds;
    std::vector<std::pair<const ZunaSymbol*, std::string>> m_faces;
    struct FontTag {
        const ZunaSymbol* style;
        const ZunaSymbol* face;
        int colour;
        std::string tag;
    };
    std::vector<FontTag> m_fonts;
    std::size_t m_lastFont = 0;
    int m_tableWidth = 0;
    int m_totalsColumn = -1;
    RowShading m_shading;
};

}  // namespace

void writeHtmlPage(ExportDocument& document, HTMLGen& gen, int pageIndex,
                   const HtmlPageSettings& settings) {
    PageWriter(document, gen, settings).write(pageIndex);
}

void prepareHtmlSymbols(ZunaTable& table) {
    for (const char* name : {"EmptyLine", "MainTitle", "PageNumber"})
        table.numbered(table.intern(name));
    // No style is null: the walk passes, and so makes, every style kind.
    styleKind(table, static_cast<const ZunaSymbol*>(nullptr));
}

void writeHtmlCell(ExportDocument& document, HTMLGen& gen, ZunaList* element,
                   const std::string& text, int widthPercent, int colour, const char* align) {
    char tag[64];
    if (align)
        std::snprintf(tag, sizeof tag, "<td align=%s width=\"%d%%\">", align, widthPercent);
    else
        std::snprintf(tag, sizeof tag, "<td width=\"%d%%\">", widthPercent);
    gen.text(tag);
    if (!text.empty()) {
        if (element->isUnderline(nullptr)) gen.underlineOn();
        if (element->isBold(nullptr)) gen.boldOn();
        if (element->isItalic(nullptr)) gen.italicOn();
        const std::string face = faceOf(element);
        gen.font(styleKind(document.symbolTable(), element->style), face.c_str(), colour);
        gen.text(htmlEscape(text));
        gen.italicOff();
        gen.boldOff();
        gen.underlineOff();
        gen.closeFonts();
    }
    gen.text("</td>");
}

void writeHtmlTable(ExportDocument& document, HTMLGen& gen, const std::vector<ZunaList*>& elements,
                    int rightBound, int leftBound) {
    const int R = rightBound, L = leftBound;
    static const char* const aligns[4] = {nullptr, "center", "right", "right"};
    std::size_t i = 0;
    while (i < elements.size()) {
        ZunaList* first = elements[i];
        const unsigned top = static_cast<unsigned>(first->rect.top) & 0xFFFF;
        std::size_t end = i + 1;
        while (end < elements.size() &&
               (static_cast<unsigned>(elements[end]->rect.top) & 0xFFFF) == top)
            ++end;

        const std::int32_t word = first->linkFlags();
        if (word & 0x2000) {
            gen.paragraph();
            for (int k = 0; k < (word & 0x1FFF); ++k) {
                gen.indent();
                gen.indent();
            }
        } else if (word & 0x4000) {
            gen.lineBreak();
            gen.indent();
        } else {
            gen.paragraph();
        }
        gen.endLine(0);
        gen.text("<table width = \"100%\" border=\"0\"><tr>");
        gen.endLine(0);

        struct Slot {
            ZunaList* element = nullptr;
            std::string text;
            int colour = -1;
        } slots[4];
        for (std::size_t k = i; k < end; ++k) {
            ZunaList* e = elements[k];
            std::string text = std::string(e->textOrEmpty()).substr(0, 4095);
            std::replace(text.begin(), text.end(), '\t', ' ');
            const int mid = (e->rect.left + e->rect.right) / 2;
            const int probe = k == i ? (mid + e->rect.right) / 2 : mid;
            int slot = 0;
            if (e->rect.right > (7 * R + L) / 8)
                slot = 3;
            else if (probe < (3 * R + L) / 4 && mid > (R + 3 * L) / 4)
                slot = 1;
            else if ((3 * R + L) / 4 < mid && mid < (7 * R + L) / 8)
                slot = 2;
            slots[slot] = Slot{e, std::move(text), htmlColour(e->textColor(nullptr))};
        }
        std::size_t total = 0;
        for (const Slot& s : slots) total += s.text.size();
        for (int s = 0; s < 4; ++s) {
            if (!slots[s].element) continue;
            const int width = total == 0 ? 0 : static_cast<int>(slots[s].text.size() * 100 / total);
            writeHtmlCell(document, gen, slots[s].element, slots[s].text, width, slots[s].colour,
                          aligns[s]);
        }
        gen.endLine(0);
        gen.text("</tr></table>");
        gen.endLine(0);
        i = end;
    }
}

namespace {

ExportResult writeFailed(const std::string& path, const std::string& reason) {
    tellWriteFailure(path, reason);
    return ExportResult{false, path};
}

// Closes the generator, which writes its file (or holds it in files, when
// given); false after a failed write, which has been reported.
bool finish(HTMLGen& gen, platform::OutputFileSet* files = nullptr) {
    if (files ? gen.closeInto(*files) : gen.close()) return true;
    writeFailed(gen.path(), gen.writeFailure());
    return false;
}

std::string formatAnchor(int n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// Position in the page list of the table page that a contents entry stands
// for, or -1 when that page is not exported. The Attachments entry has no
// table page and is left out of the index.
int pageOfEntry(const ExportPageList& pages, const ExportContentsEntry& entry, bool attachments) {
    if (entry.pageIndex < 0) return -1;
    const int number = entry.pageIndex + 1 + (attachments ? 1 : 0);
    for (int i = 0; i < pages.argc(); ++i)
        if (pages.number(i) == number) return i;
    return -1;
}

// The anchor of a table page in the one-file form: its position among the
// table pages, counted from 1 ("0000" is the index).
std::string pageAnchor(const ExportContentsEntry& entry) {
    return formatAnchor(entry.pageIndex + 1);
}

void contentsRowStart(HTMLGen& gen, int id) {
    gen.text("<tr><td width=\"5%\">");
    gen.font(-1, "Arial", -1);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d: ", id);
    gen.text(buf);
    gen.closeFonts();
    gen.text("</td><td>");
    gen.font(-1, "Arial", -1);
}

void contentsRowEnd(HTMLGen& gen) {
    gen.closeFonts();
    gen.text("</td></tr>");
    gen.endLine(0);
}

void link(HTMLGen& gen, const std::string& target, const char* text) {
    gen.beginLink(target);
    gen.text(text);
    gen.endLink();
}

}  // namespace

std::string htmlIndexPath(FileName output) {
    output.setExtension("htm");
    const std::string folder = output.directory();
    const std::string baseName = output.baseName();
    FileName index;
    index.make((baseName + "-Index.htm").c_str(), folder.c_str(), nullptr);
    index.makeFull();
    return index.path;
}

void writeHtmlPageFile(ExportDocument& document, HTMLGen& gen, const std::string& folder,
                       const std::string& name, const std::string& previous,
                       const std::string& index, const std::string& next, int pageIndex,
                       const HtmlPageSettings& settings) {
    writeHtmlPageFileHead(gen, folder, name, previous, index, next, settings);
    writeHtmlPage(document, gen, pageIndex, settings);
}

void writeHtmlPageFileHead(HTMLGen& gen, const std::string& folder, const std::string& name,
                           const std::string& previous, const std::string& index,
                           const std::string& next, const HtmlPageSettings& settings) {
    gen.font(-1, "Arial", -1);
    gen.open(name, folder, "", settings.ColWidth);
    if (!previous.empty()) {
        link(gen, htmlFileLink(previous), "Previous");
        gen.indent();
    }
    link(gen, htmlFileLink(index), "Index");
    if (!next.empty()) {
        gen.indent();
        link(gen, htmlFileLink(next), "Next");
    }
    gen.closeFonts();
    gen.paragraph();
}

void writeHtmlIndexFile(HTMLGen& gen, const std::string& folder, const std::string& index,
                        const std::vector<ExportContentsEntry>& entries,
                        const HtmlPageSettings& settings,
                        const std::function<std::string(const ExportContentsEntry&)>& fileOf) {
    writeHtmlIndexHead(gen, folder, index, settings);
    for (const ExportContentsEntry& entry : entries) {
        const std::string file = fileOf(entry);
        if (!file.empty()) writeHtmlIndexRow(gen, entry, file);
    }
    writeHtmlIndexTail(gen);
}

void writeHtmlIndexHead(HTMLGen& gen, const std::string& folder, const std::string& index,
                        const HtmlPageSettings& settings) {
    gen.open(index, folder, "", settings.ColWidth);
    gen.text("<table border=\"0\">");
    gen.endLine(0);
}

void writeHtmlIndexRow(HTMLGen& gen, const ExportContentsEntry& entry, std::string_view file) {
    contentsRowStart(gen, entry.id);
    gen.beginLink(htmlFileLink(file));
    gen.text(htmlEscape(entry.title));
    gen.endLink();
    contentsRowEnd(gen);
}

void writeHtmlIndexTail(HTMLGen& gen) {
    gen.text("</table>");
    gen.endLine(0);
}

void writeHtmlAnchoredIndex(HTMLGen& gen, const std::vector<ExportContentsEntry>& entries,
                            const std::function<bool(const ExportContentsEntry&)>& listed) {
    writeHtmlAnchoredIndexHead(gen);
    for (const ExportContentsEntry& entry : entries)
        if (listed(entry)) writeHtmlAnchoredIndexRow(gen, entry);
    writeHtmlAnchoredIndexTail(gen);
}

void writeHtmlAnchoredIndexHead(HTMLGen& gen) {
    gen.anchor("0000");
    gen.endLine(0);
    gen.text("<table border=\"0\">");
    gen.endLine(0);
}

void writeHtmlAnchoredIndexRow(HTMLGen& gen, const ExportContentsEntry& entry) {
    contentsRowStart(gen, entry.id);
    gen.linkTo(pageAnchor(entry), htmlEscape(entry.title));
    contentsRowEnd(gen);
}

void writeHtmlAnchoredIndexTail(HTMLGen& gen) {
    gen.text("</table>");
    gen.endLine(0);
    gen.paragraph();
    gen.rule();
}

void writeHtmlAnchoredPage(ExportDocument& document, HTMLGen& gen, int pageIndex, int anchor,
                           int previous, int next, const HtmlPageSettings& settings) {
    writeHtmlAnchoredPageHead(gen, anchor, previous, next);
    writeHtmlPage(document, gen, pageIndex, settings);
    writeHtmlAnchoredPageTail(gen, next);
}

void writeHtmlAnchoredPageHead(HTMLGen& gen, int anchor, int previous, int next) {
    gen.anchor(formatAnchor(anchor));
    gen.font(-1, "Arial", -1);
    if (previous >= 0) {
        gen.linkTo(formatAnchor(previous), "Previous");
        gen.indent();
    }
    gen.linkTo("0000", "Index");
    if (next >= 0) {
        gen.indent();
        gen.linkTo(formatAnchor(next), "Next");
    }
    gen.closeFonts();
    gen.paragraph();
}

void writeHtmlAnchoredPageTail(HTMLGen& gen, int next) {
    if (next >= 0) {
        gen.paragraph();
        gen.paragraph();
        gen.rule();
    }
}

ExportResult exportHtml(ExportDocument& document, const ExportPageList& pages, const char* fileName,
                        int flag, const ExportOptions& options) {
    const HtmlPageSettings settings = HtmlPageSettings::current();
    ArgcArgv names;
    makeExportFileNames(document, fileName, "htm", pages, names);

    FileName out = exportOutput(document, fileName);
    if (options.writesAlone(pages)) {
        platform::makeTempFolder();
        // The output's extension is only a default: the generated name keeps
        // its "htm", as the pages of a longer export do.
        const FileName target = lonePageTarget(names.argv(0), out);
        FileName folder(target.c_str());
        HTMLGen gen;
        gen.open(target.path, folder.directory(), "", settings.ColWidth);
        writeHtmlPage(document, gen, pages.number(0) - 1, settings);
        if (!finish(gen)) return ExportResult{false, target.path};
        return ExportResult{true, target.path};
    }

    out.setExtension("htm");
    const std::string folder = out.directory();
    const bool attachments = document.properties().hasAttachments != 0;
    const std::vector<ExportContentsEntry> entries = document.contentsEntries();

    if (flag) {
        // The page files and the index go under their names together, or
        // none does.
        const std::string index = htmlIndexPath(out);
        platform::OutputFileSet files;
        for (int i = 0; i < pages.argc(); ++i) {
            HTMLGen gen;
            writeHtmlPageFile(document, gen, folder, names.argv(i),
                              i > 0 ? names.argv(i - 1) : std::string(), index,
                              i + 1 < pages.argc() ? names.argv(i + 1) : std::string(),
                              pages.number(i) - 1, settings);
            if (!finish(gen, &files)) return ExportResult{false, {}};
        }
        HTMLGen gen;
        writeHtmlIndexFile(gen, folder, index, entries, settings,
                           [&](const ExportContentsEntry& e) {
                               const int i = pageOfEntry(pages, e, attachments);
                               return i < 0 ? std::string() : std::string(names.argv(i));
                           });
        if (!finish(gen, &files) || !placePageFiles(files)) return ExportResult{false, index};
        return ExportResult{true, index};
    }

    // One file of every page is written as its pages are made, whole or
    // not at all: it may take gigabytes.
    HTMLGen gen;
    gen.open(out.path, folder, "", settings.ColWidth);
    platform::OutputFile file(gen.path());
    if (file.open()) {
        writeHtmlAnchoredIndex(gen, entries, [&](const ExportContentsEntry& entry) {
            return pageOfEntry(pages, entry, attachments) >= 0;
        });
        file.write(gen.takeText());
        const int shift = attachments ? 1 : 0;
        for (int i = 0; i < pages.argc() && file.ok(); ++i) {
            const int n = pages.number(i);
            writeHtmlAnchoredPage(
                document, gen, n - 1, n - shift, i > 0 ? pages.number(i - 1) - shift : -1,
                i + 1 < pages.argc() ? pages.number(i + 1) - shift : -1, settings);
            file.write(gen.takeText());
        }
        file.write(gen.closeToText());
        if (file.commit()) return ExportResult{true, out.path};
    }
    gen.closeToText();
    writeFailed(gen.path(), file.reason());
    return ExportResult{false, out.path};
}
