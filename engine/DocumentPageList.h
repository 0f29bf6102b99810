#pragma once
// The document as the page painter reads it: its pages (the Attachments page
// first when it has one), paper and content rectangle, two tables per sheet.
// Printing takes a fresh list for each job; the table view keeps one and
// collects the pages again only after the document's pages changed, since
// walking a long document for every repaint would cost a walk per repaint.

#include "engine/paint/PagePainter.h"

class CTabvane32Doc;

// The pages, in the document's order.
void collectPages(paint::PageList& list, const CTabvane32Doc& doc);
// Adds the pages linked after the last page of a list collected before:
// those a load linked at the end since. Returns how many.
int collectArrivedPages(paint::PageList& list);
// Everything else the painter reads, which may change at any command.
void takeSheetLayout(paint::PageList& list, const CTabvane32Doc& doc);
// Both, for a job that reads the list once.
paint::PageList pageListOf(const CTabvane32Doc& doc);
