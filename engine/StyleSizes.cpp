/*
 * Scales the font size and the space after of every style format by the document's zoom, and
 * restores them from their unscaled copies. It also re-applies a style symbol's format to the
 * elements of one page or of all pages that refer to it, builds the sorted list of style names,
 * and compares two formats field by field. Scaling works on the current sizes, so two calls
 * without a resetStyleSizes in between compound the zoom. Applying a style notifies the document's
 * observers only when some element actually used it.
 */
#include "engine/StyleSizes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"

namespace {

// Visits the styles of a table in the order its writers use: buckets in
// index order, each chain from its head.
template <class F>
void forEachStyle(ZunaTable* table, F&& visit) {
    // A document without a symbol table visits nothing.
    if (!table) return;
    table->forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID && s->format) visit(*s);
    });
}

// A scaled size in the range of the integer field it goes into: computed in
// double and clamped there, so no zoom can make the conversion overflow.
template <class Int>
Int clampedTo(double value) {
    constexpr double lowest = std::numeric_limits<Int>::min();
    constexpr double highest = std::numeric_limits<Int>::max();
    // A NaN fails this comparison, so it is clamped to the minimum.
    if (!(value >= lowest)) return std::numeric_limits<Int>::min();  // also nan
    if (value > highest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace

// Example: size -120 at zoom 0.5 gives 0.5 + 60 = 60.5, truncated to 60, stored as -60. At zoom
// 0.05 the result 6.5 becomes 6, which is raised to 10.
void scaleFormatSizes(CellFormat& f, double zoom) {
    // The size is stored negated; the scaled height is at least 10.
    const auto n = std::max<std::int32_t>(
        10, clampedTo<std::int32_t>(0.5 + -static_cast<double>(f.font.size) * zoom));
    f.font.size = -n;
    // Example: a space after of 7 at zoom 1.5 gives 11.0, stored as 11.
    f.pointsAfter = clampedTo<std::int16_t>(f.pointsAfter * zoom + 0.5);
}

void CTabvane32Doc::scaleStyleSizes() {
    const double z = zoom;
    forEachStyle(symbolTable.get(), [z](ZunaSymbol& s) { scaleFormatSizes(*s.format, z); });
}

void CTabvane32Doc::resetStyleSizes() {
    forEachStyle(symbolTable.get(), [](ZunaSymbol& s) {
        // Restores both sizes however many times they were scaled.
        s.format->font.size = s.format->font.unscaledSize;
        s.format->pointsAfter = s.format->unscaledPointsAfter;
    });
}

// Matches elements by the identity of the style pointer. For a cell array, only its cells are
// checked, not the array element itself. An element counts as used even when the style has no
// format to copy.
int CTabvane32Doc::applyStyleOnPage(ZunaPage* page, BaseSymbol* style) {
    if (!page || !style) return 0;
    const CellFormat* format = static_cast<ZunaSymbol*>(style)->format;
    int used = 0;
    auto apply = [&](ZunaList& e) {
        if (e.style != style) return;
        used = 1;
        if (format) e.editFormat().copyFrom(*format, 0);
    };
    for (ZunaList* e = page->items(); e; e = e->next()) {
        if (e->type == ZI_CELL_ARRAY) {
            auto* grid = static_cast<ZunaCellArray*>(e);
            for (std::int32_t r = 0; r < grid->rows(); ++r)
                for (std::int32_t c = 0; c < grid->columns(); ++c) apply(*grid->cell(r, c));
        } else {
            apply(*e);
        }
    }
    // The cells given the style's format alike share it again, as after loading.
    if (used && symbolTable) page->shareFormats(*symbolTable);
    return used;
}

int CTabvane32Doc::applyStyleToPage(int pageIndex, BaseSymbol* style) {
    // An empty document returns 0 and sends no notification.
    if (pageCount == 0 || !pageList) return 0;
    const int used = applyStyleOnPage(pageAt(pageIndex), style);
    if (used) observers.notify(DocumentChange::Page, pageIndex);
    return used;
}

int CTabvane32Doc::applyStyleToAllPages(BaseSymbol* style) {
    int any = 0;
    for (ZunaList* p = pageList; p; p = p->next()) {
        // The visit object lives only while this one page is edited.
        PageVisit visit(static_cast<ZunaPage*>(p), PageVisit::Kind::Edits);
        if (applyStyleOnPage(static_cast<ZunaPage*>(p), style)) any = 1;
    }
    // A single Styles notification covers every page, rather than one per page.
    if (any) observers.notify(DocumentChange::Styles);
    return any;
}

ArgcArgv* CTabvane32Doc::styleNames() {
    // The same list object is reused across calls, so the pointer returned stays the same, but the
    // next call replaces its contents.
    if (!styleNameList)
        styleNameList = std::make_unique<ArgcArgv>();
    else
        styleNameList->clear();
    forEachStyle(symbolTable.get(),
                 [this](ZunaSymbol& s) { styleNameList->add(s.name ? s.name : ""); });
    styleNameList->sort(0);
    return styleNameList.get();
}

int cellFormatEquals(const CellFormat& a, const CellFormat& b) {
    // Returns at the first difference. Weight is compared only through weightNibble, so weights
    // that share that nibble count as equal.
    if (std::strcmp(a.font.faceName(), b.font.faceName()) != 0) return 0;
    if (a.justification != b.justification) return 0;
    if (a.font.size != b.font.size) return 0;
    if (a.font.weightNibble() != b.font.weightNibble()) return 0;
    if (a.pointsAfter != b.pointsAfter) return 0;
    if (a.font.isItalic() != b.font.isItalic()) return 0;
    if (a.font.isUnderline() != b.font.isUnderline()) return 0;
    if (a.font.isStrikeOut() != b.font.isStrikeOut()) return 0;
    if (a.font.escapement != b.font.escapement) return 0;
    if (a.textColour.rgb() != b.textColour.rgb()) return 0;
    if (a.backColour.rgb() != b.backColour.rgb()) return 0;
    return 1;
}
