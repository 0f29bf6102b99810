#pragma once
// The format comparison of the style sheet. The document's own style
// operations (scaling, re-applying, the name list) are members of
// CTabvane32Doc; a document file's style records are read by defineStyle of
// the byte-code layer.

#include "engine/model/CellFormat.h"

// Compares the parts of two formats that the style sheet lets the user change:
// face (byte by byte, case counts), justification, size, weight, added line
// height, italic, underline, strike-out, escapement and both colours (as RGB
// values, so two unset colours agree). The border and the unscaled sizes are
// not compared. 1 when they agree, else 0.
int cellFormatEquals(const CellFormat& a, const CellFormat& b);

// Scales the font size and the space after of a style's format by zoom, as
// the document's scaleStyleSizes does to every style once a TAB file is
// laid out.
void scaleFormatSizes(CellFormat& format, double zoom);
