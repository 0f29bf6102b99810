#pragma once
// The RTF export: each page as its heading and footing texts in text boxes
// placed as on the page, its pictures (optional) in boxes behind the text,
// and its grid as an RTF table whose cells keep the fonts, sizes, weights,
// colours, shading, alignment and the frame of the printed table as cell
// borders. The table of contents can come first, and the fonts can be shrunk
// by a fifth when a page would not fit.

#include <cstdint>
#include <string>

#include "engine/model/RowGroupState.h"
#include "export/ExportDocument.h"
#include "export/RTFGen.h"

class ExportPageList;

// The settings the page writer reads, taken from the profile and the export
// options when an export starts.
struct RtfSettings {
    int RtfTOC = 0;      // [Options]: the contents table before the first page
    int RtfLogos = 0;    // [Options]: the pages' pictures
    int RtfCenter = 0;   // [Options]: centre cells justified Right
    int WordSP3 = 0;     // [Setting]: an explicit empty border for every bare side
    int ShowBorder = 0;  // [Settings]: thin borders on otherwise bare sides
    int TotalsOnly = 0;  // [Values]: only the label and totals columns

    static RtfSettings current();
};

// The number of a Windows colour (0x00BBGGRR) in the generator's fixed
// 28-colour table, 1-28; 0 (automatic) for black, for no colour (-1), for
// white with whiteIsNone, and for a colour that even snapped to the levels
// 0, 128, 255 is not in the table.
int rtfColourIndex(std::int32_t colour, int whiteIsNone);

// The PANOSE numbers of a face as the font layer reports them (the metric
// substitute's for the Windows faces); "WingDings" has a fixed symbol one.
Panose rtfPanose(const std::string& face);

// The font table: Times New Roman as font 0, with withStyles every style of
// the document under its symbol number, then the contents font as 200 and
// WingDings as 201.
void writeRtfFontTable(ExportDocument& doc, RTFGen& gen, int withStyles, int small);

// Writes the page at a 0-based position of the page list (past the end: the
// last page) into an open generator. With first the document head comes
// first (and the document's RTF contents table when RtfTOC is set), else a
// page break; small shrinks every font size by a fifth. The box tags' groups
// run on from row to row and page to page within one export, and start afresh
// with every export.
void writeRtfPage(ExportDocument& doc, RTFGen& gen, int pageIndex, int first, int small,
                  const RtfSettings& settings, RowGroupState& groups);

// The driver. fileName is the output chosen by the user (null or empty: the
// document's own path). One page: one file named by makeExportFileNames in
// the output's folder, returned, unless options ask for the several-page
// form. Several pages with flag 1: one file per page
// in the output's folder, and the folder returned; with flag 0: every page in
// one file, the output with the extension "rtf", returned. When a page would
// not fit the printable height the user is asked whether to shrink the
// fonts. A file that cannot be written is reported through the host and
// gives ok = false.
ExportResult exportRtf(ExportDocument& doc, const ExportPageList& pages, const char* fileName,
                       int flag, const ExportOptions& options = {});
