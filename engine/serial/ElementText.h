#pragma once
// The readable form of page elements, as style templates may carry pages:
// "P" page lines, "C" and "T" free cells, "A" grids with "R" rows of ";"
// cells, styles named "S<n>" by their numbers, texts in double quotes and
// the format fields of FormatText.h. The readers share the byte-code's rules
// for what a damaged page or grid does (ElementCode.h): null, the input
// marked failed, nothing left behind.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/serial/ElementCode.h"

// The current line of a text-form reader and its cursor `p`; every CR and
// LF at the end of a line is removed.
class TextInput {
public:
    explicit TextInput(std::string_view line, LineSource* more = nullptr);
    // Loads the next line; false at the end of the input.
    bool nextLine();
    bool fail(const char* what);
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

    const char* p = nullptr;  // into the current line, NUL-terminated

private:
    std::string m_line;
    LineSource* m_source = nullptr;
    bool m_failed = false;
    std::string m_error;
};

// The text of an element (ZunaList::writeText): a page, a grid, a free cell
// with its line end, or a grid cell. Texts lose their line feeds and their
// double-quote characters become apostrophes (the form has no escape).
void writeElementText(std::string& out, const ZunaList& element);
// The same into a file; 1, or 0 when the write failed.
int writeElementText(FileBuff& out, const ZunaList& element);

// A page, the cursor on its P.
ZunaPage* readPageText(TextInput& in, ElementReadContext& ctx);
// A grid, the cursor on its A.
ZunaCellArray* readGridText(TextInput& in, ElementReadContext& ctx);
// A free cell, the cursor after its C (or after the type of its T).
ZunaCell* readFreeCellText(int type, TextInput& in, ElementReadContext& ctx);
// The rest of a cell: ",S<n>", the quoted text and the format fields.
ZunaCell* readCellText(int type, const platform::Rect& rect, TextInput& in,
                       ElementReadContext& ctx);
