/*
 * Decides, for one side of a cell, which line to draw and turns that line into pixels. decideSide
 * asks three rules in turn (the group lines, the grid style's frame, then the side's own border
 * code) and takes the first answer that line hiding does not remove. penFor converts the chosen
 * width into a pen of one or two strokes, linePositions places those strokes around the cell
 * rectangle, and textInset says how far text must move in to clear them. Every function reads only
 * its arguments; no state is kept between calls.
 */
#include "engine/paint/BorderRules.h"

#include <optional>

#include "engine/model/CellFormat.h"

namespace paint {

namespace {

// A rule's answer: a line, and whether line hiding takes it away.
struct Rule {
    LineKind kind;
    int width;
    // decideSide treats a hideable answer as no answer while the cell's hidingMode is set.
    bool hideable;
};
using Answer = std::optional<Rule>;

Rule thin(const LineWidths& w, bool hideable = false) {
    return {LineKind::Single, w.thin, hideable};
}
Rule thick(const LineWidths& w, bool hideable = false) {
    return {LineKind::Single, w.thick, hideable};
}

bool has(const BorderCell& c, ElementFlag bits) {
    return any(c.flags & bits);
}

bool styleThreeOrFour(int g) {
    return g == 3 || g == 4;
}

// Rule 1: the box tags' group lines; line hiding takes away the ones across
// the grid, never those down its columns.
Answer groupRule(const BorderCell& c, Side side, const LineWidths& w) {
    if (!c.inGrid) return {};
    GroupCell at;
    at.column = c.column;
    at.lastRow = c.lastRow;
    at.lastColumn = c.lastColumn;
    // Only style 0 asks for a thick stub edge, and styles 3 and 4 never get the thick frame.
    at.thickStubEdge = c.gridStyle == 0;
    at.thickFrame = !styleThreeOrFour(c.gridStyle);
    const bool hideable = side == Side::Top || side == Side::Bottom;
    switch (groupLine(c.groups, at, static_cast<int>(side))) {
        case GroupLine::Thin:
            return thin(w, hideable);
        case GroupLine::Thick:
            return thick(w, hideable);
        default:
            return {};
    }
}

// The frame of grid styles 1 to 3 (style 3 only for headings after row 0).
Answer boxedFrame(const BorderCell& c, Side side, const LineWidths& w) {
    // In row 0 the frame starts at column 1, so column 0 gets no frame line here; a bottom edge is
    // drawn only for later rows and can be hidden.
    if (c.row == 0) {
        if (side == Side::Left && c.column == 1) return thick(w);
        if (side == Side::Top && c.column >= 1) return thick(w);
        if (side == Side::Right && c.lastColumn && c.column >= 1) return thick(w);
        return {};
    }
    if (side == Side::Left && c.column == 1) return thick(w);
    if (side == Side::Right && c.lastColumn && c.column >= 1) return thick(w);
    if (side == Side::Bottom && c.lastRow && c.column >= 1) return thick(w, true);
    return {};
}

// Rule 2: the grid style's frame.
Answer styleRule(const BorderCell& c, Side side, const LineWidths& w) {
    if (!c.inGrid) return {};
    switch (c.gridStyle) {
        case 0:
            // Unlike styles 1 to 3, style 0 frames from column 0; its bottom goes only on a last
            // row other than row 0, so a one-row grid gets no bottom line from this rule.
            if (side == Side::Left && c.column == 0) return thick(w);
            if (side == Side::Top && c.row == 0) return thick(w);
            if (side == Side::Right && c.lastColumn && c.column > 0) return thick(w);
            if (side == Side::Bottom && c.lastRow && c.row != 0) return thick(w, true);
            return {};
        case 1:
        case 2:
            return boxedFrame(c, side, w);
        case 3:
            // Style 3 frames only row 0 and heading cells; other cells, and all of style 4, fall
            // through to the code rule.
            if (c.row == 0 || has(c, ElementFlag::Heading)) return boxedFrame(c, side, w);
            return {};
        default:
            return {};
    }
}

Rule outline() {
    return {LineKind::Outline, 10, false};
}

// Code 0 (and the codes the model never makes): the grid lines of styles 0
// and 1, the boundary of line hiding, the frame element, else the outline.
Rule noCode(const BorderCell& c, Side side, const LineWidths& w) {
    // For a style 0 body cell the left side is always thin, and the top is thin and hideable
    // unless the row is the second body row, or an empty-line row that is not the first body row.
    if (c.inGrid && !has(c, ElementFlag::Heading) && (side == Side::Left || side == Side::Top)) {
        if (c.gridStyle == 0) {
            if (side == Side::Left) return thin(w);
            if (!has(c, ElementFlag::SecondBodyRow) &&
                !(has(c, ElementFlag::EmptyLineRow) && !has(c, ElementFlag::FirstBodyRow)))
                return thin(w, true);
        } else if (c.gridStyle == 1 && side == Side::Left && c.column != 0) {
            return thin(w);
        }
    }
    // The top of a hiding boundary, for styles below 3; styles 1 and 2 leave column 0 out.
    if (side == Side::Top && c.hidingBoundary && c.gridStyle < 3 &&
        (c.column > 0 || c.gridStyle == 0))
        return thin(w);
    if (c.frame) return thin(w, side == Side::Top || side == Side::Bottom);
    // Width 10 matches what decideSide reports for every outline.
    return outline();
}

// Rule 3: the side's own code.
Answer codeRule(const BorderCell& c, Side side, unsigned code, const LineWidths& w) {
    const bool g34Plain = styleThreeOrFour(c.gridStyle) && !has(c, ElementFlag::Heading);
    // In a style 4 grid every code other than 2 becomes the outline before the code is looked at.
    if (c.inGrid && c.gridStyle == 4 && code != 2) return outline();
    switch (code) {
        case 1:
            // Plain cells of styles 3 and 4 get no line, except on the top of the first body row;
            // a None answer is never hideable, so it ends the search with nothing drawn.
            if (g34Plain && !(side == Side::Top && has(c, ElementFlag::FirstBodyRow)))
                return Rule{LineKind::None, 0, false};
            if (!c.inGrid) return thin(w, side == Side::Top || side == Side::Bottom);
            if (has(c, ElementFlag::AfterRule) && side != Side::Left)
                return thin(w, side == Side::Top || side == Side::Bottom);
            // Code 1 in a grid is thick, but thin on the top, right and bottom of a cell after a
            // rule; the thick line can be hidden only on the bottom.
            return thick(w, side == Side::Bottom);
        case 2:
            return thin(w);
        default:
            break;
    }
    // Codes 3 to 8 draw nothing on plain cells of styles 3 and 4; any other code, 0 included, goes
    // to noCode.
    if (code >= 3 && code <= 8 && g34Plain) return Rule{LineKind::None, 0, false};
    switch (code) {
        case 3:
            return thick(w, side == Side::Bottom);
        case 4:
            return thin(w);
        case 5:
            return Rule{LineKind::Double, w.thin, false};
        case 6:
            return Rule{LineKind::Double, w.thick, false};
        case 7:
            return Rule{LineKind::Double, w.w250, false};
        case 8:
            return Rule{LineKind::Double, w.w300, false};
        default:
            return noCode(c, side, w);
    }
}

}  // namespace

SideLine decideSide(const BorderCell& c, Side side, const LineWidths& w) {
    // The cell's packed border holds one code per side, read by the side's number.
    const unsigned code = BorderSpec::side(c.border, static_cast<int>(side));
    // A rule's line that line hiding takes away gives way to the next rule.
    auto usable = [&](const Answer& a) { return a && !(a->hideable && c.hidingMode); };
    Answer a = groupRule(c, side, w);
    if (!usable(a)) a = styleRule(c, side, w);
    if (!usable(a)) a = codeRule(c, side, code, w);
    // Either every rule declined, or the last answer was hidden or was None: no line.
    if (!usable(a) || a->kind == LineKind::None) return {};
    if (a->kind == LineKind::Outline) return {LineKind::Outline, 10};
    return {a->kind, a->width};
}

LinePen penFor(const SideLine& line, int thin) {
    const int w = line.width;
    // Outlines and very thin lines draw one pixel; a single line is 1 pixel up to width 14, then
    // rounds by tenths, so 30 gives 3.
    if (line.kind == LineKind::Outline) return {1, false, 0};
    if (w < 5 || (line.kind == LineKind::Single && w < 7)) return {1, false, 0};
    if (line.kind == LineKind::Single) return {w < 15 ? 1 : (w + 5) / 10, false, 0};
    // For a double line the thin width serves as the gap between strokes.
    const int gap = thin;
    // Examples: gap 8 and width 9 sum to 17, drawn as one 2-pixel line; gap 5 and width 30 sum to
    // 35, but a gap under 7 gives one line of 30/5=6 pixels; gap 10 and width 20 give two 2-pixel
    // strokes 1 pixel apart.
    if (gap + w < 15) return {1, false, 0};
    if (gap + w < 25) return {2, false, 0};
    if (gap < 7) return {w / 5, false, 0};
    int g = gap < 10 ? 1 : (gap + 5) / 10;
    // A narrow line beside a wide gap still draws as a single stroke of 1 or 2 pixels.
    if (w < 10) return {w < 7 ? 1 : 2, false, 0};
    return {(w + 5) / 10, true, g};
}

std::vector<Segment> linePositions(Side side, const LinePen& pen, const platform::Rect& r) {
    const int w = pen.pixels;
    const int g = pen.gap;
    // Offsets that split the pen width about the edge; for a 1-pixel pen h1, h2, e, k, b and d are
    // 0, while o and t are 1.
    const int h1 = (w + 1) / 2 - 1;
    const int h2 = w / 2;
    const int o = w % 2;
    const int e = 1 - o;
    const int k = (w > 6 && o == 1) ? 1 : 0;
    const int b = w > 1 ? 1 : 0;
    const int t = w < 3 ? 1 : 0;
    const int d = w - h2 - o + k;
    const int x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    auto vertical = [](int x, int from, int to) { return Segment{{x, from}, {x, to}}; };
    auto horizontal = [](int y, int from, int to) { return Segment{{from, y}, {to, y}}; };
    // Worked for a 1-pixel pen: left runs along x1, top along y1, right along x2 and bottom along
    // y2, each from the near corner to one past the far one.
    if (!pen.twoLines) {
        switch (side) {
            case Side::Left:
                return {vertical(x1 + d, y1 + d, y2 + w + k - b - h1)};
            case Side::Top:
                return {horizontal(y1 + d, x1 + d, x2 + w + k - b - h1)};
            case Side::Right:
                return {vertical(x2 + w + k - h1 - 1, y1 + d, y2 + w - b - h1)};
            case Side::Bottom:
                return {horizontal(y2 + w + k - h1 - 1, x1 + d, x2 + w + k - b - h1)};
        }
    }
    // Two strokes: the outer one lies outside the edge and the inner one a gap further in; with a
    // 1-pixel pen and gap 1 the left strokes lie at x1-1 and x1+1.
    switch (side) {
        case Side::Left:
            return {vertical(x1 - o - h2, y1 - o - h2, y2 + t + h1 + g),
                    vertical(x1 + e + h1 + g, y1 + e + h1 + g, y2 - b - h1)};
        case Side::Top:
            return {horizontal(y1 - o - h2, x1 - o - h2, x2 + t + h1 + g),
                    horizontal(y1 + e + h1 + g, x1 + e + h1 + g, x2 - b - h1)};
        case Side::Right:
            return {vertical(x2 + g - h1 + w - 1, y1 - o - h2, y2 + t + h1 + g),
                    vertical(x2 - h1 - 1, y1 + e + h1 + g, y2 - b - h1)};
        case Side::Bottom:
            return {horizontal(y2 + g - h1 + w - 1, x1 - o - h2, x2 + t + h1 + g),
                    horizontal(y2 - h1 - 1, x1 + e + h1 + g, x2 - b - h1)};
    }
    // Reached only for a side value outside the four cases.
    return {};
}

int textInset(Side side, const LinePen& pen) {
    // On the left and top, text moves past every stroke; on the right and bottom only for double
    // lines, by the pen width. A 2-pixel double pen with gap 1 insets the left by 3 and the right
    // by 2.
    if (side == Side::Left || side == Side::Top)
        return pen.twoLines ? pen.pixels + pen.gap : pen.pixels;
    return pen.twoLines ? pen.pixels : 0;
}

}  // namespace paint
