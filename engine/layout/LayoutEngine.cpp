#include "engine/layout/LayoutEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "baselib/Require.h"
#include "engine/layout/LayoutText.h"
#include "engine/layout/PageLayout.h"
#include "engine/model/CellFormat.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/PaperSize.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/ParserStyleIds.h"

namespace {

// Layout constants, in twips.
constexpr int SideAllowance = 440;
constexpr int VerticalAllowance = 360;
constexpr int TitleBlockStart = 180;
constexpr int EmptyLine = 120;
constexpr int FooterBlockStart = 180;

bool nonEmpty(const char* s) {
    return s && *s;
}

// The height of a table row of one text line. A line as tall as the font's
// ascent plus descent (and its points after) puts the descenders on the row
// rule drawn along the row's bottom edge, and the screen, which sizes its
// fonts in whole pixels, draws the text taller still. A sixth more keeps every
// text clear of the rule below it at any zoom, on paper as on the screen.
int rowLineHeight(int lineHeight) {
    return lineHeight + (lineHeight + 5) / 6;
}

}  // namespace

ZunaSymbol* layoutStyle(ZunaTable& table, int id) {
    if (id < 0 || id >= static_cast<int>(defaultStyleNames.size())) id = tabstyle::Normal;
    ZunaSymbol* sy = table.numbered(table.intern(defaultStyleNames[static_cast<std::size_t>(id)]));
    if (sy->type != SY_STYLE_ID || !sy->format)
        tvdetail::requireFailed("sy->getType() == SY_STYLE_ID", __FILE__, __LINE__);
    return sy;
}

int scaledStyleSize(const ZunaSymbol* style, double scale) {
    double points10 = -static_cast<double>(style->format->font.size);
    return std::max(10, truncToInt(std::floor(points10 * scale + 0.5)));
}

const char* layoutStyleName(int id) {
    if (id < 0 || id >= static_cast<int>(defaultStyleNames.size())) return "";
    return defaultStyleNames[static_cast<std::size_t>(id)];
}

const std::array<int, 64>& layoutMeasureIds() {
    static const std::array<int, 64> ids = [] {
        std::array<int, 64> out{};
        for (int i = 0; i < 64; ++i) out[i] = defaultStyleId(layoutStyleName(i));
        return out;
    }();
    return ids;
}

int layoutMeasureId(int id) {
    static const int outside = defaultStyleId("");
    return id >= 0 && id < 64 ? layoutMeasureIds()[static_cast<std::size_t>(id)] : outside;
}

int isPortrait(const ParsedPage& page) {
    if (page.orientation != 0) return page.orientation - 1;
    return page.maxlen < page.pagelines ? 1 : 0;
}

ZunaPage* layoutPage(ParsedPage& page, LayoutDocument& doc, FreeList& cellPool, FreeList& pagePool,
                     FreeList& arrayPool, StringHeader& strings, double* scale, int trial,
                     int* orientation) {
    PageLayout layout(page, doc, cellPool, pagePool, arrayPool, strings, scale ? *scale : 1.0,
                      trial, orientation ? *orientation : 0);
    return layout.run(scale, orientation);
}

PageLayout::PageLayout(ParsedPage& page_, LayoutDocument& doc_, FreeList& cellPool_,
                       FreeList& pagePool_, FreeList& arrayPool_, StringHeader& strings_,
                       double callerScale_, int trial_, int orientation)
    : page(page_),
      doc(doc_),
      cellPool(cellPool_),
      pagePool(pagePool_),
      arrayPool(arrayPool_),
      strings(strings_),
      textState(doc_.textState ? *doc_.textState : layoutTextState()),
      callerScale(callerScale_),
      trial(trial_) {
    page.orientation = orientation;
    fit.trial = trial;
    fit.sideTextFixed = doc.props.sideTextFixed;
    fit.sideTextWidth = doc.props.sideTextWidth;
    fit.colstart = &page.colstart;
    // Counts the parser gave are trusted only as far as the arrays reach.
    fit.ncols = std::clamp(page.ncols, 0, std::max(0, static_cast<int>(page.colstart.size()) - 1));
    fit.maxlen = page.maxlen;
}

ZunaPage* PageLayout::run(double* scaleOut, int* orientationOut) {
    if (page.orientation == 0 && isPortrait(page)) page.orientation = 2;
    page.colsaved = page.colstart;

    for (bool finished = false; !finished;) {
        geometry();
        for (;;) {
            measure();
            fit.orientation = page.orientation;
            FitStep step = fit.fit();
            page.orientation = fit.orientation;
            if (step == FitStep::Again) continue;
            if (step == FitStep::Done) finished = true;
            break;
        }
    }

    ZunaPage* result = nullptr;
    if (trial) {
        if (scaleOut) *scaleOut = std::min(fit.scale, callerScale);
        if (orientationOut) *orientationOut = page.orientation;
    } else {
        result = build();
    }
    page.colstart = page.colsaved;
    return result;
}

void PageLayout::geometry() {
    const int portrait = isPortrait(page);
    fit.portrait = portrait;
    PaperTwips paper = paperSizeTwips(doc.props.paperSize);
    pageW = portrait ? paper.width : paper.height;
    pageH = portrait ? paper.height : paper.width;
    const auto& m = doc.props.margins;
    if (portrait)
        printRect = {m[MarginLeft], m[MarginTop], pageW - m[MarginRight], pageH - m[MarginBottom]};
    else
        printRect = {m[MarginTop], m[MarginRight], pageW - m[MarginBottom], pageH - m[MarginLeft]};
    int availW = printRect.width() - SideAllowance;
    int availH = printRect.height() - VerticalAllowance;
    if (doc.props.logoBorderOn) {
        availH -= doc.props.logoBorder;
        printRect.bottom -= doc.props.logoBorder;
    }
    // Margins that leave no room still give a page one twip wide and high,
    // so that nothing below divides by zero.
    fit.availW = std::max(availW, 1);
    fit.availH = std::max(availH, 1);
    fit.scale = callerScale;
    fit.stubScale = fit.colScale = 1.0;
    colEst.assign(static_cast<std::size_t>(fit.ncols), 0.0);
    rowHeight.assign(static_cast<std::size_t>(std::max(page.ngroups, 0)), 0.0);
}

void PageLayout::measure() {
    fit.beginPass();
    std::fill(rowHeight.begin(), rowHeight.end(), 0.0);
    const int maxlen = std::max(page.maxlen, 1);
    for (int c = 0; c < fit.ncols; ++c) {
        double s = c == 0 ? fit.stubScale : fit.colScale;
        colEst[c] = fit.availW * s * (page.colstart[c + 1] - page.colstart[c]) / maxlen;
    }
    fit.tableH = 0;
    measureTitles();
    measureFooters();
    measureHeadings();
    measureBody();
    fit.tableW = fit.tableWidthFromStarts();
}

void PageLayout::measureTitles() {
    fit.titleH = TitleBlockStart;
    fit.maxTextW = 0;
    for (int i = 0; i < page.titlelines.argc(); ++i) {
        const std::string& text = page.titlelines.text(i);
        if (text.empty()) {
            fit.titleH += EmptyLine;
            continue;
        }
        int h = 0, w = 0;
        measureTextById(text, &h, &w, layoutMeasureId(page.titlelines.value(i) & 0x3F), fit.scale);
        fit.titleH += h;
        fit.maxTextW = std::max(fit.maxTextW, w);
    }
}

void PageLayout::measureFooters() {
    static const int rightFooterId = defaultStyleId("RightFooter");
    static const int footerId = defaultStyleId("Footer");
    fit.footerH = page.notelines.argc() > 0 ? FooterBlockStart : 0;
    for (int i = 0; i < page.notelines.argc(); ++i) {
        const std::string& text = page.notelines.text(i);
        if (text.empty()) {
            fit.footerH += EmptyLine;
            continue;
        }
        int h = 0, w = 0;
        // A line that fills the page from a blank start to a non-blank end is
        // set at the right margin: only its text counts.
        if (static_cast<int>(text.size()) == page.maxlen && text.front() == ' ' &&
            text.back() != ' ') {
            std::size_t first = text.find_first_not_of(' ');
            measureTextById(std::string_view(text).substr(first), &h, &w, rightFooterId, fit.scale);
        } else {
            measureTextById(text, &h, &w, footerId, fit.scale);
        }
        fit.footerH += h;
        fit.maxTextW = std::max(fit.maxTextW, w);
    }
}

void PageLayout::measureHeadings() {
    int row = 0;
    for (const HeadRow& level : page.headrows) {
        const ItemHeadHeader* g = level.groups;
        for (int s = 0; s < level.texts.argc(); ++s) {
            const ItemHeader* items = g ? g->items : nullptr;
            g = g ? g->next : nullptr;
            int lineH = 0;
            int runStart = -1;  // first column of an open run of kind-4 items
            for (const ItemHeader* it = items; it; it = it->next) {
                int h = 0, w = 0, space = 0;
                measureTextById(it->text ? it->text : "", &h, &w, layoutMeasureId(it->style),
                                fit.scale, &space);
                w += space;
                lineH = std::max(lineH, h);
                const int c = it->col;
                if (it->kind == 4) {
                    if (runStart < 0) runStart = c;
                    continue;
                }
                if (nonEmpty(it->text) && c >= 0 && c < fit.ncols && w > fit.colNeed[c]) {
                    // A text that closes a spanning run is shared over the
                    // columns it spans.
                    if (runStart >= 0 && runStart <= c) {
                        int n = c - runStart + 1;
                        int share = w / n;
                        for (int j = std::max(runStart, 0); j <= c; ++j)
                            fit.colNeed[j] = std::max(fit.colNeed[j], share);
                    } else {
                        fit.colNeed[c] = w;
                    }
                }
                runStart = -1;
            }
            if (row + s < static_cast<int>(rowHeight.size())) {
                rowHeight[row + s] = lineH;
                fit.tableH += lineH;
            }
        }
        row += level.texts.argc();
    }
    headingRows = row;
}

long long bodyTextUnits(const char* text, const std::int32_t* widths, TextMarks& marks) {
    // Characters that end the plain run: the end, the two marks and the
    // breaks after which widths count 4/5.
    static constexpr auto stops = [] {
        std::array<bool, 256> t{};
        for (unsigned char c : {'\0', '%', '\r', '\t', '\n'}) t[c] = true;
        return t;
    }();
    marks = {};
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (!*p) return widths[' '];  // measured as one blank
    marks.empty = false;
    long long w = 0;
    for (;; ++p) {
        const unsigned char c = *p;
        if (!stops[c]) {
            w += widths[c];
            continue;
        }
        if (c == '\0') return w;
        if (c == '\t' || c == '\n') break;
        marks.hasPercent |= c == '%';
        marks.hasCr |= c == '\r';
        w += widths[c];
    }
    // From the first break on.
    for (; *p; ++p) {
        const unsigned char c = *p;
        marks.hasPercent |= c == '%';
        marks.hasCr |= c == '\r';
        if (c == '\t' || c == '\n')
            w += widths['0'];
        else
            w += widths[c] * 4 / 5;
    }
    return w;
}

void PageLayout::measureBody() {
    // What each item style measures with at this pass's scale; the last
    // entry is for ids outside 0..63.
    const std::array<int, 64>& ids = layoutMeasureIds();
    const StyleMetrics* metrics = styleMetrics();
    auto scaled = [this](long long v) { return static_cast<int>(v * fit.scale + 0.5); };
    for (int s = 0; s <= 64; ++s) {
        const int id = s < 64 ? ids[s] : layoutMeasureId(-1);
        BodyStyle& b = bodyStyles[s];
        b = {};
        if (id < 0 || id >= 64 || !metrics) continue;
        const StyleMetrics& m = metrics[id];
        b.widths = m.charWidth;
        b.height = static_cast<int>(rowLineHeight(m.lineHeight) * fit.scale);
        b.space = scaled(m.charWidth[' ']);
        b.digit = scaled(m.charWidth['0']);
        b.percent = scaled(m.charWidth['%']);
    }

    int* need = fit.colNeed.data();
    int r = headingRows;
    for (ItemHeadHeader* g = page.groups; g && r < static_cast<int>(rowHeight.size());
         g = g->next, ++r) {
        // A stub text is settled once the row shows whether any other
        // column has text.
        bool othersEmpty = true;
        stubTexts.clear();
        int rowH = 0;
        for (ItemHeader* it = g->items; it; it = it->next) {
            const char* text = it->text ? it->text : "";
            const int c = it->col;
            const BodyStyle& b = bodyStyles[it->style >= 0 && it->style < 64 ? it->style : 64];
            if (!*text) {  // four in ten body cells: only their line height counts
                rowH = std::max(rowH, b.height);
                continue;
            }
            // A style that measures as nothing gives the text no width and
            // no height, whatever its marks.
            TextMarks marks;
            int h = 0, w = 0;
            if (b.widths) {
                h = b.height;
                w = static_cast<int>(
                    (bodyTextUnits(text, b.widths, marks) + b.widths[' ']) * fit.scale + 0.5);
            }
            if (c != 0) othersEmpty = false;
            if (c == 0) w += b.percent + b.space;
            if (it->indent > 0) w += (it->indent & 0xFFF) * b.digit;
            if (c > 0 && !marks.hasPercent) w += b.percent;
            if (marks.hasCr) h *= 2;
            rowH = std::max(rowH, h);
            if (c < 0 || c >= fit.ncols) continue;
            if (c == 0)
                stubTexts.push_back({it, w});
            else
                need[c] = std::max(need[c], w);
        }
        for (const auto& [it, w] : stubTexts) {
            if (othersEmpty && (w > colEst[0] || it->style == tabstyle::LeftBoldHeading))
                it->flags |= IF_LongLeft;  // runs over the empty cells; the stub keeps its width
            else
                need[0] = std::max(need[0], w);
        }
        rowHeight[r] = rowH;
        fit.tableH += rowH;
    }
}
