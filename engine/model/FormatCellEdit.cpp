/*
 * Holds the Format Cell dialog's working CellFormat and a bit set of the properties touched since
 * load. load resets both from the element, each setter changes the format and sets its bit, and
 * the getters read the format back for the controls. apply then writes only the flagged
 * properties, so load comes first. Sizes are kept negative in tenths of a point, and justification
 * packs the horizontal code in the low nibble and the vertical one in the high nibble.
 */
#include "engine/model/FormatCellEdit.h"

#include <cstdio>

#include "engine/model/StandardColours.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaTable.h"
#include "platform/TypedNumber.h"

// Starts from a default format with no bits set, so apply straight after load writes nothing. A
// text colour of -2 reads as 0, a background of -2 as 0xFFFFFFFF, and a negative alignment as 0.
// The element's vertical value is already in high-nibble form, so it is masked, not shifted.
void FormatCellEdit::load(ZunaList& e, ElementView* view, ZunaTable& table) {
    m_format = CellFormat();
    m_changes = 0;
    CellFont& font = m_format.font;
    font.size = -e.pointSize(view);
    font.face = table.fontFaceSymbol(e.faceName(view));
    font.setWeightNibble(e.isBold(view) ? 7 : 4);
    font.setFlag(CellFont::Italic, e.isItalic(view) != 0);
    font.setFlag(CellFont::Underline, e.isUnderline(view) != 0);
    const std::int32_t text = e.textColor(view);
    const std::int32_t back = e.backColor(view);
    m_format.textColour.setRgb(text == -2 ? 0u : static_cast<std::uint32_t>(text));
    m_format.backColour.setRgb(back == -2 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(back));
    const std::int32_t h = e.horzAlign(view), v = e.vertAlign(view);
    m_format.justification = (h < 0 ? 0 : (h & 0x0F)) | (v < 0 ? 0 : (v & 0xF0));
}

void FormatCellEdit::setBold(bool on) {
    m_format.font.setWeightNibble(on ? 7 : 4);
    m_changes |= Bold;
}
void FormatCellEdit::setItalic(bool on) {
    m_format.font.setFlag(CellFont::Italic, on);
    m_changes |= Italic;
}
void FormatCellEdit::setUnderline(bool on) {
    m_format.font.setFlag(CellFont::Underline, on);
    m_changes |= Underline;
}
void FormatCellEdit::setStrikeOut(bool on) {
    m_format.font.setFlag(CellFont::StrikeOut, on);
}
void FormatCellEdit::setHorizontal(int code) {
    m_format.justification = (m_format.justification & 0xF0) | (code & 0x0F);
    m_changes |= Horizontal;
}
void FormatCellEdit::setVertical(int code) {
    // The code is shifted into the high nibble: code 2 gives 0x20, which vertical() shifts back to
    // 2 and apply passes on as 0x20.
    m_format.justification = (m_format.justification & 0x0F) | ((code * 16) & 0xF0);
    m_changes |= Vertical;
}
void FormatCellEdit::setFace(const char* name, ZunaTable& table) {
    m_format.font.face = table.fontFaceSymbol(name);
    m_changes |= Face;
}
// A size that is not positive, or NaN, is ignored, and a zoom that is not positive counts as 1.
// Example: 9.5 points at zoom 1.5 gives size -95 and unscaledSize -63 (63.33 + 0.5, truncated).
void FormatCellEdit::chooseSize(double points, double zoom) {
    if (!(points > 0)) return;
    const double z = zoom > 0 ? zoom : 1.0;
    m_format.font.unscaledSize = -static_cast<int>(points * 10 / z + 0.5);
    m_format.font.size = -static_cast<int>(points * 10 + 0.5);
    m_changes |= Size;
}
bool FormatCellEdit::typeSize(const std::string& text, double zoom) {
    const auto points = platform::typedNumber(text);
    // Unparsable text or an out-of-range number returns before chooseSize, so the format and the
    // change bits stay as they were.
    if (!points || !(*points >= kMinTypedSize && *points <= kMaxTypedSize)) return false;
    chooseSize(*points, zoom);
    return true;
}

platform::UserText FormatCellEdit::typedSizeMessage() {
    return "The point size must be between 2 and 1638 points.";
}

void FormatCellEdit::setTextColour(std::uint32_t rgb) {
    m_format.textColour.setRgb(rgb);
    m_changes |= TextColour;
}
void FormatCellEdit::setBackColour(std::uint32_t rgb) {
    m_format.backColour.setRgb(rgb);
    m_changes |= BackColour;
}

std::string FormatCellEdit::sizeText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", -m_format.font.size / 10.0);
    return buf;
}

std::string FormatCellEdit::faceName() const {
    return m_format.font.faceName();
}

std::uint32_t FormatCellEdit::textRgb() const {
    return static_cast<std::uint32_t>(m_format.textColour.rgb());
}
std::uint32_t FormatCellEdit::backRgb() const {
    return static_cast<std::uint32_t>(m_format.backColour.rgb());
}

namespace {
// Searches the first entries colours of standardColours in order; the first match wins, and no
// match gives other.
int entryOf(std::int32_t rgb, int entries, int other) {
    for (int i = 0; i < entries; ++i)
        if (standardColours[i] == rgb) return i;
    return other;
}
}  // namespace

int FormatCellEdit::foregroundIndex() const {
    return entryOf(m_format.textColour.rgb(), 16, kForegroundOther);
}
int FormatCellEdit::backgroundIndex() const {
    return entryOf(m_format.backColour.rgb(), 17, kBackgroundOther);
}

// Bold goes out as whether the weight nibble times 100 exceeds 400, so 7 sends true and 4 false.
// The size goes out twice: the tenths divided by the zoom and rounded, with 1, then the tenths
// themselves, with 0; 95 at zoom 1.5 sends 63, then 95.
bool FormatCellEdit::apply(ZunaList& e, ElementView* view, double zoom) const {
    if (!m_changes) return false;
    const CellFont& font = m_format.font;
    if (m_changes & Bold) e.setBold(view, font.weightNibble() * 100 > 400);
    if (m_changes & Italic) e.setItalic(view, font.isItalic());
    if (m_changes & Underline) e.setUnderline(view, font.isUnderline());
    if (m_changes & Horizontal) e.setHorzAlign(view, m_format.justification & 0x0F);
    if (m_changes & Vertical) e.setVertAlign(view, m_format.justification & 0xF0);
    if (m_changes & TextColour) e.setTextColor(view, textRgb());
    if (m_changes & BackColour) e.setBackColor(view, backRgb());
    if (m_changes & Face) e.setFaceName(view, font.faceName());
    if (m_changes & Size) {
        const double z = zoom > 0 ? zoom : 1.0;
        const int size10 = -font.size;
        e.setPointSize(view, static_cast<int>(size10 / z + 0.5), 1);
        e.setPointSize(view, size10, 0);
    }
    return true;
}

// Starts 2 pixels inside the box's top left. Centring adds half the spare room to that inset,
// JUSTIFY_RIGHT1 keeps 2 pixels from the right edge and JUSTIFY_RIGHT 40. Example: a box 100 wide
// with text 40 wide centres at x = 2 + 30 = 32.
platform::Point FormatCellEdit::examplePosition(const platform::Rect& box, int w, int h,
                                                int justification) {
    platform::Point p{box.left + 2, box.top + 2};
    switch (justification & 0x0F) {
        case JUSTIFY_CENTER:
            p.x += (box.right - w - box.left) / 2;
            break;
        case JUSTIFY_RIGHT1:
            p.x = box.right - w - 2;
            break;
        case JUSTIFY_RIGHT:
            p.x = box.right - w - 40;
            break;
        default:
            break;
    }
    switch (justification & 0xF0) {
        case JUSTIFY_MIDDLE:
            p.y += (box.bottom - h - box.top) / 2;
            break;
        case JUSTIFY_BOTTOM:
            p.y = box.bottom - h - 2;
            break;
        default:
            break;
    }
    return p;
}
