/*
 * Builds a page's title and footer cells from the parsed page's title lines and note lines. A
 * LinePlacer walks one block of lines. It reads each line's value word for position, style and
 * flags, and makes cells through makeLineText, either directly or after cutting a line into parts.
 * It appends each line's main cell to the page items and pushes any extra parts to the head of the
 * list. A LayoutTextState carries the main-title flag and the continuation texts from page to
 * page, and it records which of those parts a page read before writing them. placeFooters runs
 * after the footer block and puts a frame cell at the head of the list.
 */
#include "engine/layout/LayoutText.h"

#include <algorithm>
#include <string>

#include "baselib/FreeList.h"
#include "engine/layout/PageLayout.h"
#include "engine/model/CellFormat.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/LineClassification.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/ParserStyleIds.h"

namespace {

// Layout units: titles start this far below the printable top, an empty line advances this far,
// and left and right lines keep these margins from the printable edges.
constexpr int TitleBlockStart = 180;
constexpr int EmptyLine = 120;
constexpr int LeftOffset = 220;
constexpr int RightOffset = 180;
// Continuation texts are kept up to this length; longer lines are measured cut.
constexpr std::size_t ContinuationLimit = 4095;

// Copies at most ContinuationLimit bytes of text into the buffer, so a very long continued line is
// measured cut.
void keepContinuation(std::string& buffer, std::string_view text) {
    buffer.assign(text.substr(0, std::min(text.size(), ContinuationLimit)));
}

// Sets the cell's font from its style and the line word, at the scaled size.
void styleCell(ZunaCell* cell, const ZunaSymbol* sy, std::uint32_t word, int size) {
    // A cell is underlined when its style's font is underlined or the line word sets LW_Underline;
    // the size is stored negated.
    CellFont& font = cell->editFormat().font;
    font.setFlag(CellFont::Underline, sy->format->font.isUnderline() || (word & LW_Underline));
    font.size = -size;
}

// Returns null for an empty text or when cell creation fails; *outHeight is still written if
// creation fails. Example with pr.left 0, pr.right 1000 and a measured width of 400: a centred
// cell spans 300..700 with justification 1, and a right cell spans 420..820 with justification 2.
ZunaCell* makeLineText(ZunaTable& table, double scale, int top, const platform::Rect& pr,
                       FreeList& cellPool, StringHeader& strings, int* outHeight,
                       std::string_view text, std::uint32_t word, bool footer, int ruleBefore,
                       const DocumentProperties& doc) {
    if (text.empty()) return nullptr;
    std::string t(text);
    const std::uint32_t pos = word & LW_Position;
    int id = static_cast<int>(word & LW_StyleMask);
    // A right-hand line takes its style id from classifying its text instead of from the word
    // alone.
    if (pos == LW_Right) id = classifyTabLine(t, doc, id);
    ZunaSymbol* sy = layoutStyle(table, id);
    const int s = scaledStyleSize(sy, scale);
    int h = 0, w = 0;
    measureTextById(t, &h, &w, layoutMeasureId(id), scale);
    if (outHeight) *outHeight = h;

    platform::Rect r;
    r.top = top;
    r.bottom = top + h;
    int just = 0;
    if (pos == LW_Centred) {
        r.left = pr.left + (pr.width() - w) / 2;
        r.right = r.left + w;
        just = 1;
    } else if (pos == LW_Right) {
        r.left = pr.right - w - RightOffset;
        r.right = pr.right - RightOffset;
        just = 2;
    } else {
        r.left = pr.left + LeftOffset;
        r.right = pr.left + w + RightOffset;
    }
    ZunaCell* cell = ZunaCell::create(cellPool, r, strings, t.c_str(), ZI_TEXT, sy, nullptr);
    if (!cell) return nullptr;
    cell->editFormat().justification = just;
    // Only footer cells carry the AfterRule flag.
    if (footer && ruleBefore) cell->addFlags(ElementFlag::AfterRule);
    styleCell(cell, sy, word, s);
    return cell;
}

// Prepends e to the page's item list, so cells pushed later come first; a null cell is ignored.
void pushHead(ZunaPage* zp, ZunaList* e) {
    if (!e) return;
    e->setNext(zp->items());
    zp->setItems(e);
}

}  // namespace

// One process-wide state, shared by every load that uses it.
LayoutTextState& layoutTextState() {
    static LayoutTextState s;
    return s;
}

int& mainTitlePending() {
    return layoutTextState().mainTitlePending;
}

// Replaces every field, including the read and written masks.
void resetLayoutTextState() {
    layoutTextState() = LayoutTextState{};
}

// Parts outside the mask always compare equal; for example, with Pending|FooterBuffer the title
// buffer is ignored.
bool LayoutTextState::sameParts(const LayoutTextState& o, unsigned parts) const {
    return (!(parts & Pending) || mainTitlePending == o.mainTitlePending) &&
           (!(parts & TitleBuffer) || titleBuffer == o.titleBuffer) &&
           (!(parts & FooterBuffer) || footerBuffer == o.footerBuffer);
}

// Copies only the parts that from recorded as written and leaves the others as they are.
void LayoutTextState::takeWritten(const LayoutTextState& from) {
    if (from.written & Pending) mainTitlePending = from.mainTitlePending;
    if (from.written & TitleBuffer) titleBuffer = from.titleBuffer;
    if (from.written & FooterBuffer) footerBuffer = from.footerBuffer;
}

ZunaCell* makeTopText(ZunaTable& table, double scale, int y, const platform::Rect& printRect,
                      FreeList& cellPool, StringHeader& strings, int* outHeight,
                      std::string_view text, std::uint32_t word, const DocumentProperties& doc) {
    return makeLineText(table, scale, y, printRect, cellPool, strings, outHeight, text, word, false,
                        0, doc);
}

ZunaCell* makeBottomText(ZunaTable& table, double scale, int b, const platform::Rect& printRect,
                         FreeList& cellPool, StringHeader& strings, int* outHeight,
                         std::string_view text, std::uint32_t word, int ruleBefore,
                         const DocumentProperties& doc) {
    // b is a distance from the bottom, so the cell's top is printRect.bottom - b.
    return makeLineText(table, scale, printRect.bottom - b, printRect, cellPool, strings, outHeight,
                        text, word, true, ruleBefore, doc);
}

namespace {

// Places the lines of one block, titles (downwards from the top of the
// printable area) or footers (upwards from its bottom).
class LinePlacer {
public:
    // Binds the line list and the shared buffer of the chosen block, so writes to buffer land
    // directly in the layout's text state.
    LinePlacer(PageLayout& l, ZunaPage* zp_, bool footer_)
        : layout(l),
          zp(zp_),
          footer(footer_),
          lines(footer_ ? l.page.notelines : l.page.titlelines),
          state(l.textState),
          bufferPart(footer_ ? LayoutTextState::FooterBuffer : LayoutTextState::TitleBuffer),
          buffer(footer_ ? l.textState.footerBuffer : l.textState.titleBuffer) {
        // Footers count pos upwards from the bottom, starting at the fitted footer height; titles
        // count downwards in absolute y.
        pos = footer ? l.fit.footerH : l.printRect.top + TitleBlockStart;
    }

    // Each line produces at most one appended cell, and the block then advances by that line's
    // height. A split line with no marker produces no cell and has height 0, so it takes no space.
    void run() {
        // The blank count measured on a continued line's successor is kept here until the
        // continuing line uses it.
        int n = 0;  // leading blanks of a continuation line, kept from line to line
        for (int i = 0; i < lines.argc(); ++i) {
            std::string text = lines.text(i);
            const std::uint32_t word = lines.value(i);
            ruleBefore = (word & LW_AfterRule) ? 1 : 0;
            // An empty line is a fixed gap of EmptyLine with no cell.
            if (text.empty()) {
                advance(EmptyLine);
                continue;
            }
            ZunaCell* last = nullptr;
            int height = 0;
            const std::uint32_t position = word & LW_Position;
            if (position == LW_Right) {
                // A tab followed by a blank marks a caption-and-date line; other right lines are
                // single cells.
                if (text.find("\t ") != std::string::npos)
                    last = dated(text, word, height);
                else
                    last = make(text, word, &height);
            } else if (position == LW_Left) {
                last = leftLine(i, text, word, n, height);
            } else if (position == LW_Centred) {
                last = make(text, word, &height);
                // A centred line ends the wait for the main title.
                state.setPending(0);
            } else {
                // The remaining position value, LW_Split, routes to split.
                last = split(text, word, height);
            }
            if (last) zp->appendItem(last);
            advance(height);
        }
    }

private:
    // Converts pos into a y coordinate; make passes pos unchanged because makeBottomText does the
    // same conversion.
    int top() const { return footer ? layout.printRect.bottom - pos : pos; }
    void advance(int h) { pos += footer ? -h : h; }

    // A footer cell after a rule is marked whatever part of its line it is:
    // the rule belongs to the line, not to the word a split part is given.
    ZunaCell* make(std::string_view text, std::uint32_t word, int* height) {
        *height = 0;
        if (footer)
            return makeBottomText(layout.doc.symbolTable, layout.fit.scale, pos, layout.printRect,
                                  layout.cellPool, layout.strings, height, text, word, ruleBefore,
                                  layout.doc.props);
        return makeTopText(layout.doc.symbolTable, layout.fit.scale, pos, layout.printRect,
                           layout.cellPool, layout.strings, height, text, word, layout.doc.props);
    }

    // A caption and a date at the right margin, cut at the tab before the date.
    ZunaCell* dated(const std::string& text, std::uint32_t word, int& height) {
        // The caption is appended at the left edge that the whole line would have if
        // right-aligned, and the date is right-aligned. Example with pr.right 1000, a whole width
        // of 500 and a date width of 200: the caption starts at 320 and the date spans 620..820.
        ZunaTable& table = layout.doc.symbolTable;
        const double scale = layout.fit.scale;
        const platform::Rect& pr = layout.printRect;
        const int id = static_cast<int>(word & LW_StyleMask);
        ZunaSymbol* sy = layoutStyle(table, id);
        const int s = scaledStyleSize(sy, scale);
        int hw = 0, wholeW = 0;
        measureTextById(text, &hw, &wholeW, layoutMeasureId(id), scale);
        const std::size_t tab = text.find("\t ");
        const std::string caption = text.substr(0, tab);
        // Skips the blanks after the tab; if only blanks follow, the date is empty.
        std::size_t d = text.find_first_not_of(' ', tab + 1);
        const std::string date = d == std::string::npos ? std::string() : text.substr(d);

        int h1 = 0, w1 = 0;
        measureTextById(caption, &h1, &w1, layoutMeasureId(id), scale);
        const int left = pr.right - wholeW - 180;
        ZunaCell* first = ZunaCell::create(layout.cellPool, {left, top(), left + w1, top() + h1},
                                           layout.strings, caption.c_str(), ZI_TEXT, sy, nullptr);
        if (first) {
            first->editFormat().justification = 0;
            if (footer && (word & LW_AfterRule)) first->addFlags(ElementFlag::AfterRule);
            styleCell(first, sy, word, s);
            // The caption goes to the head of the list, and the date cell is returned to be
            // appended.
            pushHead(zp, first);
        }

        ZunaSymbol* dateStyle = layoutStyle(table, tabstyle::Date);
        int h2 = 0, w2 = 0;
        measureTextById(date, &h2, &w2, layoutMeasureId(tabstyle::Date), scale);
        ZunaCell* dateCell = ZunaCell::create(
            layout.cellPool, {pr.right - w2 - 180, top(), pr.right - 180, top() + h2},
            layout.strings, date.c_str(), ZI_TEXT, dateStyle, nullptr);
        if (dateCell) {
            dateCell->editFormat().justification = 2;
            if (footer && (word & LW_AfterRule)) dateCell->addFlags(ElementFlag::AfterRule);
            // The date uses the Date style and word 0, so no underline bit from the line applies
            // to it.
            styleCell(dateCell, dateStyle, 0, scaledStyleSize(dateStyle, scale));
        }
        // The line advances by the taller of the two parts.
        height = std::max(h1, h2);
        return dateCell;
    }

    // A left line: continuation lines, level indents.
    ZunaCell* leftLine(int i, std::string& text, std::uint32_t word, int& n, int& height) {
        // n becomes the leading-blank count of the next line, or that line's full length when it
        // is all blanks; it survives in run until the continuing line reads it.
        if ((word & LW_Continued) && i + 1 < lines.argc()) {
            const std::string& nextLine = lines.text(i + 1);
            std::size_t k = nextLine.find_first_not_of(' ');
            n = static_cast<int>(k == std::string::npos ? nextLine.size() : k);
        }
        // Strips up to n leading characters from a continuing line.
        if (word & LW_Continues) text.erase(0, std::min(text.size(), static_cast<std::size_t>(n)));
        int level = -1;
        // A leading 0x0B byte followed by a digit gives a level from 0 to 9, and both bytes are
        // removed.
        if (text.size() >= 2 && text[0] == '\x0B' && text[1] >= '0' && text[1] <= '9') {
            level = text[1] - '0';
            text.erase(0, 2);
        }
        ZunaCell* cell = make(text, word, &height);
        if (!cell) return nullptr;
        if (level >= 0) {
            cell->indentWord = level | linkword::Indent;
            // Each level widens the cell by a tenth of the printable width; for example, a width
            // of 2000 at level 2 adds 400.
            cell->setRight(cell->rect.right + (layout.printRect.width() / 10) * level, 0);
        }
        if (word & LW_Continued) {
            // This overwrites any level word, and the line's text is kept for the next line.
            cell->indentWord = n | linkword::GroupStart;
            keepContinuation(buffer, text);
            state.written |= bufferPart;
        }
        if (word & LW_Continues) {
            // note runs before written is set, so a page that uses the buffer it received records
            // that read.
            state.note(bufferPart);
            state.written |= bufferPart;
            // Keeps only the first n bytes of the previous text; their measured width pushes the
            // cell's right edge out by the same amount as the blanks stripped above.
            buffer.resize(std::min(buffer.size(), static_cast<std::size_t>(n)));
            int h = 0, w = 0;
            measureTextById(buffer, &h, &w, layoutMeasureId(static_cast<int>(word & LW_StyleMask)),
                            layout.fit.scale);
            cell->indentWord = n | linkword::GroupMember;
            cell->setRight(cell->rect.right + w, 0);
        }
        cell->editFormat().justification = 0;
        return cell;
    }

    // A line split by '^' (centre part) and '>' (right part). A centre part
    // ends the wait for the main title, in a footer as in a title: a
    // following page without a table then starts with subtitles.
    ZunaCell* split(const std::string& text, std::uint32_t word, int& height) {
        // LW_KeptBits pass into every part's word. The own word clears the position, which makes a
        // part a left part because LW_Left is 0.
        const std::uint32_t kept = word & LW_KeptBits;
        const std::uint32_t own = word & ~LW_Position;
        // A 0x06 byte in the text or the BoldFooter style selects the bold footer styles.
        const bool bold = text.find('\x06') != std::string::npos ||
                          static_cast<int>(word & LW_StyleMask) == tabstyle::BoldFooter;
        // readPending records a read of the incoming flag even when LW_MainTitle already decides
        // the result.
        const bool main = state.readPending() || (word & LW_MainTitle);
        const std::size_t caret = text.find('^');
        // The '>' is searched only after the '^'. For example, in "A^B>C" the left part is "A",
        // the centre "B" and the right "C"; a '>' that appears only before the '^' leaves a single
        // cut at the caret.
        const std::size_t gt = text.find('>', caret == std::string::npos ? 0 : caret + 1);
        auto part = [&](std::string_view t, std::uint32_t w, int& h) { return make(t, w, &h); };
        auto word2 = [&](int style, std::uint32_t position) {
            return kept | static_cast<std::uint32_t>(style) | position;
        };

        if (caret != std::string::npos && gt != std::string::npos) {
            int h = 0;
            const std::string_view all(text);
            int leftStyle, midStyle, rightStyle;
            if (footer) {
                leftStyle = bold ? tabstyle::BoldFooter : tabstyle::Footer;
                midStyle = bold ? tabstyle::BoldCenterFooter : tabstyle::CenterFooter;
                rightStyle = bold ? tabstyle::BoldRightFooter : tabstyle::RightFooter;
            } else {
                leftStyle = main ? tabstyle::LeftMainTitle : tabstyle::LeftSubTitle;
                midStyle = main ? tabstyle::MainTitle : tabstyle::SubTitle;
                rightStyle = main ? tabstyle::RightMainTitle : tabstyle::RightTitle;
            }
            pushHead(zp, part(all.substr(0, caret), word2(leftStyle, LW_Left), h));
            pushHead(zp,
                     part(all.substr(caret + 1, gt - caret - 1), word2(midStyle, LW_Centred), h));
            // The line height is the right part's height only.
            h = 0;
            ZunaCell* right = part(all.substr(gt + 1), word2(rightStyle, LW_Right), h);
            state.setPending(0);
            height = h;
            return right;
        }
        // With one marker, the text before it keeps the line's own style as a left part.
        const std::size_t cut = caret != std::string::npos ? caret : text.find('>');
        if (cut == std::string::npos) return nullptr;  // no marker: no cell
        int h = 0;
        pushHead(zp, part(std::string_view(text).substr(0, cut), own, h));
        h = 0;
        ZunaCell* rest;
        const std::string_view tail = std::string_view(text).substr(cut + 1);
        if (caret != std::string::npos) {
            // A title reads the pending flag again here to choose between the main title and
            // subtitle centre styles.
            int style = footer ? (bold ? tabstyle::BoldCenterFooter : tabstyle::CenterFooter)
                               : (state.readPending() ? tabstyle::MainTitle : tabstyle::SubTitle);
            rest = part(tail, word2(style, LW_Centred), h);
            state.setPending(0);
        } else {
            int style = footer ? (bold ? tabstyle::BoldRightFooter : tabstyle::RightFooter)
                               : tabstyle::RightTitle;
            rest = part(tail, word2(style, LW_Right), h);
        }
        height = h;
        return rest;
    }

    PageLayout& layout;
    ZunaPage* zp;
    const bool footer;
    const LineList& lines;
    LayoutTextState& state;
    const LayoutTextState::Part bufferPart;
    std::string& buffer;
    int pos;             // titles: the top of the next line; footers: its distance from the bottom
    int ruleBefore = 0;  // the line being placed follows a rule (footers)
};

}  // namespace

// Each call makes a new placer, so pos and ruleBefore start fresh for every block.
void PageLayout::placeTitles(ZunaPage* zp) {
    LinePlacer(*this, zp, false).run();
}

void PageLayout::placeFooters(ZunaPage* zp) {
    LinePlacer(*this, zp, true).run();
    // The frame of the printable area, logo border included, heads the list.
    platform::Rect frame = printRect;
    // The frame extends below the printable rectangle by the logo border when that border is on.
    if (doc.props.logoBorderOn) frame.bottom += doc.props.logoBorder;
    // The frame is pushed after all footer cells, so it ends up at the head of the item list.
    pushHead(zp, ZunaCell::create(cellPool, frame, strings, nullptr, ZI_FRAME, nullptr, nullptr));
}
