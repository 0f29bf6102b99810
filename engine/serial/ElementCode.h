#pragma once
// The byte-code of page elements, as documents store their pages: a page
// (0x4C ... 0x4E), its free cells (one line each) and grids (one line per
// row of cells), and the embedded copies of the picture and attachment files
// the cells name. The format layer is in FormatCode.h.
//
// The writers number the styles the pages reference 1..127 (a style
// reference holds 7 bits) and collect the files to embed; the document
// writer makes an ElementCodeWriter for a save and installs it for the
// elements' writeCode slot.
//
// The readers build elements in the document's pools and arena from what
// they are given in an ElementReadContext. A damaged page or grid fails the
// input (CodeInput::failed, with the reason) and gives null; nothing that was
// read of it stays behind in the document.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/CellFormat.h"
#include "engine/model/ElementFlags.h"
#include "engine/serial/FormatCode.h"
#include "platform/DeviceContext.h"

class CodeBuffer;
class FileBuff;
class FreeList;
class StringHeader;
class ZunaCell;
class ZunaCellArray;
class ZunaList;
class ZunaPage;

// A file a document carries: where it is now and the name it is stored under.
struct EmbeddedFile {
    std::string path;
    std::string storedName;
};

// The list of files to embed. Paths are the real files, each once (compared
// exactly); the stored name is the upper-cased last component, and a second
// file whose name is taken gets "~2", "~3" ... before its extension, so both
// survive the trip through the temporary folder.
class EmbedList {
public:
    // The stored name of a real path, adding it when new. "" for a path with
    // no usable last component.
    std::string add(const std::string& path);
    const std::vector<EmbeddedFile>& files() const { return m_files; }
    void clear();

private:
    std::vector<EmbeddedFile> m_files;
    std::unordered_map<std::string, std::string> m_byPath;
    std::set<std::string> m_names;
};

class ElementCodeWriter {
public:
    // Takes [Preferences] KeepBaseRows from the profile.
    ElementCodeWriter();

    // Gives the styles that the pages (chained through `next`) reference the
    // file numbers 1..127, in table order, and every other style of the table
    // the numbers after them. More than 127 referenced styles cannot be
    // written: the user is told and the result is false.
    bool numberStyles(const ZunaTable& table, const ZunaPage* pages);
    // The same for pages already written (see deferredStyles), given the
    // styles they referenced.
    bool numberStyles(const ZunaTable& table, const std::set<const ZunaSymbol*>& used);
    // The file number of a style: the one numberStyles gave, else the
    // style's own number.
    int styleNumber(const ZunaSymbol* style) const;

    // The stored name for the path a picture or attachment cell holds (looked
    // up as stored paths are: at the path, beside the document, in the
    // temporary folder), entered in the list of files to embed.
    std::string embed(std::string_view cellText);

    bool keepBaseRows = false;  // write the page's base rows (code 0x02)
    std::string documentPath;   // the document's own path, for finding files
    EmbedList filesToEmbed;
    // Set when a style had no number 1..127 and its elements were written
    // without their style: a save must not claim success then.
    bool styleOverflow = false;

    // Pages written before every page is known, when the style numbers are
    // not yet: with deferredStyles set, a cell's style reference is not
    // written but noted here, at the offset of the output where it belongs,
    // for the caller to insert once the numbers are given.
    struct StyleReference {
        std::size_t offset;
        const ZunaSymbol* style;
    };
    std::vector<StyleReference>* deferredStyles = nullptr;
    // The format a cell's format is written as a difference from, in place
    // of its style's own (which may not yet be scaled as it will be once the
    // document is loaded); null or giving null: the style's. It must give
    // the same for a style every time: the writer keeps what it gave and
    // seldom asks again.
    using StyleBase = std::function<const CellFormat*(const ZunaSymbol&)>;
    void setStyleBase(StyleBase base);
    // What the function gives for the style, null without one.
    const CellFormat* styleBaseOf(const ZunaSymbol& style) {
        return m_styleBase ? m_bases.of(style, m_styleBase) : nullptr;
    }
    // Where the last page written began its elements, as an offset of its
    // output: the elements of a page follow its rectangle (and base rows).
    std::size_t pageItemsOffset = 0;

    // The writer the elements' writeCode slot uses: the one installed, or a
    // process-wide default.
    static ElementCodeWriter& active();
    // Installs a writer for the life of this object.
    class Use {
    public:
        explicit Use(ElementCodeWriter& writer);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        ElementCodeWriter* m_previous;
    };

private:
    std::unordered_map<const ZunaSymbol*, int> m_numbers;
    StyleBase m_styleBase;
    // What the function gave, by style: a few slots, each keeping the style
    // last asked about among those whose address leads there. Neighbouring
    // cells change between a handful of styles, and a call of the function
    // costs a look-up of its own. A copy of the writer starts empty: it never
    // reads the original's, which the thread that owns it may be changing
    // meanwhile.
    class BaseCache {
    public:
        BaseCache() = default;
        BaseCache(const BaseCache&) {}
        BaseCache& operator=(const BaseCache&) {
            clear();
            return *this;
        }
        void clear() { m_slots.fill({}); }
        const CellFormat* of(const ZunaSymbol& style, const StyleBase& function) {
            const auto at = reinterpret_cast<std::uintptr_t>(&style);
            Slot& slot = m_slots[(at >> 4 ^ at >> 10) % m_slots.size()];
            if (slot.style != &style) {
                slot.base = function(style);
                slot.style = &style;
            }
            return slot.base;
        }

    private:
        struct Slot {
            const ZunaSymbol* style = nullptr;
            const CellFormat* base = nullptr;
        };
        std::array<Slot, 32> m_slots{};
    };
    BaseCache m_bases;
};

// The bytes of an element (ZunaList::writeCode): a page, a grid, a free cell
// with its line feed, or a grid cell (no line feed). Offsets the writer
// notes (pageItemsOffset, deferredStyles) are of out.
void writeElementCode(CodeBuffer& out, const ZunaList& element, ElementCodeWriter& writer);
void writeElementCode(std::string& out, const ZunaList& element, ElementCodeWriter& writer);
// The same into a file; 1, or 0 when the write failed.
int writeElementCode(FileBuff& out, const ZunaList& element,
                     ElementCodeWriter& writer = ElementCodeWriter::active());

// The embedded-file record of a file: a line feed, 0x8C, the stored name, the
// size as a pair (low and high 16 bits), a line feed, the bytes, a line feed.
// A file that does not exist is left out (true). False when the file could
// not be read whole or the output failed.
bool writeEmbeddedFile(FileBuff& out, const EmbeddedFile& file);

// What the readers need of the document.
struct ElementReadContext {
    FreeList& cellPool;
    FreeList& arrayPool;
    FreeList& pagePool;
    StringHeader& strings;
    ZunaTable& symbolTable;
    // The file's style numbers ("G<n>" in documents, "S<n>" in templates).
    const StyleNumbers& localStyles;
    // The installed faces; null takes every face as it is.
    const ArgcArgv* installedFaces = nullptr;
    // The document's hasAttachments as read so far (record C50).
    int hasAttachments = 0;
    // Cells take the symbol table's shared record of their format; off, a
    // copy of their own (a page built apart from the table's thread).
    bool shareFormats = true;
    // A face the table does not know yet fails the page rather than joining
    // the table (a page built while others read the table).
    bool knownFacesOnly = false;
};

// What a grid reader holds of one cell before the grid is made: both stored
// forms read every row first, so a grid is only ever as large as the input
// that fills it.
struct CellBody {
    ZunaSymbol* style = nullptr;
    std::string text;
    CellFormat format;
};
struct GridCellRecord {
    platform::Rect rect;
    ElementFlag flags = ElementFlag::None;
    RowClass rowClass = RowClass::None;
    std::int32_t indentWord = 0;
    CellBody body;
    bool setMarks = false;
    std::vector<std::int32_t> marks;
};
// Makes a free cell of the type from what was read of it; null when the
// pool has no room.
ZunaCell* makeCellFromBody(ElementReadContext& ctx, int type, const platform::Rect& rect,
                           const CellBody& body);
// Makes the grid of `columns` columns whose rows (each holding every cell of
// its row) were read; null when it is too large to be made.
ZunaCellArray* makeGridFromRecords(ElementReadContext& ctx, const platform::Rect& rect,
                                   std::uint16_t border, std::int32_t columns,
                                   const std::vector<std::vector<GridCellRecord>>& rows);

// A page, the cursor on its 0x4C. Reads further lines from the input's source.
ZunaPage* readPageCode(CodeInput& in, ElementReadContext& ctx);
// A grid, the cursor on its 0x4F.
ZunaCellArray* readGridCode(CodeInput& in, ElementReadContext& ctx);
// A free cell, the cursor on its head byte (0x20-0x3F).
ZunaCell* readFreeCellCode(int type, CodeInput& in, ElementReadContext& ctx,
                           std::int32_t indentWord, bool noBreakMark);
// The rest of a cell: style, text and format codes.
ZunaCell* readCellCode(int type, const platform::Rect& rect, CodeInput& in, ElementReadContext& ctx,
                       std::int32_t indentWord, bool noBreakMark);

// An embedded-file record, the cursor on its 0x8C: the named file is written
// into `folder` under its last name component, its bytes taken from the
// input's source right after the line. A refused name ("", ".", "..") or a
// file that cannot be created still has its bytes consumed. False for a
// damaged record. `writtenPath` gets the file made, or "".
bool readEmbeddedFile(CodeInput& in, const std::string& folder, std::string* writtenPath = nullptr);
