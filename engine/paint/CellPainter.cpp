/*
 * Paints one cell of a view, either on its own or inside a grid row. run() first updates the row
 * state that the cells of a row share through DrawPass: hiding marks, shading, sub-column edges
 * and group state. It then finds the cell's device rectangle and returns early for frames that are
 * not drawn and for cells outside the clip. Otherwise it draws the borders, selects the font,
 * picks the colours and draws the content by element type. drawBorders must run before the text
 * steps because it sets m_text, the rectangle they draw in. chooseColours sets m_back and
 * m_textColour, which fillBackground then applies.
 */
#include "engine/paint/CellPainter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/paint/PaintView.h"
#include "platform/SystemColours.h"
#include "platform/TypedNumber.h"

namespace paint {

using platform::Colour;
using platform::Point;
using platform::Rect;

namespace {

// The background of a selected cell on screen. kSelectionTextOnWindow replaces the inverted text
// colour when that colour equals the window colour.
constexpr Colour kSelectionBack = platform::rgb(178, 230, 244);
constexpr Colour kSelectionTextOnWindow = platform::rgb(60, 60, 60);
// The background used off screen; fillBackground fills a printed cell only when its background
// differs from this.
constexpr Colour kWhite = platform::rgb(255, 255, 255);
// The longest text a cell draws.
constexpr size_t kLongestText = 8191;

// Strict overlap test: rectangles that only share an edge (a.right == b.left) do not meet.
bool meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Only an ASCII digit in the first byte counts, so "-5" and " 5" give false, as does an empty
// string.
bool startsWithDigit(std::string_view s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

}  // namespace

// m_grid is the cell's parent and may be null; each use checks it first.
CellPainter::CellPainter(PaintView& view, DrawPass& pass, ZunaCell& cell,
                         platform::DeviceContext& dc, platform::DeviceContext& measure,
                         const CellCall& call)
    : m_view(view),
      m_pass(pass),
      m_cell(cell),
      m_grid(cell.parent),
      m_dc(dc),
      m_measure(measure),
      m_call(call) {}

bool CellPainter::hasFlag(ElementFlag bits) const {
    return m_cell.hasFlag(bits);
}

void CellPainter::run() {
    rowBookkeeping();
    const DocumentProperties& doc = m_view.properties();
    // A frame is drawn only when the document asks for a frame border, and then only in print
    // preview or off screen.
    if (m_cell.type == ZI_FRAME &&
        !(doc.frameBorder && (m_view.settings.printPreview || !onScreen())))
        return;
    // The grid style is the low 16 bits of the grid's border word; it is 0 outside a grid or
    // without a parent.
    m_gridStyle = inGrid() && m_grid ? (m_grid->format().border & 0xFFFF) : 0;
    // The sub-column edges are reset at column 0 of each row. They are copied only when the cell
    // has at least 3 marks and the vector holds that many, so otherwise subColumns finds fewer
    // than 3 and declines.
    if (m_call.column == 0) {
        m_pass.row.subColumnEdges.clear();
        const std::int32_t n = m_cell.nmarks();
        const std::vector<std::int32_t>& marks = m_cell.marks();
        if (n >= 3 && marks.size() >= static_cast<size_t>(n))
            m_pass.row.subColumnEdges.assign(marks.begin(), marks.begin() + n);
    }
    // The parent's top-left corner in twips is the origin; deviceRect writes the device rectangle
    // into m_device.
    Point origin{m_call.parentRect.left, m_call.parentRect.top};
    m_cell.deviceRect(&m_view, m_device, &origin);
    // An annotation line with any bit above the low two of its link word is drawn by
    // annotationLine alone, with no borders, font or colours.
    if (m_cell.type == ZI_ANNOTATION_LINE && (m_cell.linkFlags() >> 2) != 0) {
        annotationLine();
        return;
    }
    // Group state moves on before the clip test, so it stays in step even for cells that are
    // clipped out.
    groupValues();
    // A group start or member runs even when clipped, because drawText stores the group prefix
    // that later members use for their offset.
    if (!meets(m_device, m_call.clip) && !hasFlag(ElementFlag::LongLeftStub) &&
        !(m_cell.linkFlags() & (linkword::GroupStart | linkword::GroupMember)))
        return;
    drawBorders();
    selectFont();
    // Frames and annotation lines stop after their borders and font, with no fill or text.
    if (m_cell.type == ZI_FRAME || m_cell.type == ZI_ANNOTATION_LINE) return;
    chooseColours();
    switch (m_cell.type) {
        case ZI_TEXT:
        case ZI_ANNOTATION:
        case ZI_ATTACHMENT_COMMENT:
            drawText();
            break;
        case ZI_PICTURE:
            fillBackground(m_text);
            picture();
            break;
        case ZI_ATTACHMENT_FILE:
            fillBackground(m_text);
            attachment();
            break;
        default:
            break;
    }
}

void CellPainter::rowBookkeeping() {
    RowState& rs = m_pass.row;
    // On the first cell of a new row, the current mark becomes the previous one, so the boundary
    // test below compares this row with the row before it. Example: previous row marked, this row
    // not, with k30 on: the boundary is true and hiding mode is false.
    if (m_call.row != rs.previousRow) {
        rs.previousHidingMark = rs.hidingMark;
        rs.previousRow = m_call.row;
    }
    if (!inGrid()) rs.shading.on = false;
    // Line hiding takes effect only when breakBoxing is nonzero.
    const bool k30 = m_view.properties().breakBoxing != 0;
    rs.hidingMark = inGrid() && hasFlag(ElementFlag::LongLeftRow);
    m_hidingMode = k30 && rs.hidingMark;
    m_hidingBoundary = k30 && inGrid() && rs.hidingMark != rs.previousHidingMark;
}

void CellPainter::groupValues() {
    RowGroupState& groups = m_pass.row.groups;
    if (!inGrid()) {
        groups.clear();
        return;
    }
    // The grid draws a row from its last column: the first cell drawn moves
    // the groups on.
    if (m_pass.row.lastColumn) groups.update(m_cell.flags());
}

LineWidths CellPainter::lineWidths() const {
    const ViewGeometry& g = m_view.geometry;
    const DocumentProperties& doc = m_view.properties();
    return {g.lengthToDeviceY(doc.thinLine), g.lengthToDeviceY(doc.thickLine),
            g.lengthToDeviceY(250), g.lengthToDeviceY(300)};
}

// Copies the cell's situation into a BorderCell, so the pure decideSide chooses each side's line.
void CellPainter::drawBorders() {
    BorderCell bc;
    bc.gridStyle = m_gridStyle;
    bc.inGrid = inGrid();
    bc.row = m_call.row;
    bc.column = m_call.column;
    // lastRow counts rows from the call, while lastColumn needs the grid's column count and is
    // false without a grid.
    bc.lastRow = inGrid() && m_call.row == m_call.rows - 1;
    bc.lastColumn = inGrid() && m_grid && m_call.column == m_grid->columns() - 1;
    bc.flags = m_cell.flags();
    bc.frame = m_cell.type == ZI_FRAME;
    bc.groups = m_pass.row.groups;
    bc.hidingMode = m_hidingMode;
    bc.hidingBoundary = m_hidingBoundary;
    bc.border = m_cell.format().border;
    const LineWidths widths = lineWidths();
    // The array is indexed by the Side value: left, top, right, bottom.
    int inset[4] = {0, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        const Side side = static_cast<Side>(s);
        SideLine line = decideSide(bc, side, widths);
        if (line.kind == LineKind::None) continue;
        // An outline is drawn with the cell pen only on screen with showBorder set. It uses the
        // default one-pixel pen and never moves the text in.
        if (line.kind == LineKind::Outline) {
            if (onScreen() && m_view.settings.showBorder) {
                m_dc.selectPen(m_pass.tools.cellPen);
                for (const Segment& seg : linePositions(side, LinePen{}, m_device))
                    m_dc.line(seg.from, seg.to);
                m_dc.selectPen(m_pass.tools.blackPen);
            }
            continue;
        }
        const LinePen pen = penFor(line, widths.thin);
        // The inset is taken even when drawSide then skips the line, so text keeps its distance
        // from a hidden line.
        inset[s] = textInset(side, pen);
        drawSide(side, line, widths.thin);
    }
    // m_text is the device rectangle moved in on each side by that side's line.
    m_text = Rect{m_device.left + inset[0], m_device.top + inset[1], m_device.right - inset[2],
                  m_device.bottom - inset[3]};
}

void CellPainter::drawSide(Side side, const SideLine& line, int thin) {
    // In hiding mode the left and right lines are left out. A LongLeftEnd cell also loses its left
    // line, except in column 0 of a grid with style 0.
    if (m_hidingMode && (side == Side::Left || side == Side::Right)) return;
    if (side == Side::Left && hasFlag(ElementFlag::LongLeftEnd) &&
        !(m_call.column == 0 && m_gridStyle == 0 && inGrid()))
        return;
    const LinePen pen = penFor(line, thin);
    selectLinePen(pen.pixels);
    for (const Segment& seg : linePositions(side, pen, m_device)) m_dc.line(seg.from, seg.to);
}

// One pixel or less uses the black pen. A wider pen needs widePenWidth set before widePen() is
// called.
void CellPainter::selectLinePen(int pixels) {
    DrawTools& t = m_pass.tools;
    if (pixels <= 1) {
        m_dc.selectPen(t.blackPen);
        return;
    }
    t.widePenWidth = pixels;
    m_dc.selectPen(t.widePen());
}

void CellPainter::selectFont() {
    CellFont key = m_cell.format().font;
    // Equal to (size*scale + 25)/1000, which rounds size*scale/1000 to the nearest integer for
    // positive values: size 240 at scale 75 gives 18. 64-bit keeps the product from overflowing.
    const auto scaled =
        (static_cast<std::int64_t>(key.size) * m_view.geometry.scale * 20 + 500) / 20000;
    key.size = static_cast<std::int32_t>(scaled);
    m_pass.fonts().select(key, m_dc, m_measure);
}

void CellPainter::chooseColours() {
    const Colour window = platform::systemColour(platform::SystemColour::Window);
    // The background starts as the window colour on screen and white off screen.
    m_back = onScreen() ? window : kWhite;
    m_selected = onScreen() && m_view.isInSelection(&m_cell);
    const std::int32_t own = m_cell.format().textColour.rgb();
    // A text colour of -1 means none and gives black.
    const Colour text = own == -1 ? 0 : static_cast<Colour>(own);
    // A selected cell gets the selection background and its text colour inverted in the low 24
    // bits; black text becomes 0xFFFFFF. Own background, shading and value ranges are all skipped.
    if (m_selected) {
        m_back = kSelectionBack;
        m_textColour = (~text) & 0xFFFFFF;
        if (m_textColour == window) m_textColour = kSelectionTextOnWindow;
        return;
    }
    m_textColour = text;
    const std::int32_t back = m_cell.format().backColour.rgb();
    // The cell's own background comes first. Shading then applies only where there is none, and
    // value ranges run last, so a range colour wins over shading.
    if (back != -1) m_back = static_cast<Colour>(back);
    shading();
    valueRanges();
}

void CellPainter::shading() {
    RowState& rs = m_pass.row;
    // This applies when row shading is on or carried over.
    if (!(rs.shading.on || rs.shadingCarried)) return;
    const DocumentProperties& doc = m_view.properties();
    // A cell with its own background keeps it. In column 0 it also turns row shading off in the
    // shared row state, which later cells of the row read.
    if (m_cell.format().backColour.rgb() != -1) {
        if (m_call.column == 0) rs.shading.on = false;
        return;
    }
    if (!doc.shadePercent) return;
    Colour c = rs.shading.colour(doc);
    // This value from the shading colour means no colour, and the background stays as it is.
    if (c == 0xFFFFFFFFu) return;
    m_back = c;
    m_filled = true;
}

// Picks the cell whose text value ranges read. A row followed by a percent row reads the next
// row's cell when the row has no percentages and ranges skip absolutes. A percent follower reads
// the row above when the row has percentages and ranges apply to absolutes. Otherwise it reads its
// own cell when the two settings agree, and none when they differ. A row out of range, or a column
// past the grid, also gives null.
const ZunaCell* CellPainter::valueSource() const {
    const RowClass k = m_call.rowClass;
    const bool absolutes = m_view.properties().rangesApplyToAbsolutes != 0;
    auto at = [&](int r) -> const ZunaCell* {
        if (!m_grid || r < 0 || r >= m_grid->rows() || m_call.column >= m_grid->columns())
            return nullptr;
        return m_grid->cell(r, m_call.column);
    };
    using RC = RowClass;
    const bool noPercentages = any(k & RC::NoPercentages);
    if (any(k & RC::FollowedByPercent) && noPercentages && !absolutes) return at(m_call.row + 1);
    if (any(k & RC::PercentFollower) && !noPercentages && absolutes) return at(m_call.row - 1);
    if (absolutes == noPercentages) return &m_cell;
    return nullptr;
}

void CellPainter::valueRanges() {
    const RowClass k = m_call.rowClass;
    // Value ranges apply only to body rows past the stub column.
    if (!any(k & RowClass::BodyRow) || m_call.column <= 0) return;
    const DocumentProperties& doc = m_view.properties();
    // With excludeSigs set, a cell with its own background keeps it.
    if (doc.excludeSigs && m_cell.format().backColour.rgb() != -1) return;
    if (!doc.valueRangesOn) return;
    if (doc.excludeTotals && m_cell.hasRowClass(RowClass::TotalsColumn)) return;
    if (doc.excludeBase && any(k & RowClass::BaseRow)) return;
    const ZunaCell* source = valueSource();
    if (!source) return;
    std::string_view text = source->textOrEmpty();
    // Only text that starts with a digit, or is exactly "*" or "**", is coloured; the stars count
    // as value 0.
    if (!startsWithDigit(text) && text != "*" && text != "**") return;
    const double value = startsWithDigit(text) ? platform::atofC(text) : 0.0;
    // The first enabled range whose inclusive bounds hold the value wins. Example: 12.5 with range
    // 0 enabled as [10, 20] takes range 0's colour. A range colour equal to the no-colour value
    // stops the search unchanged.
    for (int i = 0; i < 3; ++i) {
        if (!doc.useRange[i]) continue;
        if (value < doc.rangeBounds[2 * i] || value > doc.rangeBounds[2 * i + 1]) continue;
        const Colour c = doc.rangeColours[i];
        if (c == 0xFFFFFFFFu) return;
        if (doc.colourForeground) {
            m_textColour = c;
        } else {
            m_back = c;
            m_filled = true;
        }
        return;
    }
}

void CellPainter::fillBackground(const Rect& r) {
    // The rectangle is filled only for an own background, a selection, shading or a range fill, or
    // a non-white printed background; otherwise what lies under it stays. The text and back
    // colours are set either way.
    const bool printedColour = !onScreen() && m_back != kWhite;
    if (m_cell.format().backColour.rgb() != -1 || m_selected || m_filled || printedColour) {
        m_dc.fillRect(r, platform::Brush{platform::BrushStyle::Solid, m_back});
    }
    m_dc.setTextColour(m_textColour);
    m_dc.setBackColour(m_back);
}

// Stores the width and height of "0" and the width of "%" in the pass's shared text state. An
// eighth of the digit width is used as a small pad.
void CellPainter::measure() {
    platform::Size zero = m_measure.textExtent("0");
    TextState& ts = m_pass.text;
    ts.digitWidth = zero.cx;
    ts.lineHeight = zero.cy;
    ts.percentWidth = m_measure.textExtent("%").cx;
    m_dw8 = ts.digitWidth / 8;
}

namespace {

// The parts of a cell's text: the main part, and the part written at the
// right (after a line feed or 0x01 byte, or else after a tab).
struct TextParts {
    std::string_view main;
    std::string_view second;
    bool newlineMode = false;
};

// A line feed is looked for first and 0x01 only without one. In newline mode the main part is also
// cut at its first tab: "A\tX\nB" gives "A" and "B". In tab mode the second part is everything
// after the first tab, further tabs included: "12\t34\t5" gives "12" and "34\t5".
TextParts splitText(std::string_view all) {
    TextParts p;
    p.main = all;
    size_t cut = all.find('\n');
    if (cut == std::string_view::npos) cut = all.find('\x01');
    if (cut != std::string_view::npos) {
        p.newlineMode = true;
        p.main = all.substr(0, cut);
        p.second = all.substr(cut + 1);
        size_t tab = p.second.find('\t');
        if (tab != std::string_view::npos) p.second = p.second.substr(0, tab);
    }
    size_t tab = p.main.find('\t');
    if (tab != std::string_view::npos) {
        if (!p.newlineMode) p.second = all.substr(tab + 1);
        p.main = p.main.substr(0, tab);
    }
    return p;
}

// Only spaces are trimmed, not tabs.
std::string_view trimFront(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view trimBack(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

void CellPainter::drawText() {
    std::string_view all = m_cell.textOrEmpty();
    // Text is capped at kLongestText bytes before anything is measured.
    if (all.size() > kLongestText) all = all.substr(0, kLongestText);
    const bool wrapped = m_cell.type == ZI_ANNOTATION || m_cell.type == ZI_ATTACHMENT_COMMENT;
    TextParts parts = wrapped ? TextParts{all, {}, false} : splitText(all);
    measure();
    TextState& ts = m_pass.text;
    const int dw = ts.digitWidth;
    const int lh = ts.lineHeight;
    const int pw = ts.percentWidth;
    // This is the right-hand reserve for right-justified text. In a grid it is at least cellMargin
    // percent of the width: 5 percent of 400 pixels gives 20.
    int reserve = pw + m_dw8;
    const std::int32_t link = m_cell.linkFlags();
    // n is the count field of the link word. In column 0 a group start measures its first n
    // characters as the prefix for later group members and then uses no count itself; a cell that
    // is neither start nor member clears the prefix.
    int n = link & linkword::CountMask;
    if (m_call.column <= 0) {
        if (link & linkword::GroupStart) {
            // The prefix is at most the whole text, however large n is.
            size_t count = std::min(static_cast<size_t>(n), all.size());
            ts.groupPrefix = m_measure.textExtent(all.substr(0, count)).cx;
            n = 0;
        } else if (!(link & linkword::GroupMember)) {
            ts.groupPrefix = 0;
        }
    }
    const int tw = m_measure.textExtent(parts.main).cx;
    const int width = m_text.width();
    const int height = m_text.height();
    if (inGrid()) {
        auto margin = static_cast<int>(static_cast<std::int64_t>(m_view.properties().cellMargin) *
                                       width / 100);
        reserve = std::max(reserve, margin);
    }
    const int justify = m_cell.format().justification & 0xF;
    const int vertical = m_cell.format().justification & 0xF0;
    int xo = 0;
    // For text 60 wide in a width of 300, with a percent width of 12, a pad of 1 and n of 0: RIGHT
    // gives 300-60-13 = 227, leaving room for a percent sign, and RIGHT1 adds the 12 back, giving
    // 239. Centring goes negative when the text is wider than the cell.
    switch (justify) {
        case JUSTIFY_CENTER:
            xo = (width - tw) / 2;
            break;
        case JUSTIFY_RIGHT1:
            xo = width - tw - reserve + pw - n * dw;
            break;
        case JUSTIFY_RIGHT:
            xo = width - tw - reserve - n * dw;
            break;
        default:
            if (m_call.column <= 0 && (link & linkword::Indent))
                xo = n * ts.indentUnit + m_dw8;
            else if (m_call.column <= 0 && (link & linkword::GroupMember))
                xo = ts.groupPrefix + m_dw8;
            else
                xo = n * dw + m_dw8;
            break;
    }
    int yo = 0;
    // Text is centred vertically when asked, or when the cell is no taller than a line, where the
    // offset can be negative. It is at the bottom when asked, and at the top otherwise.
    if (vertical == JUSTIFY_MIDDLE || height <= lh)
        yo = (height - lh) / 2;
    else if (vertical == JUSTIFY_BOTTOM)
        yo = height - lh;

    fillBackground(m_text);
    if (wrapped) {
        wrappedText(all);
        return;
    }
    // When the sub-column layout succeeds, the second part and the decorations are not drawn.
    if (m_call.column == 0 && subColumns(all, yo)) return;
    m_dc.textOut(Point{m_text.left + xo, m_text.top + yo}, parts.main);
    // In newline mode the second part sits at the right, one digit width in. For left
    // justification, or codes above JUSTIFY_RIGHT, it sits a third of a percent width in from the
    // right. Otherwise it follows the main text, and any part that runs past the right edge first
    // gets the background filled behind it.
    if (!parts.second.empty()) {
        const int w2 = m_measure.textExtent(parts.second).cx;
        int x = 0;
        if (parts.newlineMode) {
            x = m_text.right - w2 - dw;
        } else if (justify == JUSTIFY_LEFT || justify > JUSTIFY_RIGHT) {
            x = m_text.right - pw / 3 - w2;
        } else {
            x = m_text.left + xo + tw;
            if (x + w2 > m_text.right)
                m_dc.fillRect(Rect{x, m_text.top, x + w2, m_text.bottom},
                              platform::Brush{platform::BrushStyle::Solid, m_back});
        }
        m_dc.textOut(Point{x, m_text.top + yo}, parts.second);
    }
    decorations(parts.main, xo, yo, tw);
}

void CellPainter::wrappedText(std::string_view text) {
    // Wrapped text keeps a one-pixel gap inside the text rectangle on each side. Both right
    // justifications map to right alignment.
    Rect r{m_text.left + 1, m_text.top + 1, m_text.right - 1, m_text.bottom - 1};
    unsigned flags = platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;
    switch (m_cell.format().justification & 0xF) {
        case JUSTIFY_CENTER:
            flags |= platform::DT_CENTER;
            break;
        case JUSTIFY_RIGHT1:
        case JUSTIFY_RIGHT:
            flags |= platform::DT_RIGHT;
            break;
        default:
            break;
    }
    m_dc.drawText(text, r, flags);
}

// Each edge packs a character position above its low 4 bits and an alignment code in them. The
// layout needs at least 3 edges and a last position above 0. It declines when any inner edge falls
// just after a non-blank character, so no word is split.
bool CellPainter::subColumns(std::string_view text, int yo) {
    const std::vector<int>& edges = m_pass.row.subColumnEdges;
    const size_t c = edges.size();
    if (c < 3) return false;
    std::vector<int> pos(c);
    for (size_t i = 0; i < c; ++i) pos[i] = std::max(edges[i] >> 4, 0);
    const int last = pos[c - 1];
    if (last <= 0) return false;
    // The text laid into spaces as long as the furthest edge, so that a
    // segment past the text's end reads blanks.
    std::string laid(text);
    if (laid.size() < static_cast<size_t>(last)) laid.resize(static_cast<size_t>(last), ' ');
    // Position 0 is never tested, since it has no character before it.
    for (size_t i = 0; i + 1 < c; ++i) {
        const auto p = static_cast<size_t>(pos[i]);
        if (p != 0 && p <= laid.size() && laid[p - 1] != ' ') return false;
    }
    const int width = m_text.width();
    // Character positions map in proportion to the width: edges 0, 10 and 20 over 200 pixels give
    // segments 0–100 and 100–200.
    auto offset = [&](size_t i) {
        return static_cast<int>(static_cast<double>(pos[i]) * width / last);
    };
    for (size_t i = 0; i + 1 < c; ++i) {
        const auto p = static_cast<size_t>(pos[i]);
        std::string_view seg;
        // The last segment takes all the text from its start. An inner segment whose next edge
        // does not lie further on is empty.
        if (p < text.size()) {
            seg = std::string_view(text).substr(p);
            if (i + 2 < c && pos[i + 1] > pos[i])
                seg = seg.substr(0, static_cast<size_t>(pos[i + 1] - pos[i]));
            else if (i + 2 < c)
                seg = {};
        }
        std::string out;
        // Code 1 trims the front and adds a space, left aligned; 4 trims both ends and centres; 8
        // trims the back and adds a space, right aligned; any other code is drawn as it stands.
        switch (edges[i] & 0xF) {
            case 1:
                out = " " + std::string(trimFront(seg));
                break;
            case 4:
                out = std::string(trimBack(trimFront(seg)));
                break;
            case 8:
                out = std::string(trimBack(seg)) + " ";
                break;
            default:
                out = std::string(seg);
                break;
        }
        const int left = m_text.left + offset(i);
        const int right = m_text.left + offset(i + 1);
        const int sw = m_measure.textExtent(out).cx;
        int x = left;
        if ((edges[i] & 0xF) == 4)
            x = left + ((right - sw) - left) / 2;
        else if ((edges[i] & 0xF) == 8)
            x = right - sw;
        m_dc.textOut(Point{x, m_text.top + yo}, out);
    }
    return true;
}

void CellPainter::decorations(std::string_view main, int xo, int yo, int tw) {
    const bool g4 = inGrid() && m_gridStyle == 4;
    // The plain style holds outside a grid, in style 4, and in style 3 for cells that are not
    // headings.
    const bool plainStyle = !inGrid() || g4 || (m_gridStyle == 3 && !hasFlag(ElementFlag::Heading));
    const bool on =
        hasFlag(ElementFlag::UnderlineTag) ||
        (hasFlag(ElementFlag::LastOfHeadingLevel | ElementFlag::AfterRule) && plainStyle) ||
        (g4 && m_call.column != 0 && hasFlag(ElementFlag::LastHeadingLine));
    if (!on) return;
    const ViewGeometry& g = m_view.geometry;
    const int size = m_cell.format().font.size;
    // The pen width is the device length of 2.5 times the font size, in tenths, rounded to whole
    // pixels.
    const int width = (g.lengthToDeviceY((size * 5) / 2) + 5) / 10;
    // A width under 2 (every usual size, stored negative) is the black pen.
    selectLinePen(width < 2 ? 1 : width);
    const TextState& ts = m_pass.text;
    const bool full = m_view.properties().fullUnderline != 0;
    // The decorations can be on while no underline is drawn, for example a style 4 last heading
    // line without fullUnderline; then only the after rule may be drawn.
    const bool underline = hasFlag(ElementFlag::UnderlineTag) ||
                           (!main.empty() && hasFlag(ElementFlag::LastOfHeadingLevel)) ||
                           (full && g4 && hasFlag(ElementFlag::LastHeadingLine));
    if (underline) {
        // The default underline lies 2 pixels above the text bottom across the full width. A
        // heading-level underline sits under the line of text with a fixed inset, and a style 4
        // last heading line takes a smaller inset instead.
        int y = m_text.bottom - 2;
        int inset = 0;
        if (hasFlag(ElementFlag::LastOfHeadingLevel)) {
            y = m_text.top + yo + ts.lineHeight - 2;
            inset = g.lengthToDeviceX(80);
        }
        if (g4 && hasFlag(ElementFlag::LastHeadingLine)) inset = g.lengthToDeviceX(40);
        m_dc.line(Point{m_text.left + inset, y}, Point{m_text.right - inset, y});
    }
    // The after rule lies along the top of the text and ends where the text ends. It is three
    // digit widths long for right-justified text and the text's width otherwise.
    if (!main.empty() && hasFlag(ElementFlag::AfterRule)) {
        const int justify = m_cell.format().justification & 0xF;
        const int end = m_text.left + xo + tw;
        const int length =
            (justify == JUSTIFY_RIGHT1 || justify == JUSTIFY_RIGHT) ? 3 * ts.digitWidth : tw;
        const int y = m_text.top + yo;
        m_dc.line(Point{end - length, y}, Point{end, y});
    }
}

}  // namespace paint
