/*
 * Gives every element its default behaviour. Each formatting getter reads format(), and each
 * formatting setter writes through editFormat(), so an element that shares a format gets its own
 * copy before the change. The view argument is ignored throughout, and the geometry setters only
 * store the new edge. The defaults give no text, no link flags and no parent grid.
 */
#include "engine/model/ZunaList.h"

#include "baselib/BlockHeader.h"
#include "engine/model/ZunaSymbol.h"
#include "engine/model/ZunaTable.h"

// Zero until it is set, so grids built before then take border 0.
std::uint32_t RenderBorder = 0;

ZunaList::ZunaList(std::int32_t type_, const ZunaRect& rect_, ZunaSymbol* style_)
    : style(style_), rect(rect_), type(type_) {
    // A style with a format seeds the element's own copy; without one, the element keeps pointing
    // at defaultCellFormat().
    if (style && style->format) editFormat().copyFrom(*style->format, 0);
}

ZunaList::~ZunaList() {
    if (ownsFormat()) freeOwnFormat(formatPointer());
}

void ZunaList::shareFormat(ZunaTable& table) {
    if (!ownsFormat()) return;
    // The shared record is looked up while the element's own copy is still alive, because format()
    // reads that copy; the copy is freed only afterwards. The stored pointer lacks the own bit, so
    // ownsFormat becomes false.
    const CellFormat* shared = table.sharedFormat(format());
    freeOwnFormat(formatPointer());
    m_formatBits = reinterpret_cast<std::uintptr_t>(shared);
}

std::int32_t ZunaList::linkFlags() const {
    return 0;
}

std::int32_t ZunaList::backColor(ElementView*) {
    return format().backColour.rgb();
}

void ZunaList::setUnderline(ElementView*, int on) {
    editFormat().font.setFlag(CellFont::Underline, on);
}

void ZunaList::setBold(ElementView*, int on) {
    // Weight nibble 7 reads back as bold (700 >= 700) and 4 reads back as not bold (400). isBold
    // treats any nibble of 7 or more as bold.
    editFormat().font.setWeightNibble(on ? 7 : 4);
}

void ZunaList::setItalic(ElementView*, int on) {
    editFormat().font.setFlag(CellFont::Italic, on);
}

void ZunaList::setPointSize(ElementView*, std::int32_t points10, int alsoUnscaled) {
    CellFormat& f = editFormat();
    // Sizes are stored negated: a points10 of 120 is stored as -120, and pointSize returns 120.
    f.font.size = -points10;
    if (alsoUnscaled) f.font.unscaledSize = -points10;
}

void ZunaList::setLeft(std::int32_t value, int) {
    rect.left = value;
}
void ZunaList::setTop(std::int32_t value, int) {
    rect.top = value;
}
void ZunaList::setRight(std::int32_t value, int) {
    rect.right = value;
}
void ZunaList::setBottom(std::int32_t value, int) {
    rect.bottom = value;
}

void ZunaList::getRect(ElementView*, ZunaRect& out) {
    out = rect;
}

std::int32_t ZunaList::textColor(ElementView*) {
    return format().textColour.rgb();
}

void ZunaList::setTextColor(ElementView*, std::uint32_t rgb) {
    editFormat().textColour.setRgb(rgb);
}

void ZunaList::setBackColor(ElementView*, std::uint32_t rgb) {
    editFormat().backColour.setRgb(rgb);
}

int ZunaList::isBold(ElementView*) {
    return format().font.weightNibble() * 100 >= 700 ? 1 : 0;
}

int ZunaList::isItalic(ElementView*) {
    return format().font.isItalic() ? 1 : 0;
}

int ZunaList::isUnderline(ElementView*) {
    return format().font.isUnderline() ? 1 : 0;
}

const char* ZunaList::styleName(ElementView*) {
    return style && style->name ? style->name : "Default";
}

void ZunaList::setStyle(ElementView*, ZunaSymbol* symbol) {
    style = symbol;
    if (symbol && symbol->format) editFormat().copyFrom(*symbol->format, 0);
}

const char* ZunaList::faceName(ElementView*) {
    return format().font.faceName();
}

std::int32_t ZunaList::pointSize(ElementView*) {
    return -format().font.size;
}

std::int32_t ZunaList::vertAlign(ElementView*) {
    return format().justification & 0xF0;
}

void ZunaList::setVertAlign(ElementView*, std::int32_t v) {
    CellFormat& f = editFormat();
    // Vertical alignment is the high nibble and horizontal the low one. v is ORed in unshifted, so
    // it is expected in high-nibble form, as vertAlign returns it.
    f.justification = (f.justification & 0x0F) | v;
}

std::int32_t ZunaList::horzAlign(ElementView*) {
    return format().justification & 0x0F;
}

void ZunaList::setHorzAlign(ElementView*, std::int32_t h) {
    CellFormat& f = editFormat();
    f.justification = (f.justification & 0xF0) | h;
}

const char* ZunaList::text(ElementView*) {
    return "";
}

ZunaCellArray* ZunaList::parentArray() const {
    return nullptr;
}

void ZunaList::setText(const char* text_, StringHeader& strings) {
    // Null and empty text both store no text, so hasText is false and textOrEmpty gives "".
    m_content = text_ && *text_ ? strings.copyString(text_) : nullptr;
}
