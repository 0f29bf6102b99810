#pragma once
// The operations on a document's styles that do not need the document: the
// format comparison of the style sheet and the reading of a style record.
// The document's own style operations (scaling, re-applying, the name list)
// are members of CTabvane32Doc.

#include "engine/CellFormat.h"

class BaseSymbol;
class ZunaTable;

// Compares the parts of two formats that the style sheet lets the user change:
// face (byte by byte, case counts), justification, size, weight, added line
// height, italic, underline, strike-out, escapement and both colours (as RGB
// values, so two unset colours agree). The border and the unscaled sizes are
// not compared. 1 when they agree, else 0.
int cellFormatEquals(const CellFormat& a, const CellFormat& b);

// Reads the format codes at *cursor into format, leaving the cursor on the
// first byte that is no format code.
using StyleFormatReader = void (*)(CellFormat& format, char** cursor, ZunaTable& table);
// The element byte-code layer installs its format reader here; without one
// defineStyle leaves the format codes unread.
void setStyleFormatReader(StyleFormatReader reader);

// Reads a style record of a document file. The name runs from the cursor over
// letters and digits; the one byte after it (when not the end) is cut off and
// the cursor moves past it. The name is found or added in the table and
// numbered when new; a symbol without a format becomes a style with a default
// format from the table's storage; then the format codes after the name are
// read into that format. Returns the format, and the symbol through `style`.
// A name that belongs to a keyword or a font face defines no style: null is
// returned (and stored through `style`), the table is left as it was.
CellFormat* defineStyle(char** cursor, BaseSymbol** style, ZunaTable* table);
