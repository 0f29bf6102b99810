/*
 * Decides how a print job of the table view runs: the orientation to set, the page indexes it
 * prints, the ordered table and contents sheets capped at kMaxSheets, and the two-up layout.
 * planSheets builds on tableSheets, which uses paginate for one page per sheet and SheetPairing
 * for two.
 */
#include "engine/paint/PrintPlan.h"

#include <algorithm>
#include <cstdint>

#include "engine/paint/SheetPairing.h"

namespace paint {

bool wantsLandscape(bool twoUp, int paperWidth, int paperHeight) {
    // E.g. a page 12240 wide and 15840 tall gives true two-up, as two tall pages side by side, and
    // false with one page per sheet.
    return twoUp ? paperHeight >= paperWidth : paperHeight <= paperWidth;
}

SheetOrientation orientationToSet(bool twoUp, int paperWidth, int paperHeight, int deviceWidth,
                                  int deviceHeight) {
    const bool landscape = wantsLandscape(twoUp, paperWidth, paperHeight);
    // A square device gives Keep whichever shape is wanted.
    if (landscape && deviceHeight > deviceWidth) return SheetOrientation::Landscape;
    if (!landscape && deviceWidth > deviceHeight) return SheetOrientation::Portrait;
    return SheetOrientation::Keep;
}

std::vector<int> paginate(int pageCount, bool hasAttachmentsPage, int printMode) {
    std::vector<int> pages;
    // The Attachments page at index 0 is left out unless the job is This Page, which returns every
    // index from 0.
    const int first = hasAttachmentsPage && !printmode::isThisPage(printMode) ? 1 : 0;
    for (int i = first; i < pageCount; ++i) pages.push_back(i);
    return pages;
}

namespace {

std::vector<Sheet> tableSheets(const SheetPlanInput& in) {
    std::vector<Sheet> sheets;
    const SheetPairing pairing{in.pageCount, in.hasAttachmentsPage};
    if (printmode::isThisPage(in.printMode)) {
        const int page = printmode::pageOfMode(in.printMode);
        // An index past the list gives no sheets at all.
        if (page >= in.pageCount) return sheets;
        if (!in.twoUp) {
            sheets.push_back(Sheet{Sheet::Kind::Table, page, -1, -1});
        } else {
            // The named page prints with its partner; e.g. with an Attachments page, page 4 is on
            // sheet 1 + 3 / 2 = 2, which holds pages 3 and 4.
            const int sheet = pairing.sheetOfPage(page);
            sheets.push_back(Sheet{Sheet::Kind::Table, pairing.firstPageOfSheet(sheet),
                                   pairing.secondPageOfSheet(sheet), -1});
        }
        return sheets;
    }
    if (!in.twoUp) {
        for (int page : paginate(in.pageCount, in.hasAttachmentsPage, in.printMode))
            sheets.push_back(Sheet{Sheet::Kind::Table, page, -1, -1});
        return sheets;
    }
    // The Attachments page stands alone on the pairing's first sheet and is
    // not printed; the table pages pair up as the preview shows them.
    const int firstSheet = in.hasAttachmentsPage && in.pageCount > 0 ? 1 : 0;
    for (int s = firstSheet; s < pairing.sheetCount(); ++s)
        sheets.push_back(Sheet{Sheet::Kind::Table, pairing.firstPageOfSheet(s),
                               pairing.secondPageOfSheet(s), -1});
    return sheets;
}

}  // namespace

std::vector<Sheet> planSheets(const SheetPlanInput& in) {
    std::vector<Sheet> tables = tableSheets(in);
    std::vector<Sheet> contents;
    if (in.printContents && !printmode::isThisPage(in.printMode))
        for (int m = 1; m <= in.contentsSheets && m <= kMaxSheets; ++m)
            contents.push_back(Sheet{Sheet::Kind::Contents, -1, -1, m});
    std::vector<Sheet> sheets;
    const std::vector<Sheet>& before = in.contentsFirst ? contents : tables;
    const std::vector<Sheet>& after = in.contentsFirst ? tables : contents;
    sheets.reserve(std::min<std::size_t>(before.size() + after.size(), kMaxSheets));
    for (const auto* part : {&before, &after})
        for (const Sheet& s : *part) {
            // The merged list is cut at kMaxSheets, so sheets of the later list can be dropped.
            if (static_cast<int>(sheets.size()) >= kMaxSheets) return sheets;
            sheets.push_back(s);
        }
    return sheets;
}

TwoUpLayout twoUpLayout(int scale, int offsetX, int offsetY, const platform::Rect& paper,
                        const platform::Rect& content) {
    using Wide = std::int64_t;
    // Values widen to 64 bits because twips times 1000 overflow int above about 2.1 million.
    const Wide W = paper.right, H = paper.bottom;
    const Wide L = content.left, T = content.top, R = content.right, B = content.bottom;
    const Wide mw = R - L, mh = B - T;
    const Wide x0 = offsetX + L, y0 = offsetY + T;
    // Integer divisions that truncate, as the offsets are computed; a
    // divisor of 0 (a degenerate rectangle) counts as 1.
    auto div = [](Wide a, Wide b) { return a / (b == 0 ? 1 : b); };

    TwoUpLayout out;
    // The returned content rectangle swaps x and y, giving the content on the turned paper.
    out.content = platform::Rect{content.top, content.left, content.bottom, content.right};
    Wide dx = 0, dy = 0, s = 1000;
    bool firstFits = false;  // the sheet's width (height) limits the scale
    out.sideBySide = mw <= mh;
    if (out.sideBySide) {
        // E.g. mw 10000, mh 14000, L 1000: s1 = 14000500 / 21000 = 666 and s2 = 10000500 / 14000 =
        // 714, so firstFits is true and s is 666 per mille.
        const Wide s1 = div(mh * 1000 + 500, L + 2 * mw);
        const Wide s2 = div(mw * 1000 + 500, mh);
        firstFits = s1 < s2;
        s = std::max<Wide>(1, firstFits ? s1 : s2);
        dx = div(x0 * 1000 + 500, s) - x0;
        dy = div(y0 * 1000 + 500, s) - y0;
        if (firstFits) dy += (div(mw * 1000 + 500, s) - mh) / 2;  // centred vertically
        out.secondDx =
            static_cast<int>(firstFits ? W - L : div(mh * 1000 + 500, s) - 2 * mw - L + R);
    } else {
        const Wide s1 = div(mw * 1000 + 500, T + 2 * mh);
        const Wide s2 = div(mh * 1000 + 500, mw);
        firstFits = s1 < s2;
        s = std::max<Wide>(1, firstFits ? s1 : s2);
        dx = div(x0 * 1000 + 500, s) - x0;
        dy = div(y0 * 1000 + 500, s) - y0;
        if (firstFits) dx += (div(mh * 1000 + 500, s) - mw) / 2;  // centred horizontally
        out.secondDy =
            static_cast<int>(firstFits ? H - T : div(mw * 1000 + 500, s) - 2 * mh - T + B);
    }
    out.offsetX = static_cast<int>(offsetX + dx);
    out.offsetY = static_cast<int>(offsetY + dy);
    // The view's scale is multiplied by s per mille, rounded: 1500 at s 666 gives 999.
    out.scale = static_cast<int>((Wide(scale) * s + 500) / 1000);
    // page holds the turned paper, H across and W down, in twips at the new scale (times 1000/s).
    out.page = platform::Rect{0, 0, static_cast<int>(div(H * 1000, s)),
                              static_cast<int>(div(W * 1000, s))};
    return out;
}

}  // namespace paint
