/*
 * Writes chosen pages of a document as RTF, either one file or one file per page. exportRtf reads
 * the settings, builds the file names and asks once whether to shrink fonts; openAndWrite then
 * streams each page into an output file as soon as it is made. For each page a fresh RtfPageWriter
 * writes the page's parts in a fixed order: text boxes, pictures, spacing paragraphs, then every
 * grid row as cell definitions followed by cell contents. The RowGroupState made by exportRtf is
 * shared by every page and every file of one export, while row shading and the totals column start
 * afresh on each page.
 */
#include "export/RtfExport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/FileName.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/RowShading.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportFileNames.h"
#include "export/ExportPageList.h"
#include "export/PagePreparation.h"
#include "export/RtfContentsTable.h"
#include "export/WriteFailure.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "platform/TextMeasure.h"
#include "platform/TypedNumber.h"
#include "windoc/CDib.h"

// Three options come from "Options", WordSP3 from "Setting" and ShowBorder from "Settings", each
// defaulting to 0; TotalsOnly is not read from the profile but copied from excelExportOptions.
RtfSettings RtfSettings::current() {
    const platform::Profile& p = platform::profile();
    RtfSettings s;
    s.RtfTOC = p.getInt("Options", "RtfTOC", 0);
    s.RtfLogos = p.getInt("Options", "RtfLogos", 0);
    s.RtfCenter = p.getInt("Options", "RtfCenter", 0);
    s.WordSP3 = p.getInt("Setting", "WordSP3", 0);
    s.ShowBorder = p.getInt("Settings", "ShowBorder", 0);
    s.TotalsOnly = excelExportOptions.TotalsOnly;
    return s;
}

namespace {

// The layout's classification bits, as the border, underline and shading
// rules read them.
using EF = ElementFlag;
using RC = RowClass;

// Cell texts are cut to 4094 bytes and box texts to 4095 bytes before escaping, so one long cell
// cannot make an unbounded RTF line.
constexpr std::size_t kMaxCellText = 4094;
constexpr std::size_t kMaxBoxText = 4095;
// Twips taken from the right of a split stub cell for the box that holds the text after its split
// mark.
constexpr int kSplitWidth = 450;
// Ends the paragraph, breaks the page and resets paragraph and character formatting, so the next
// page starts unformatted.
constexpr const char kPageBreak[] = "\\par \\page \\pard \\plain";
// Stands in for each cell definition left after the last text of a row: fs2 is two half-points, a
// 1-point cell that keeps the table's cell count equal to its definitions.
constexpr const char kEmptyCell[] =
    "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f27 \\fs2 \\qr \\ri202 \\cell}";

// Font numbers that fall outside the style numbers: writeRtfFontTable adds both, and the contents
// table relies on them.
constexpr int kContentsFont = 200;
constexpr int kSymbolFont = 201;

// Colour table entries in table order; lookUpColour returns the position plus one, so 0 can mean
// no match.
const std::uint8_t kColours[28][3] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 255},   {0, 255, 0},   {255, 0, 255},
    {255, 0, 0},     {255, 255, 0},   {255, 255, 255}, {128, 0, 0},   {0, 0, 128},
    {0, 128, 128},   {0, 128, 0},     {128, 0, 128},   {128, 128, 0}, {128, 128, 128},
    {192, 192, 192}, {255, 128, 0},   {128, 255, 0},   {255, 0, 128}, {255, 128, 128},
    {0, 255, 128},   {128, 255, 128}, {255, 255, 128}, {128, 0, 255}, {0, 128, 255},
    {128, 128, 255}, {255, 128, 255}, {128, 255, 255}};

// Exact match only: (255, 0, 0) is the sixth entry and gives 6; a colour not in the list gives 0.
int lookUpColour(int red, int green, int blue) {
    for (int i = 0; i < 28; ++i)
        if (kColours[i][0] == red && kColours[i][1] == green && kColours[i][2] == blue)
            return i + 1;
    return 0;
}

// Snaps one channel to the nearest of 0, 128 and 255: 0..85 gives 0, 86..169 gives 128, 170 and up
// gives 255, so 100 becomes 128 and 200 becomes 255.
int snapLevel(int c) {
    return c <= 85 ? 0 : c <= 169 ? 128 : 255;
}

// The pattern must take one int; output longer than 63 characters is cut off by snprintf.
std::string format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// -1 when the element has no style.
int styleNumber(const ZunaList& e) {
    return e.style ? e.style->number : -1;
}

// The key that text measurement needs: face, em size in twips, weight 700 for bold and 400
// otherwise, and italic.
platform::FontKey fontKeyOf(ZunaList& e) {
    platform::FontKey key;
    key.face = e.faceName(nullptr);
    key.em = platform::emInTwips(e.pointSize(nullptr));
    key.weight = e.isBold(nullptr) ? 700 : 400;
    key.italic = e.isItalic(nullptr) != 0;
    return key;
}

// A value-range colour of the document, or -1 when none applies.
std::int32_t rangeColour(const DocumentProperties& p, std::string_view text) {
    double value = 0;
    // A number must begin with a digit: "-5" or ".5" gives -1, while "*" and "**" are checked as
    // the value 0.
    if (text.empty()) return -1;
    if (text[0] < '0' || text[0] > '9') {
        if (text != "*" && text != "**") return -1;
    } else {
        value = platform::atofC(text);
    }
    // The three ranges are tried in order and bounds are inclusive; the first that is switched on
    // and holds the value wins, so with range 0 set to 0..10, "5.2" gets rangeColours[0].
    for (int k = 0; k < 3; ++k) {
        if (p.useRange[k] && p.rangeBounds[2 * k] <= value && value <= p.rangeBounds[2 * k + 1])
            return static_cast<std::int32_t>(p.rangeColours[k]);
    }
    return -1;
}

// -1 in either field means no colour of the cell's own.
struct CellColours {
    std::int32_t text = -1;
    std::int32_t back = -1;
};

// One outcome of the border rules: a width, or no border.
constexpr int kNone = -1000;

// Writes one page; made anew for each page, so m_shading and m_totals never carry over, while
// m_groups is the export's shared group state.
class RtfPageWriter {
public:
    RtfPageWriter(ExportDocument& doc, RTFGen& gen, int small, const RtfSettings& settings,
                  RowGroupState& groups)
        : m_doc(doc),
          m_props(doc.properties()),
          m_paper(doc.paper()),
          m_gen(gen),
          m_small(small),
          m_s(settings),
          m_groups(groups) {}

    // A negative page index is read as the first page. Only the first page of a file writes the
    // font, colour, style and info groups and, with RtfTOC, the contents followed by a page break;
    // later pages begin with a page break. The page's own content sits in one brace group.
    void write(int pageIndex, int first) {
        ZunaPage* page = m_doc.pageAt(pageIndex < 0 ? 0 : pageIndex);
        if (first) {
            writeRtfFontTable(m_doc, m_gen, 1, m_small);
            m_gen.writeColourTable();
            m_gen.writeStyleSheet();
            m_gen.writeInfo();
            if (m_s.RtfTOC) {
                writeRtfTable(m_gen, m_doc.rtfContents());
                m_gen.addLine(kPageBreak);
            }
        } else {
            m_gen.addLine(kPageBreak);
        }
        m_gen.addLine("{");
        ZunaTable& symbols = m_doc.symbolTable();
        // The style of the EmptyLine symbol; writeRow compares stub styles against it, so it must
        // be set before any row is written.
        m_emptyLine = symbols.numbered(symbols.intern("EmptyLine"));
        symbols.numbered(symbols.intern("MainTitle"));

        const std::vector<ZunaCellArray*> arrays = pageGrids(page);
        // The first grid's rectangle places the table and bounds the heading and footing search; a
        // page without grids uses an all-zero rectangle.
        ZunaRect area{};
        if (!arrays.empty()) area = arrays.front()->rect;
        m_tableX = area.left;
        m_tableY = area.top;

        writeBoxes(page, area);
        if (m_s.RtfLogos) writePictures(page);
        writeSpacing(area.top);
        // With TotalsOnly the page writes only column 0 and this totals column; written() checks
        // it for every cell.
        if (m_s.TotalsOnly) m_totals = findTotalsCell(arrays).column;
        for (ZunaCellArray* a : arrays)
            for (int r = 0; r < a->rows(); ++r) writeRow(*a, r);
        m_gen.flushLine();
        m_gen.addLine("}");
    }

private:
    // ---- heading and footing texts, pictures, spacing ----------------------

    void writeBoxes(ZunaPage* page, const ZunaRect& area) {
        // A text above the grid is a heading, never also a footing (above a
        // grid less than 2000 twips high it would be both).
        const PageTexts texts = pageTexts(page, area.top, area.bottom - 2000, true);
        // Headings are written before footings; each becomes its own shape.
        for (ZunaList* e : texts.headings) writeTextBox(*e);
        for (ZunaList* e : texts.footings) writeTextBox(*e);
    }

    // The element's rectangle widened by a tenth and measured from the
    // printable area.
    void beginBox(const ZunaList& e, int behind) {
        const ZunaRect& r = e.rect;
        const platform::Rect& pa = m_paper.printArea;
        // The right edge grows by a tenth of the width: left 1000, right 3000 gives widen 200 and
        // a shape to 3200, all less the printable area's left and top. Pictures pass behind as 1,
        // text boxes as 0.
        const int widen = static_cast<int>((r.right - r.left) * 0.1);
        m_gen.beginShape(r.left - pa.left, r.top - pa.top, r.right + widen - pa.left,
                         r.bottom - pa.top, behind);
    }

    void writeTextBox(ZunaList& e) {
        beginBox(e, 0);
        // Tabs show as blanks; character format is written only when there is text to carry it.
        std::string text = std::string(e.textOrEmpty()).substr(0, kMaxBoxText);
        std::replace(text.begin(), text.end(), '\t', ' ');
        if (!text.empty()) writeCharacterFormat(e, e.textColor(nullptr), e.backColor(nullptr));
        m_gen.appendEscaped(text);
        m_gen.endShape();
    }

    // Bold, italic, font, colour, highlight and underline of a box's text.
    void writeCharacterFormat(ZunaList& e, std::int32_t text, std::int32_t back) {
        if (e.isBold(nullptr)) m_gen.bold();
        if (e.isItalic(nullptr)) m_gen.italic();
        m_gen.setFont(styleNumber(e), e.pointSize(nullptr), m_small);
        // Index 0 means black or no colour, and writes nothing; for the highlight, white also
        // counts as none.
        if (int n = rtfColourIndex(text, 0)) m_gen.appendText(format("\\cf%d ", n));
        if (int n = rtfColourIndex(back, 1)) m_gen.appendText(format("\\highlight%d ", n));
        if (e.isUnderline(nullptr)) m_gen.underline();
    }

    void writePictures(ZunaPage* page) {
        if (!page) return;
        // The temporary folder is made before any picture is read.
        platform::makeTempFolder();
        for (ZunaList* e = page->items(); e; e = e->next()) {
            if (e->type != ZI_PICTURE) continue;
            const std::string path =
                platform::resolveStoredPath(e->textOrEmpty(), m_doc.documentPath());
            // Pictures whose stored path cannot be resolved against the document's path are
            // skipped without a shape.
            if (path.empty()) continue;
            beginBox(*e, 1);
            const std::size_t dot = path.rfind('.');
            const std::string ext = dot == std::string::npos
                                        ? std::string()
                                        : platform::toUpper1252(path.substr(dot + 1));
            // WMF and EMF pictures, and pictures that fail to load, leave an empty shape; others
            // are written as a DIB scaled to the element's rectangle.
            if (ext != "WMF" && ext != "EMF") {
                CDib dib;
                if (dib.load(path))
                    m_gen.writePicture(dib, e->rect.right - e->rect.left,
                                       e->rect.bottom - e->rect.top);
            }
            m_gen.endShape();
        }
    }

    // Empty paragraphs that bring the table below the heading boxes: as many
    // lines of 12-point Times New Roman as fill the gap, at least one, and
    // never more than a page holds.
    void writeSpacing(int tableTop) {
        const platform::FontMetrics& m = platform::textMeasurer().metrics(
            {"Times New Roman", platform::emInTwips(120), 400, false});
        // 276 twips is the fallback line height when measuring gives none.
        const long long height = m.lineHeight > 0 ? m.lineHeight : 276;
        const long long gap = static_cast<long long>(tableTop) - m_paper.printArea.top;
        // Rounds the gap up to whole lines: a gap of 1000 twips over lines of 276 gives 4
        // paragraphs; no gap still gives 1, and no more than a paper height plus one line.
        long long n = gap > 0 ? (gap + height - 1) / height : 0;
        const long long most = std::max(1LL, m_paper.height / height + 1);
        n = std::clamp(n, 1LL, most);
        for (long long i = 0; i < n; ++i) m_gen.addLine("\\par ");
    }

    // ---- rows -------------------------------------------------------------

    bool written(int c) const { return c == 0 || !m_s.TotalsOnly || c == m_totals; }

    // Cut to kMaxCellText bytes, as every row step reads it.
    static std::string cellText(ZunaCell& cell) {
        return std::string(cell.textOrEmpty()).substr(0, kMaxCellText);
    }

    // Shading and value-range colours of the cells of a row, left to right.
    std::vector<CellColours> rowColours(ZunaCellArray& a, int r) {
        const DocumentProperties& p = m_props;
        // The shading state moves one row on from the stub cell's row class and flags, once per
        // row, before any cell is read.
        ZunaCell* stub = a.cell(r, 0);
        const RowClass R = stub->rowClass();
        const bool continuation = m_shading.nextRow(R, stub->flags(), p.shadeFollowAbsolute != 0);
        const bool shaded = m_shading.on || continuation;
        std::vector<CellColours> out(a.columns());
        for (int c = 0; c < a.columns(); ++c) {
            ZunaCell* cell = a.cell(r, c);
            CellColours& k = out[c];
            k.text = cell->textColor(nullptr);
            k.back = cell->backColor(nullptr);
            // A cell's own background wins over shading; a stub cell with one switches shading off
            // for the rows that follow.
            const bool ownBack = k.back != -1;
            if (shaded && !ownBack && p.shadePercent) {
                const auto shade = static_cast<std::int32_t>(m_shading.colour(p));
                if (shade != -1) k.back = shade;
            }
            if (c == 0 && ownBack) m_shading.on = false;
            // Value ranges touch only body cells beyond the stub, and skip significance-coloured
            // cells, totals cells and base rows where the document says so.
            if (any(R & RC::BodyRow) && c > 0 && (!p.excludeSigs || !ownBack) && p.valueRangesOn &&
                !(p.excludeTotals && cell->hasRowClass(RowClass::TotalsColumn)) &&
                !(p.excludeBase && any(R & RC::BaseRow))) {
                const ZunaCell* source = nullptr;
                // The range is judged on the kind of number it is set for: an absolute row
                // followed by percentages takes the colour of the percentage cell below, a
                // percentage row takes it from the absolute cell above, and a row of the right
                // kind judges itself.
                if (any(R & RC::FollowedByPercent) && any(R & RC::NoPercentages) &&
                    !p.rangesApplyToAbsolutes) {
                    if (r + 1 < a.rows()) source = a.cell(r + 1, c);
                } else if (any(R & RC::PercentFollower) && !any(R & RC::NoPercentages) &&
                           p.rangesApplyToAbsolutes) {
                    if (r > 0) source = a.cell(r - 1, c);
                } else if ((p.rangesApplyToAbsolutes && any(R & RC::NoPercentages)) ||
                           (!p.rangesApplyToAbsolutes && !any(R & RC::NoPercentages))) {
                    source = cell;
                }
                const std::int32_t colour = source ? rangeColour(p, source->textOrEmpty()) : -1;
                // The range colour replaces the text colour or the background, whichever the
                // document names, and overrides shading.
                if (colour != -1) (p.colourForeground ? k.text : k.back) = colour;
            }
        }
        return out;
    }

    // The border code of the cell's grid format, or 0 for a cell outside a grid.
    static int frameStyle(const ZunaCell& cell) {
        const ZunaCellArray* a = cell.parentArray();
        return a ? a->format().border : 0;
    }

    // The width of one side of a cell by the three stages of the border
    // rules: the box tags' group lines, the frame style of the grid, the
    // side's own code. kNone when the side has no border.
    int sideWidth(const ZunaCellArray& a, const ZunaCell& cell, int r, int c, int side) const {
        const int W = frameStyle(cell);
        const ElementFlag F = cell.flags();
        const bool hasArray = cell.parentArray() != nullptr;
        const bool lastRow = r + 1 == a.rows();
        // A one-column grid's only column is never taken as the last column, so it gets no outer
        // right edge from the frame rules.
        const bool lastColumn = c > 0 && c + 1 == a.columns();
        const bool totalsColumn = m_s.TotalsOnly && c == m_totals;
        using S = BorderSpec;

        // 1. The box tags' group lines.
        if (c < 2 || hasArray) {
            GroupCell at;
            at.column = c;
            at.lastRow = lastRow;
            at.lastColumn = lastColumn || totalsColumn;
            at.closesGroups = totalsColumn;
            at.thickStubEdge = W == 0;
            at.thickFrame = W < 3;
            // A group line from the box tags decides the side at once; only with no group line do
            // the later stages run.
            switch (groupLine(m_groups, at, side)) {
                case GroupLine::Thin:
                    return 1;
                case GroupLine::Thick:
                    return 2;
                default:
                    break;
            }
        }

        // 2. Frame style of the grid.
        const bool outerRight = side == S::Right && (lastColumn || totalsColumn);
        // Style 0 frames the whole grid: outer left, top, right and, for grids of more than one
        // row, the bottom are thick.
        if (W == 0) {
            if ((side == S::Left && c == 0) || outerRight) return 2;
            if (side == S::Top && r == 0) return 2;
            if (side == S::Bottom && lastRow && r != 0) return 2;
        } else if (W == 1 || W == 2 || W == 3) {
            if (W != 3 || r == 0 || any(F & EF::Heading)) {
                if ((side == S::Left && c == 1) || outerRight) return 2;
                if (side == S::Top && r == 0 && c > 0) return 2;
                if (side == S::Bottom && lastRow && r != 0 && c > 0) return 2;
            }
        } else if (W == 4) {
            // Style 4 draws only sides whose own code is 2; any other side is thin with ShowBorder
            // and absent without it.
            if (S::side(cell.format().border, side) != 2) return m_s.ShowBorder ? 1 : kNone;
        }

        // 3. The side's own code.
        const bool strong = any(F & EF::Heading) || W < 3;
        switch (S::side(cell.format().border, side)) {
            // Code 0 gives implicit rules: left and top of non-heading grid cells in style 0, and
            // left only in style 1 past the stub; style 0 drops the top of second body rows and of
            // empty-line rows that are not the first body row. Frames are always thin.
            case 0: {
                bool rule = hasArray && (side == S::Left || side == S::Top) &&
                            !any(F & EF::Heading) && (W == 0 || (W == 1 && c != 0));
                if (rule && W == 1) rule = side == S::Left;
                if (rule && W == 0 && side == S::Top)
                    rule = !(any(F & EF::SecondBodyRow) ||
                             (any(F & EF::EmptyLineRow) && !any(F & EF::FirstBodyRow)));
                if (rule) return 1;
                if (cell.type == ZI_FRAME) return 1;
                return m_s.ShowBorder ? 1 : kNone;
            }
            case 1:
                // Code 1 draws for headings, the top of the first body row, or frame styles below
                // 3: thin outside a grid or after a rule (left excepted), thick otherwise.
                if (any(F & EF::Heading) || (side == S::Top && any(F & EF::FirstBodyRow)) || W < 3)
                    return !hasArray || (any(F & EF::AfterRule) && side != S::Left) ? 1 : 2;
                return kNone;
            case 2:
                return 1;
            case 3:
                return strong ? 2 : kNone;
            case 4:
                return strong ? 1 : kNone;
            case 5:
                return strong ? 1 : kNone;
            case 6:
            case 7:
                return strong ? 2 : kNone;
            case 8:
                return strong ? 3 : kNone;
            default:
                return kNone;
        }
    }

    // Sides go left, top, right, bottom. A split stub keeps no right border on its text part; a
    // side without border is left out, unless WordSP3, where it is written as width 0.
    void writeSides(const ZunaCellArray& a, const ZunaCell& cell, int r, int c, bool split) {
        using S = BorderSpec;
        for (int side : {S::Left, S::Top, S::Right, S::Bottom}) {
            int width = sideWidth(a, cell, r, c, side);
            if (width != kNone && split && side == S::Right) width = 0;
            if (width == kNone) {
                if (!m_s.WordSP3) continue;
                width = 0;
            }
            switch (side) {
                case S::Left:
                    m_gen.borderLeft(width);
                    break;
                case S::Top:
                    m_gen.borderTop(width);
                    break;
                case S::Right:
                    m_gen.borderRight(width);
                    break;
                default:
                    m_gen.borderBottom(width);
                    break;
            }
        }
    }

    // Besides the cell's own underline, the underline tag always underlines. For example a style 4
    // body cell past the stub on the last heading line, neither last of its heading level nor
    // after a rule, is underlined through the second case.
    bool underlined(ZunaCell& cell, int c) const {
        if (cell.isUnderline(nullptr)) return true;
        const int W = frameStyle(cell);
        const ElementFlag F = cell.flags();
        const bool hasArray = cell.parentArray() != nullptr;
        const bool blocked = (W != 4 && (W != 3 || any(F & EF::Heading)) && hasArray) ||
                             !any(F & (EF::LastOfHeadingLevel | EF::AfterRule));
        if (blocked)
            return any(F & EF::UnderlineTag) || (W == 4 && c != 0 && any(F & EF::LastHeadingLine));
        return any(F & EF::UnderlineTag) || any(F & EF::LastOfHeadingLevel) ||
               (m_props.fullUnderline && W == 4 && any(F & EF::LastHeadingLine));
    }

    // Two passes over the same cells: first every cell definition, then every cell's contents.
    // Both skip zero-width and unwritten columns, and a split stub makes two of each, so the
    // counts of definitions and contents agree.
    void writeRow(ZunaCellArray& a, int r) {
        const int columns = a.columns();
        if (columns == 0) return;
        m_gen.beginRow(m_tableX, m_tableY);
        const std::vector<CellColours> colours = rowColours(a, r);

        // Cell definitions.
        bool split = false;
        for (int c = 0; c < columns; ++c) {
            ZunaCell* cell = a.cell(r, c);
            if (c == 0) {
                // A split is marked by a \x01 in the stub text; the group state is updated from
                // the row's last cell before any side is worked out.
                split = cellText(*cell).find('\x01') != std::string::npos;
                m_groups.update(a.cell(r, columns - 1)->flags());
            }
            const int width = cell->rect.right - cell->rect.left;
            if (width == 0 || !written(c)) continue;
            const int colour = rtfColourIndex(colours[c].back, 1);
            m_gen.beginCellFormat(colour);
            writeSides(a, *cell, r, c, c == 0 && split);
            if (c == 0 && split) {
                // The stub is cut into two definitions: a stub from 0 to 2000 twips gives a text
                // cell ending at 1550, 1550 wide, and a box cell ending at 2000, 450 wide.
                m_gen.endCellFormat(cell->rect.right - kSplitWidth, width - kSplitWidth);
                m_gen.beginCellFormat(colour);
                if (m_s.WordSP3) {
                    m_gen.borderLeft(0);
                    m_gen.borderTop(0);
                    m_gen.borderRight(1);
                    m_gen.borderBottom(0);
                }
                m_gen.endCellFormat(cell->rect.right, kSplitWidth);
            } else {
                m_gen.endCellFormat(cell->rect.right, width);
            }
        }

        // Cell contents.
        bool centred = false;
        for (int c = 0; c < columns; ++c) {
            ZunaCell* cell = a.cell(r, c);
            const int width = cell->rect.right - cell->rect.left;
            if (width == 0) continue;
            // A stub with the EmptyLine style centres every later cell of the row.
            if (c == 0 && cell->style == m_emptyLine) centred = true;
            if (!written(c)) continue;
            const bool splitHere = c == 0 && split;
            m_gen.beginCell();
            m_gen.setFont(styleNumber(*cell), cell->pointSize(nullptr), m_small);

            std::string text = cellText(*cell);
            // The low 13 bits of the link flags give the count of leading blanks, from 0 to 8191.
            text.insert(0, static_cast<std::size_t>(cell->linkFlags() & 0x1FFF), ' ');
            // Only the first tab is removed.
            if (std::size_t tab = text.find('\t'); tab != std::string::npos) text.erase(tab, 1);
            std::string boxText;
            if (splitHere) {
                // The text splits at its first line break or, failing that, at its first \x01; the
                // rest goes to the box cell.
                std::size_t mark = text.find('\n');
                if (mark == std::string::npos) mark = text.find('\x01');
                boxText = text.substr(mark + 1);
                text.resize(mark);
            }
            // Line breaks and split marks in any other cell show as blanks.
            for (char& ch : text)
                if (ch == '\n' || ch == '\x01') ch = ' ';
            for (char& ch : boxText)
                if (ch == '\n' || ch == '\x01') ch = ' ';

            // Checks the text of every later column, including zero-width and unwritten ones.
            bool restEmpty = true;
            for (int k = c + 1; k < columns && restEmpty; ++k)
                restEmpty = !*a.cell(r, k)->textOrEmpty();

            bool extra = false;
            // Underline, bold, italic, alignment and colour are written only for a cell with text;
            // an empty cell gets its font and end only.
            if (!text.empty()) {
                if (underlined(*cell, c)) m_gen.underline();
                if (cell->isBold(nullptr)) m_gen.bold();
                if (cell->isItalic(nullptr)) m_gen.italic();
                if (centred) {
                    m_gen.alignCenter();
                } else if (c > 0) {
                    switch (cell->horzAlign(nullptr)) {
                        case JUSTIFY_CENTER:
                            m_gen.alignCenter();
                            break;
                        case JUSTIFY_RIGHT1:
                            m_gen.alignRight();
                            break;
                        case JUSTIFY_RIGHT:
                            if (m_s.RtfCenter) {
                                m_gen.alignCenter();
                            } else {
                                m_gen.alignRight();
                                // The right indent is cellMargin percent of the width less the
                                // width of the text from the first '%': width 1000, margin 10 and
                                // a tail 60 twips wide give 40; a wider tail gives no indent.
                                int indent = width * m_props.cellMargin / 100;
                                if (std::size_t pct = text.find('%'); pct != std::string::npos)
                                    indent -= platform::textMeasurer().textWidth(
                                        fontKeyOf(*cell), std::string_view(text).substr(pct));
                                if (indent > 0) m_gen.rightIndent(indent);
                            }
                            break;
                        default:
                            break;
                    }
                }
                if (int n = rtfColourIndex(colours[c].text, 0)) {
                    // The colour opens a group of its own, and endCell is told of it through
                    // extra.
                    m_gen.appendText(format("{\\cf%d ", n));
                    extra = true;
                }
                m_gen.appendEscaped(text);
            }
            m_gen.endCell(extra ? 1 : 0);

            if (splitHere) {
                m_gen.beginCell();
                // The box cell takes the cell's own colours, not shading or range colours, and is
                // right-aligned with a trailing blank.
                writeCharacterFormat(*cell, cell->textColor(nullptr), cell->backColor(nullptr));
                m_gen.alignRight();
                m_gen.appendEscaped(boxText + " ");
                m_gen.endCell(0);
            }

            // Once this cell has text and every later one is empty, the remaining definitions are
            // filled with 1-point empty cells and the row ends early.
            if (restEmpty && !text.empty()) {
                m_gen.flushLine();
                // The remaining cells as empty 1-point cells, one for each
                // cell definition of the row.
                for (int k = c + 1; k < columns; ++k) {
                    ZunaCell* later = a.cell(r, k);
                    if (later->rect.right == later->rect.left || !written(k)) continue;
                    m_gen.appendText(kEmptyCell);
                }
                m_gen.flushLine();
                break;
            }
        }
        m_gen.endRow();
    }

    ExportDocument& m_doc;
    const DocumentProperties& m_props;
    const ExportPaper m_paper;
    RTFGen& m_gen;
    int m_small;
    const RtfSettings& m_s;
    RowGroupState& m_groups;
    ZunaSymbol* m_emptyLine = nullptr;
    int m_tableX = 0;
    int m_tableY = 0;
    // -1 while TotalsOnly is off; then written() never needs it.
    int m_totals = -1;
    RowShading m_shading;
};

}  // namespace

// -1 and 0 both give 0, so black never gets a colour number. The red byte is the lowest; white is
// none when whiteIsNone. Failing an exact match the snapped channels are looked up, and the list
// holds every combination of 0, 128 and 255: 0x0000C8 has red 200, snaps to (255, 0, 0) and gives
// 6.
int rtfColourIndex(std::int32_t colour, int whiteIsNone) {
    if (colour == -1 || colour == 0) return 0;
    const std::uint32_t v = static_cast<std::uint32_t>(colour) & 0xFFFFFF;
    if (v == 0xFFFFFF && whiteIsNone) return 0;
    const int red = v & 0xFF, green = (v >> 8) & 0xFF, blue = (v >> 16) & 0xFF;
    if (int n = lookUpColour(red, green, blue)) return n;
    return lookUpColour(snapLevel(red), snapLevel(green), snapLevel(blue));
}

Panose rtfPanose(const std::string& face) {
    // WingDings gets a fixed PANOSE with family 5; other faces take the PANOSE measured at 10
    // points.
    if (platform::equalsNoCase(face, "WingDings")) return Panose{5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const platform::FontMetrics& m =
        platform::textMeasurer().metrics({face, platform::emInTwips(100), 400, false});
    Panose out{};
    std::copy(m.panose.begin(), m.panose.end(), out.begin());
    return out;
}

void writeRtfFontTable(ExportDocument& doc, RTFGen& gen, int withStyles, int) {
    gen.beginFontTable();
    if (withStyles) {
        // Each style symbol with a format adds its face under the style's own number, the number
        // cells and boxes select with setFont.
        doc.symbolTable().forEach([&](BaseSymbol* s) {
            auto* symbol = static_cast<ZunaSymbol*>(s);
            if (symbol->type != SY_STYLE_ID || !symbol->format) return;
            const std::string face = symbol->format->font.faceName();
            gen.addFont(symbol->number, face, rtfPanose(face));
        });
    }
    std::string contents = doc.properties().contentsFont.faceName();
    // The contents font falls back to Arial when the document names no face.
    if (contents.empty()) contents = "Arial";
    gen.addFont(kContentsFont, contents, rtfPanose(contents));
    gen.addFont(kSymbolFont, "WingDings", rtfPanose("WingDings"));
    gen.closeGroup();
}

void writeRtfPage(ExportDocument& doc, RTFGen& gen, int pageIndex, int first, int small,
                  const RtfSettings& settings, RowGroupState& groups) {
    // A fresh writer for each page, so per-page state starts over while the group state passes
    // through.
    RtfPageWriter(doc, gen, small, settings, groups).write(pageIndex, first);
}

namespace {

// The folder of a path, in the document's code page for the info group.
std::string authorOf(FileName& path) {
    // The document's folder, converted to Windows-1252, fills the author argument of the info
    // group.
    return platform::utf8ToCp1252(path.directory());
}

// The file is written as its pages are made, whole or not at all: a
// document of thousands of pages makes an RTF file of gigabytes. With
// files, it is held in that set until the set is placed.
bool openAndWrite(ExportDocument& doc, const std::string& path, const ExportPageList& pages,
                  int from, int to, int small, const RtfSettings& settings, RowGroupState& groups,
                  platform::OutputFileSet* files = nullptr) {
    FileName name(path.c_str());
    RTFGen gen;
    const ExportPaper paper = doc.paper();
    const platform::Rect& pa = paper.printArea;
    gen.open(path, authorOf(name), "", paper.width, paper.height, pa.left, pa.top, pa.right,
             pa.bottom);
    platform::OutputFile file(gen.path());
    std::string reason;
    if (files ? file.open(*files) : file.open()) {
        // The page list is one-based; the first page of the range writes the headers. Each page's
        // text is taken and written at once, and writing stops when the file fails.
        for (int i = from; i < to && file.ok(); ++i) {
            writeRtfPage(doc, gen, pages.number(i) - 1, i == from, small, settings, groups);
            file.write(gen.takeText());
        }
        file.write(gen.closeToText());
        // A single file commits at once; a file of a set is only held until the set is placed.
        if (!files && file.commit()) return true;
        if (files) {
            if (files->hold(file)) return true;
            reason = files->reason();
        }
    }
    gen.closeToText();
    // The set's reason is reported when holding failed, otherwise the file's own.
    tellWriteFailure(gen.path(), reason.empty() ? file.reason() : reason);
    return false;
}

// Asks whether to shrink the fonts when the grids of the pages reach over
// more than 77 % of the printable height.
int askShrink(ExportDocument& doc, const ExportPageList& pages) {
    // Top and bottom of all grids on all pages; with no grid at all, bottom less top is negative
    // and nothing is asked.
    int top = 99999, bottom = 0;
    for (int i = 0; i < pages.argc(); ++i) {
        ZunaPage* page = doc.pageAt(std::max(0, pages.number(i) - 1));
        if (!page) continue;
        for (ZunaList* e = page->items(); e; e = e->next()) {
            if (e->type != ZI_CELL_ARRAY) continue;
            top = std::min(top, e->rect.top);
            bottom = std::max(bottom, e->rect.bottom);
        }
    }
    const platform::Rect printArea = doc.paper().printArea;
    // 77 % of the printable height: a height of 15000 twips leaves 11550, so grids spanning 12000
    // twips lead to the question, whose default answer is No.
    const long long room = (static_cast<long long>(printArea.bottom) - printArea.top) * 77 / 100;
    if (room >= static_cast<long long>(bottom) - top) return 0;
    const platform::UserText question =
        pages.argc() == 1
            ? platform::UserText("The page may be too big in RTF. Do you want to shrink the fonts?")
            : platform::UserText(
                  "One or more pages may be too big in RTF. Do you want to shrink the fonts?");
    return platform::host().askYesNo(question, platform::IDNO) == platform::IDYES ? 1 : 0;
}

}  // namespace

ExportResult exportRtf(ExportDocument& doc, const ExportPageList& pages, const char* fileName,
                       int flag, const ExportOptions& options) {
    // Read once, so every page and file of one export uses the same settings.
    const RtfSettings settings = RtfSettings::current();
    RowGroupState groups;  // afresh for every export
    ArgcArgv names;
    makeExportFileNames(doc, fileName, "rtf", pages, names);
    // The answer is asked before anything is written and passed as small to every page.
    const int small = askShrink(doc, pages);

    FileName out = exportOutput(doc, fileName);
    // One page written alone goes to the target named for the first page, with pages 0 to 1.
    if (options.writesAlone(pages)) {
        platform::makeTempFolder();
        const FileName target = lonePageTarget(names.argv(0), out);
        if (!openAndWrite(doc, target.path, pages, 0, 1, small, settings, groups))
            return ExportResult{false, target.path};
        return ExportResult{true, target.path};
    }

    out.setExtension("rtf");
    // With no pages there is nothing to write and the export succeeds with an empty path.
    if (pages.argc() == 0) return ExportResult{true, {}};
    if (flag) {
        // The folder that holds the page files is what a viewer opens.
        // The page files go under their names together, or none does.
        const std::string folder = out.directory();
        platform::OutputFileSet files;
        // Each page gets its own file with headers of its own; the group state still runs on from
        // file to file.
        for (int i = 0; i < pages.argc(); ++i)
            if (!openAndWrite(doc, names.argv(i), pages, i, i + 1, small, settings, groups, &files))
                return ExportResult{false, folder};
        return ExportResult{placePageFiles(files), folder};
    }
    // All pages in one file, headers written only before the first.
    if (!openAndWrite(doc, out.path, pages, 0, pages.argc(), small, settings, groups))
        return ExportResult{false, out.path};
    return ExportResult{true, out.path};
}
