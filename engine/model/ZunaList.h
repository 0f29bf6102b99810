#pragma once
// The elements of a table document page: text cells, pictures, the table grid,
// the page itself, the page frame, annotations and attachment lines. They share
// one virtual interface; the numbered comments give each operation's slot.
//
// Elements are built in place in the document's pools and their texts live in
// its string arena: destroying an element (destroyElement) runs its destructor
// and never returns memory; the pools release everything with the document.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/model/CellFormat.h"
#include "engine/model/ElementFlags.h"
#include "engine/model/ElementView.h"
#include "platform/DeviceContext.h"

class FileBuff;
class PrintInfo;
class StringHeader;
class ZunaCellArray;
class ZunaSymbol;
class ZunaTable;

using ZunaRect = platform::Rect;

enum ZunaItemType : std::int32_t {
    ZI_TEXT = 0,        // titles, footers, dates, grid cells
    ZI_PICTURE = 1,     // text: the picture path; justification: the picture id
    ZI_CELL_ARRAY = 2,  // the table grid
    ZI_PAGE = 3,
    ZI_FRAME = 4,       // the printable rectangle of a page: no text, no style
    ZI_ANNOTATION = 5,  // style "Annotation", border 0x1111
    ZI_ANNOTATION_LINE = 6,
    ZI_ATTACHMENT_FILE = 7,
    ZI_ATTACHMENT_COMMENT = 8,
};

// The bits of a text element's link word (ZunaList::linkFlags).
namespace linkword {
inline constexpr std::int32_t CountMask = 0x1FFF;    // the count n
inline constexpr std::int32_t Indent = 0x2000;       // indented by n tenths of the table width
inline constexpr std::int32_t GroupMember = 0x4000;  // a further member of a moving group
inline constexpr std::int32_t GroupStart = 0x8000;  // starts a group of elements that move together
}  // namespace linkword

// The border every new page and grid takes: [Settings] RenderBorder, loaded at
// start-up by the windowed program (the console converter keeps 0) and changed
// by the Format Borders dialog. Only the low 16 bits are used.
extern std::uint32_t RenderBorder;

class ZunaList {
public:
    ZunaList(std::int32_t type, const ZunaRect& rect, ZunaSymbol* style);
    ZunaList(const ZunaList&) = delete;
    ZunaList& operator=(const ZunaList&) = delete;

    // The link word of a text element (0 for every other kind): bits 0-12 a
    // count n; GroupStart starts a group of elements that move together, whose
    // further members follow it in the page's list with GroupMember; Indent an
    // indent of n tenths of the table width (see linkword). An annotation line
    // keeps its line style x 4 + line type here.
    virtual std::int32_t linkFlags() const;                                                 // 0
    virtual ~ZunaList();                                                                    // 1
    virtual std::int32_t backColor(ElementView* view);                                      // 2
    virtual void setUnderline(ElementView* view, int on);                                   // 3
    virtual void setBold(ElementView* view, int on);                                        // 4
    virtual void setItalic(ElementView* view, int on);                                      // 5
    virtual void setPointSize(ElementView* view, std::int32_t points10, int alsoUnscaled);  // 6
    virtual void setLeft(std::int32_t value, int keepChildren);                             // 7
    virtual void setTop(std::int32_t value, int keepChildren);                              // 8
    virtual void setRight(std::int32_t value, int keepChildren);                            // 9
    virtual void setBottom(std::int32_t value, int keepChildren);                           // 10
    virtual void getRect(ElementView* view, ZunaRect& out);                                 // 11
    virtual std::int32_t textColor(ElementView* view);                                      // 12
    virtual void setTextColor(ElementView* view, std::uint32_t rgb);                        // 13
    virtual void setBackColor(ElementView* view, std::uint32_t rgb);                        // 14
    virtual int isBold(ElementView* view);                                                  // 15
    virtual int isItalic(ElementView* view);                                                // 16
    virtual int isUnderline(ElementView* view);                                             // 17
    virtual const char* styleName(ElementView* view);                                       // 18
    virtual void setStyle(ElementView* view, ZunaSymbol* symbol);                           // 19
    virtual const char* faceName(ElementView* view);                                        // 20
    virtual void setFaceName(ElementView* view, const char* name) = 0;                      // 21
    virtual std::int32_t pointSize(ElementView* view);                                      // 22
    virtual std::int32_t vertAlign(ElementView* view);                                      // 23
    virtual void setVertAlign(ElementView* view, std::int32_t v);                           // 24
    virtual std::int32_t horzAlign(ElementView* view);                                      // 25
    virtual void setHorzAlign(ElementView* view, std::int32_t h);                           // 26
    // The element's rectangle in device units; a cell's rectangle is moved by
    // origin (its grid's or page's top-left corner), grids and pages use their own.
    virtual void deviceRect(ElementView* view, ZunaRect& out,
                            const platform::Point* origin) = 0;  // 27
    virtual const char* text(ElementView* view);                 // 28
    virtual ZunaCellArray* parentArray() const;                  // 29
    // The serial forms: byte code and text record (ElementCode.h and
    // ElementText.h); 1, or 0 when the write failed.
    virtual int writeCode(FileBuff& out);               // 30
    virtual int writeText(FileBuff& out, int ignored);  // 31
    // Painting, hit testing and repaint areas live in engine/paint
    // (ElementPaint.cpp, HitTest.cpp, Invalidate.cpp); the base element draws
    // nothing, is never hit and has no area to repaint or select. draw returns
    // non-zero to stop the parent drawing further children.
    virtual int draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
                     platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row,
                     int column, const ZunaRect& pageRect, const ZunaRect& contentRect,
                     const PrintInfo* printInfo, std::uint32_t rowKind, int rows);  // 32
    // A hit code (0 none); the element hit goes through found.
    virtual int hitTest(ElementView* view, const platform::Point* origin,
                        const platform::Point* point, ZunaList** found);              // 33
    virtual void invalidate(ElementView* view, const platform::Point* origin);        // 34
    virtual std::int32_t validate(ElementView* view, const platform::Point* origin);  // 35
    virtual int selectedRect(ElementView* view, ZunaRect& out);                       // 36

    // The text: copied into the arena when not empty, else none.
    void setText(const char* text, StringHeader& strings);
    // For readers whose text already lies in the document's arena.
    void setTextInArena(char* text) { m_content = text; }
    const char* textOrEmpty() const { return m_content ? m_content : ""; }
    bool hasText() const { return m_content != nullptr; }

    // The layout's classification bits.
    ElementFlag flags() const { return m_flags; }
    bool hasFlag(ElementFlag bits) const { return any(m_flags & bits); }
    void setFlags(ElementFlag bits) { m_flags = bits; }
    void addFlags(ElementFlag bits) { m_flags |= bits; }
    void clearFlags(ElementFlag bits) { m_flags &= ~bits; }

    // Row classification of grid cells.
    RowClass rowClass() const { return m_rowClass; }
    bool hasRowClass(RowClass bits) const { return any(m_rowClass & bits); }
    void setRowClass(RowClass bits) { m_rowClass = bits; }
    void addRowClass(RowClass bits) { m_rowClass |= bits; }

    // The format may be shared with other elements (see shareFormat): read it
    // through format(), and change it only through editFormat(), which first
    // gives the element a copy of its own.
    const CellFormat& format() const { return *formatPointer(); }
    CellFormat& editFormat() {
        if (!ownsFormat())
            m_formatBits = reinterpret_cast<std::uintptr_t>(newOwnFormat(format())) | kOwnFormat;
        return *formatPointer();
    }
    // Gives up the element's own copy for the table's shared record of an
    // equal format, until the next editFormat(). A loaded page's elements
    // mostly repeat a few formats.
    void shareFormat(ZunaTable& table);
    // Takes a format record that outlives the element (a table's shared
    // record, or defaultCellFormat()) in place of its own.
    void useSharedFormat(const CellFormat* shared) {
        if (ownsFormat()) freeOwnFormat(formatPointer());
        m_formatBits = reinterpret_cast<std::uintptr_t>(shared);
    }
    bool ownsFormat() const { return (m_formatBits & kOwnFormat) != 0; }

    // Next item of a page; in a grid the cell to the right.
    ZunaList* next() const { return m_next; }
    void setNext(ZunaList* e) { m_next = e; }
    // Grid: the cell below; page: the next picture; box: its line; attachment
    // file: its comment.
    ZunaList* link() const { return m_link; }
    void setLink(ZunaList* e) { m_link = e; }

    ZunaSymbol* style = nullptr;
    ZunaRect rect;  // twips; grid cells relative to their grid

private:
    // Bit 0 set: the format is the element's own copy; else it is shared.
    static constexpr std::uintptr_t kOwnFormat = 1;
    CellFormat* formatPointer() const {
        return reinterpret_cast<CellFormat*>(m_formatBits & ~kOwnFormat);
    }

    ZunaList* m_next = nullptr;
    ZunaList* m_link = nullptr;
    std::uintptr_t m_formatBits = reinterpret_cast<std::uintptr_t>(&defaultCellFormat());
    char* m_content = nullptr;  // the text (in the arena), null when empty

public:
    // The 4-byte fields come last, so that a grid cell's own fields fill the
    // end of the element (millions of cells are held at once).
    std::int32_t type = ZI_TEXT;

private:
    ElementFlag m_flags = ElementFlag::None;
    RowClass m_rowClass = RowClass::None;
};

// Runs an element's destructor in place (its memory belongs to a pool).
inline void destroyElement(ZunaList* e) {
    if (e) e->~ZunaList();
}
