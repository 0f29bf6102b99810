#pragma once
// What a print job needs of the view it prints: the painters' view, the
// document as the page painter reads it, its title and path, its contents
// and the window the progress shows over. The table view implements it; the
// view's printing hooks (begin, end) let it stop and resume screen painting.

#include <string>

#include "engine/DocumentPageList.h"
#include "engine/paint/ContentsSheets.h"
#include "engine/paint/PagePainter.h"

class CTabvane32Doc;
class PaintView;
class QWidget;

class PrintableView {
public:
    virtual ~PrintableView() = default;
    virtual PaintView& printView() = 0;
    virtual paint::PageList printPages() = 0;
    // The document's title (Windows-1252) and its path ("" for none).
    virtual std::string printTitle() = 0;
    virtual std::string printDocumentPath() = 0;
    // The document prints its table of contents with its tables.
    virtual bool printContentsWithTables() = 0;
    // The contents pane's sheets, or null when there is no pane.
    virtual paint::ContentsSheets* contentsSheets() = 0;
    // The job prints the contents alone (the pane's own Print), no tables.
    virtual bool printsContentsOnly() { return false; }
    // The window the progress dialog is modal to.
    virtual QWidget* printWindow() = 0;
    // A job begins: the screen painter must not draw meanwhile.
    virtual void beginPrinting() {}
    // The job is over; printedPage: a sheet was drawn (the view repaints).
    virtual void endPrinting(bool printedPage) { (void)printedPage; }
};

// The contents pane of the document when it prints contents sheets.
paint::ContentsSheets* contentsSheetsOf(const CTabvane32Doc& doc);
