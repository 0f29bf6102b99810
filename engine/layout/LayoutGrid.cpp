// Building the page in real mode: geometry, stretching, the table grid with
// its heading and body cells, and the passes over the finished grid.

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/layout/LayoutText.h"
#include "engine/layout/PageLayout.h"
#include "engine/model/CellFormat.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/ParserStyleIds.h"

namespace {

// In twips, the table's offsets from the left and top of the printable area.
constexpr int TableLeftOffset = 220;
constexpr int TableTopOffset = 120;
// In twips, kept out of the room that stretched rows share.
constexpr int StretchReserve = 240;

// Both null and "" count as empty, so cells get no text for either.
bool nonEmpty(const char* s) {
    return s && *s;
}

// Replaces the code of one border side, keeping the other sides.
void setSide(ZunaList* e, int side, std::uint32_t code) {
    e->editFormat().border = BorderSpec::withSide(e->format().border, side, code);
}
std::uint32_t side(const ZunaList* e, int s) {
    return BorderSpec::side(e->format().border, s);
}

// Compared without case; an element without a style never matches.
bool styleNamed(const ZunaList* e, const char* name) {
    return e->style && strcasecmp(e->style->name, name) == 0;
}

}  // namespace

// Builds the real page in a fixed order. The geometry goes to doc first. stretchTable runs before
// the table's right and bottom edges are taken, since it changes stubW, dataW and tableH. The grid
// is made before titles and footers. finishGrids comes last because it walks the page's items.
ZunaPage* PageLayout::build() {
    textState.startPage();
    doc.pageWidth = pageW;
    doc.pageHeight = pageH;
    doc.printArea = printRect;
    // With the logo border on, the reported printable area reaches further down by that border.
    if (doc.props.logoBorderOn) doc.printArea.bottom += doc.props.logoBorder;

    platform::Rect tableRect;
    tableRect.left = printRect.left + TableLeftOffset;
    tableRect.top = printRect.top + fit.titleH + TableTopOffset;
    if (doc.props.stretch) stretchTable();
    tableRect.right = tableRect.left + fit.stubW + fit.dataW;
    tableRect.bottom = tableRect.top + fit.tableH;

    ZunaPage* zp = ZunaPage::create(pagePool, {0, 0, pageW, pageH}, page.baserow, page.wtbaserow,
                                    page.unwbaserow);
    // Returns null when the page pool gives no page.
    if (!zp) return nullptr;
    zp->shrinkStopped = fit.stopShrink ? 1 : 0;

    if (fit.hasColumns()) {
        // Only the low four bits of renderBorder replace the page's and the grid's low border
        // nibble; their other bits stay.
        const std::uint16_t nibble = static_cast<std::uint16_t>(doc.props.renderBorder & 0xF);
        zp->editFormat().border =
            static_cast<std::uint16_t>((zp->format().border & ~0xFu) | nibble);
        // A table page makes its first split title a main title, even when
        // the table has no rows to put into a grid.
        textState.setPending(1);
        if (page.ngroups > 0) {
            ZunaCellArray* grid = buildGrid(tableRect);
            grid->editFormat().border =
                static_cast<std::uint16_t>((grid->format().border & ~0xFu) | nibble);
            zp->setItems(grid);
        }
    }
    placeTitles(zp);
    placeFooters(zp);
    finishGrids(zp);
    return zp;
}

void PageLayout::stretchTable() {
    // Vertical: the rows from the first stretched one on share what the page
    // has left below the titles and above the footers.
    const int reserve = fit.availH - fit.titleH - fit.footerH - StretchReserve;
    const int rows = static_cast<int>(rowHeight.size());
    // With noCaptionStretch, heading rows up to headlast keep their height.
    const int first = doc.props.noCaptionStretch ? std::clamp(page.headlast, 0, rows) : 0;
    double r = 0;
    for (int i = first; i < rows; ++i) r += rowHeight[i];
    // The room is the reserve less the rows that are not stretched. For example, availH 10000,
    // titles 1000 and footers 500 give a reserve of 8260. With tableH 5000 and 4000 in stretched
    // rows, the room is 7260 and the factor 1.815.
    const double room = reserve - truncToInt(fit.tableH - r);
    // Rows adding up to nothing, or no room at all, leave the heights alone.
    if (r > 0 && room > 0) {
        const double factor = room / r;
        double oldTotal = 0;
        long long newTotal = 0;
        for (int i = first; i < rows; ++i) {
            oldTotal += rowHeight[i];
            int h = truncToInt(rowHeight[i] * factor);
            newTotal += h;
            // Keep the truncated heights from drifting away from the exact sum.
            double target = std::trunc(oldTotal) * factor;
            if (newTotal - target > 0.5) {
                --h;
                --newTotal;
            } else if (target - newTotal > 0.5) {
                ++h;
                ++newTotal;
            }
            rowHeight[i] = h;
        }
        fit.tableH = reserve;
    }

    // Horizontal: the data columns take the width the stub leaves.
    if (!doc.props.noHorizontalStretch && fit.hasColumns()) {
        const double span = page.colstart[fit.ncols] - page.colstart[1];
        const double data = fit.colScale * fit.twipsPerChar * span;
        // For example, stubW 1200, data 4800 and availW 7000 scale colScale by 5800 / 4800 and
        // give dataW 5800.
        if (data > 0 && fit.stubW < fit.availW - truncToInt(data)) {
            fit.colScale *= (fit.availW - fit.stubW) / data;
            fit.dataW = fit.availW - fit.stubW;
        }
    }
}

ZunaCellArray* PageLayout::buildGrid(const platform::Rect& tableRect) {
    const int rows = page.ngroups;
    const int cols = fit.ncols;
    ZunaCellArray* grid =
        ZunaCellArray::create(arrayPool, tableRect, rows, cols, nullptr, cellPool, strings);

    // Column positions and row edges, the same for every row.
    std::vector<int> lefts(cols), rights(cols);
    const auto& cs = page.colstart;
    // The stub spans 0 to stubW. Data columns sit after it, scaled from their character offsets
    // past cs[1]. For example, 100 twips per character with starts 12, 20 and 30 give column 1
    // from 1200 to 2000 and column 2 from 2000 to 3000.
    for (int c = 0; c < cols; ++c) {
        if (c == 0) {
            lefts[c] = 0;
            rights[c] = fit.stubW;
        } else {
            const double k = fit.colScale * fit.twipsPerChar;
            lefts[c] = truncToInt(k * (cs[c] - cs[1]) + fit.stubW);
            rights[c] = truncToInt(k * (cs[c + 1] - cs[1]) + fit.stubW);
        }
    }
    int top = 0;
    for (int r = 0; r < rows; ++r) {
        // Rows are stacked from 0 inside the grid, each top the previous bottom; rowHeight must
        // hold at least ngroups entries.
        const int bottom = top + truncToInt(rowHeight[r]);
        // A cell's edges are its own rectangle (cells have no children to
        // move), set straight for each of the page's thousands of cells.
        for (int c = 0; c < cols; ++c)
            grid->cell(r, c)->rect = platform::Rect{lefts[c], top, rights[c], bottom};
        top = bottom;
    }

    // Headings fill the top rows first; fillBody starts at headingRows.
    fillHeadings(grid);
    fillBody(grid);
    return grid;
}

ZunaSymbol* PageLayout::cellStyle(int id) {
    // Ids 0 to 63 are looked up once and cached; any other id is looked up on every call.
    if (id < 0 || id >= 64) return layoutStyle(doc.symbolTable, id);
    ZunaSymbol*& sy = styleCache[id];
    if (!sy) sy = layoutStyle(doc.symbolTable, id);
    return sy;
}

int PageLayout::cellStyleSize(int id, const ZunaSymbol* sy) {
    if (id < 0 || id >= 64) return scaledStyleSize(sy, fit.scale);
    int& size = sizeCache[id];
    // A cached 0 means not yet computed, so a style whose scaled size is 0 is computed again on
    // each call.
    if (size == 0) size = scaledStyleSize(sy, fit.scale);
    return size;
}

void PageLayout::fillCell(ZunaCell* cell, const ItemHeader& item, int styleId) {
    if (nonEmpty(item.text)) cell->setText(item.text, strings);
    ZunaSymbol* sy = cellStyle(styleId);
    cell->style = sy;
    cell->editFormat().copyFrom(*sy->format, 0);
    cell->editFormat().font.size = -cellStyleSize(styleId, sy);
    cell->editFormat().justification = item.kind;
    const CellFont& sf = sy->format->font;
    CellFont& f = cell->editFormat().font;
    // Underline and italic are on when either the style or the item asks. The weight nibble is 7
    // when the style's is at least 7 or the item is bold, else 4.
    f.setFlag(CellFont::Underline, sf.isUnderline() || item.lineword != 0);
    f.setWeightNibble(sf.weightNibble() >= 7 || item.bold ? 7 : 4);
    f.setFlag(CellFont::Italic, sf.isItalic() || item.italic);
}

void PageLayout::fillHeadings(ZunaCellArray* grid) {
    const int rows = grid->rows();
    const int cols = grid->columns();
    // The last text line of the last level that has text.
    int lastLevel = static_cast<int>(page.headrows.size()) - 1;
    // Only one level is stepped back, so a trailing level without texts moves the last line to the
    // level before it.
    if (lastLevel >= 0 && page.headrows[lastLevel].texts.argc() == 0) --lastLevel;

    int row = 0;
    for (int l = 0; l < static_cast<int>(page.headrows.size()); ++l) {
        const HeadRow& level = page.headrows[l];
        const ItemHeadHeader* g = level.groups;
        const int ntexts = level.texts.argc();
        // Row s of a level takes its items from the s-th group of the level's chain. Rows past the
        // grid are skipped, but row still advances by the level's text count.
        for (int s = 0; s < ntexts; ++s) {
            const ItemHeader* items = g ? g->items : nullptr;
            g = g ? g->next : nullptr;
            const int r = row + s;
            if (r >= rows) continue;
            const bool lastLine = l == lastLevel && s == ntexts - 1;
            for (const ItemHeader* it = items; it; it = it->next) {
                const int c = it->col;
                if (c < 0 || c >= cols) continue;
                ZunaCell* cell = grid->cell(r, c);
                int styleId = it->style;
                // A total caption on a page without a totals column takes the bottom caption
                // style.
                if (styleId == tabstyle::TotalCaption && page.totalcol < 0)
                    styleId = tabstyle::BottomCaption;
                fillCell(cell, *it, styleId);

                // Spanning headings: a cell after a kind-4 cell starts where
                // that one ends; a kind-4 cell collapses into the next.
                if (c > 0) {
                    ZunaCell* left = grid->cell(r, c - 1);
                    // Justification holds the item's kind. A kind-4 cell to the left, if already
                    // collapsed, has its right edge at its left, so this cell extends over it and
                    // takes its left border code.
                    if (left->format().justification == 4) {
                        cell->setLeft(left->rect.right, 0);
                        if (std::uint32_t code = side(left, BorderSpec::Left))
                            setSide(cell, BorderSpec::Left, code);
                    }
                }
                if (it->kind == 4 && c < cols - 1) cell->setRight(cell->rect.left, 0);

                if (it->flags & IF_LastText) cell->addFlags(ElementFlag::LastOfHeadingLevel);
                if (s == 0 && (it->flags & IF_FirstText)) {
                    setSide(cell, BorderSpec::Top, 1);
                } else if (r > 0) {
                    ZunaCell* above = grid->cell(r - 1, c);
                    if (above->hasText() && above->style != cell->style &&
                        !(styleNamed(cell, "TotalCaption") && styleNamed(above, "BottomCaption")))
                        setSide(cell, BorderSpec::Top, 1);
                }
                if (c == 1 || (c > 1 && (it->flags & IF_LeftBoundary)))
                    setSide(cell, BorderSpec::Left, 1);
                // This comes after the boundary check, so a no-boundary item replaces the left
                // rule with code 4.
                if (c > 0 && (it->flags & IF_NoBoundary)) setSide(cell, BorderSpec::Left, 4);
                if (c == cols - 1) setSide(cell, BorderSpec::Right, 1);

                if (lastLine && c != 0) cell->addFlags(ElementFlag::LastHeadingLine);
                if (c == 0) cell->addFlags(ElementFlag::Stub);
                cell->addFlags(ElementFlag::Heading);
            }
        }
        row += ntexts;
    }
}

void PageLayout::fillBody(ZunaCellArray* grid) {
    const int rows = grid->rows();
    const int cols = grid->columns();
    ZunaCell* prevStub = nullptr;
    const ItemHeadHeader* prev = nullptr;
    int bodyIndex = 0;
    for (const ItemHeadHeader* g = page.groups; g && headingRows + bodyIndex < rows;
         prev = g, g = g->next, ++bodyIndex) {
        const int r = headingRows + bodyIndex;
        const ItemHeader* first = g->items;
        auto longLeftItem = [](const ItemHeadHeader* h) {
            return h && h->items && (h->items->flags & IF_LongLeft);
        };
        const bool emptyRow = first && first->style == tabstyle::EmptyLine;
        const bool longLeft =
            first && ((first->flags & IF_LongLeft) ||
                      (emptyRow && (longLeftItem(prev) || longLeftItem(g->next))));
        for (const ItemHeader* it = first; it; it = it->next) {
            const int c = it->col;
            if (c < 0 || c >= cols) continue;
            ZunaCell* cell = grid->cell(r, c);
            if (it->nmarks()) cell->setMarks(it->nmarks(), it->marks.data());
            fillCell(cell, *it, it->style);
            // Only the low 14 bits of the indent are kept.
            cell->indentWord = it->indent & 0x3FFF;

            const std::uint32_t f = it->flags;
            if ((f & IF_AfterRule) && (f & IF_FirstText)) {
                setSide(cell, BorderSpec::Top, 1);
                setSide(cell, BorderSpec::Bottom, 1);
            }
            if (c == 1 || (c > 1 && (f & IF_LeftBoundary))) setSide(cell, BorderSpec::Left, 1);
            if (c == cols - 1) setSide(cell, BorderSpec::Right, 1);
            // The last grid row gets a bottom rule, and the first body row a top rule, in every
            // data column.
            if (r == rows - 1 && c != 0) setSide(cell, BorderSpec::Bottom, 1);
            if (f & IF_LineTag) setSide(cell, BorderSpec::Top, 2);
            if (bodyIndex == 0 && c != 0) setSide(cell, BorderSpec::Top, 1);

            if (f & IF_AfterRule) cell->addFlags(ElementFlag::AfterRule);
            if (f & IF_UnderlineTag) cell->addFlags(ElementFlag::UnderlineTag);
            // The item's box tags carry the same bits as the cell's.
            cell->addFlags(elementFlagsFrom(f & (IF_BoxStub | IF_BoxEvery | IF_BoxFigures)));
            if (c == 0) cell->addFlags(ElementFlag::Stub | ElementFlag::LastHeadingLine);
            if (bodyIndex == 0) cell->addFlags(ElementFlag::FirstBodyRow);
            if (bodyIndex == 1) cell->addFlags(ElementFlag::SecondBodyRow);
            if (longLeft) cell->addFlags(ElementFlag::LongLeftRow);
            if (emptyRow) cell->addFlags(ElementFlag::EmptyLineRow);

            const bool framed = c < static_cast<int>(page.colframe.size()) && page.colframe[c];
            // The fill colour goes to framed items, and to empty rows in framed columns unless the
            // row is long-left.
            if ((f & IF_FrameTag) || (emptyRow && framed && !longLeft))
                cell->editFormat().backColour.setRgb(doc.props.fillColour);
        }
        if (first && first->col == 0 && (first->flags & IF_LongLeft))
            longLeftHeading(grid, r, *first);
        classifyRow(grid, r, prevStub);
    }
}

void PageLayout::longLeftHeading(ZunaCellArray* grid, int r, const ItemHeader& stub) {
    const int cols = grid->columns();
    if (cols < 2) return;
    int h = 0, w = 0, digit = 0;
    // The stub text's width is measured at the fit's scale, and the indent adds (indent & 0xFFF)
    // digit widths.
    measureTextById(stub.text ? stub.text : "", &h, &w, layoutMeasureId(stub.style), fit.scale,
                    nullptr, &digit);
    if (stub.indent > 0) w += (stub.indent & 0xFFF) * digit;
    ZunaCell* stubCell = grid->cell(r, 0);
    // Text that fits the stub changes nothing.
    if (w <= stubCell->rect.right) return;
    int last = cols - 1;
    // The span ends at the first data column whose right edge passes the text, or at the last
    // column. For example, a stub right of 1200, text of 2500 and column rights 2000 and 3000 end
    // the span at column 2.
    for (int c = 1; c < cols; ++c) {
        if (grid->cell(r, c)->rect.right > w) {
            last = c;
            break;
        }
    }
    // Columns 1 to last lose their left and right rules so that the stub text runs across them.
    for (int c = last; c >= 1; --c) {
        ZunaCell* cell = grid->cell(r, c);
        setSide(cell, BorderSpec::Left, 0);
        setSide(cell, BorderSpec::Right, 0);
        cell->addFlags(c == last ? ElementFlag::LongLeftEnd
                                 : ElementFlag::LongLeftEnd | ElementFlag::LongLeftSpan);
    }
    stubCell->addFlags(ElementFlag::LongLeftStub | ElementFlag::LongLeftSpan);
}

void PageLayout::classifyRow(ZunaCellArray* grid, int r, ZunaCell*& prevStub) {
    const int cols = grid->columns();
    bool hasData = false, noPercent = true, percentRow = true;
    for (int c = 1; c < cols; ++c) {
        ZunaCell* cell = grid->cell(r, c);
        const char* t = cell->textOrEmpty();
        // A row is a percent row when each non-empty data text holds '%' or starts with '-'. A row
        // with no data texts keeps both NoPercentages and PercentRow.
        if (*t) {
            hasData = true;
            if (std::strchr(t, '%'))
                noPercent = false;
            else if (t[0] != '-')
                percentRow = false;
        }
        if (c == page.totalcol) cell->addRowClass(RowClass::TotalsColumn);
    }
    ZunaCell* stub = grid->cell(r, 0);
    stub->addRowClass(RowClass::BodyRow);
    if (noPercent) stub->addRowClass(RowClass::NoPercentages);
    if (percentRow) {
        stub->addRowClass(RowClass::PercentRow);
        // prevStub is the previous body row's stub, so the pair is marked only for consecutive
        // body rows.
        if (prevStub && prevStub->hasRowClass(RowClass::NoPercentages)) {
            prevStub->addRowClass(RowClass::FollowedByPercent);
            stub->addRowClass(RowClass::PercentFollower);
        }
    }
    if (hasData) stub->addRowClass(RowClass::SomeData);
    // The grid row is compared with the page's three base row indices.
    if (r == page.baserow || r == page.wtbaserow || r == page.unwbaserow)
        stub->addRowClass(RowClass::BaseRow);
    prevStub = stub;
}

void PageLayout::finishGrids(ZunaPage* zp) {
    static const char* const plain[] = {"SigPercent", "BasePercent", "Percent",     "SigNormal",
                                        "BaseNormal", "Normal",      "TotalNormal", "TotalPercent"};
    // Whether the style is one of the plain names with a U after it; asked
    // of every cell, so it builds no strings.
    auto underlinedStyle = [](const ZunaList* e) {
        // The name must end in U and be one of the plain names with that U added.
        if (!e->style) return false;
        const std::string_view s = e->style->name;
        if (s.size() < 2 || s.back() != 'U') return false;
        for (const char* name : plain)
            if (s.substr(0, s.size() - 1) == name) return true;
        return false;
    };
    for (ZunaList* e = zp->items(); e; e = e->next()) {
        if (e->type != ZI_CELL_ARRAY) continue;
        auto* grid = static_cast<ZunaCellArray*>(e);
        for (int r = 0; r < grid->rows(); ++r) {
            ZunaCell* stub = grid->columns() > 0 ? grid->cell(r, 0) : nullptr;
            if (stub && stub->hasRowClass(RowClass::BodyRow) && stub->hasText())
                stub->addRowClass(RowClass::StubText);
        }
        // U styles run down a column into the percentage rows below a count.
        for (int r = 1; r < grid->rows(); ++r) {
            if (grid->columns() == 0 || !grid->cell(r, 0)->hasRowClass(RowClass::PercentFollower))
                continue;
            for (int c = 0; c < grid->columns(); ++c) {
                ZunaCell* cell = grid->cell(r, c);
                if (!cell->style || !underlinedStyle(grid->cell(r - 1, c))) continue;
                for (const char* name : plain) {
                    if (std::strcmp(cell->style->name, name) != 0) continue;
                    ZunaSymbol* u = doc.symbolTable.findStyle((std::string(name) + "U").c_str());
                    // A U style missing from the table leaves the cell unchanged.
                    if (!u) break;
                    const PackedColour text = cell->format().textColour;
                    const PackedColour back = cell->format().backColour;
                    cell->style = u;
                    CellFormat& format = cell->editFormat();
                    format.copyFrom(*u->format, 1);
                    format.textColour = text;
                    format.backColour = back;
                    break;
                }
            }
        }
    }
}
