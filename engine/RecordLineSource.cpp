/*
 * Binds the element-reading context to the document's pools and tables, then hands each line to
 * takeLine until one starts a page.
 */
#include "engine/RecordLineSource.h"

#include "baselib/PrinterFontList.h"
#include "engine/CTabvane32Doc.h"

RecordLineSource::RecordLineSource(CTabvane32Doc& doc, FileLineSource& source, int templateOnly)
    : doc_(doc),
      source_(source),
      templateOnly_(templateOnly),
      context_{*doc.cellPool,
               *doc.arrayPool,
               *doc.pagePool,
               *doc.strings,
               *doc.symbolTable,
               localStyles_,
               printerFontListForReading(),
               0} {}

bool RecordLineSource::nextPage(PageLoop& loop) {
    // A kept failure or a stop request ends the loop before the next line is read.
    while (failure_.empty() && !loop.stopRequested() && source_.nextLine(line_))
        if (takeLine()) return true;
    return false;
}
