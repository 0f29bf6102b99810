#pragma once
// The layout engine: one parsed TAB page becomes one page of styled elements
// (the table grid, title and footer lines, dates and the frame of the
// printable area), sized in twips so that the table fits the paper.
//
// The loader calls it twice per page: on trial, which only measures and fits
// and hands back the text scale and the orientation it would use, and for
// real, which builds the page with the scale the loader settled on.

#include <cstdint>

#include "platform/DeviceContext.h"

class DocumentProperties;
class FreeList;
struct LayoutTextState;
class ParsedPage;
class StringHeader;
class ZunaPage;
class ZunaTable;

// What the layout reads of the document, and the page geometry a real layout
// hands back to it.
struct LayoutDocument {
    LayoutDocument(const DocumentProperties& p, ZunaTable& t) : props(p), symbolTable(t) {}

    // paperSize, margins, logoBorder (K111) with logoBorderOn, sideTextFixed
    // (K21), sideTextWidth (K22), stretch (K23), noCaptionStretch (K26),
    // noHorizontalStretch (K200), renderBorder, fillColour; and the pattern
    // strings the right-hand title classification compares with.
    const DocumentProperties& props;
    // Styles of the 64 default names (createDefaultStyles must have run: the
    // layout measures with its width tables).
    ZunaTable& symbolTable;

    // What the title lines carry from page to page; null: the one state of
    // layouts run in a line (layoutTextState).
    LayoutTextState* textState = nullptr;

    // Written by a real layout: the printable area (page less margins) and
    // the page size, in twips.
    platform::Rect printArea{};
    int pageWidth = 0;
    int pageHeight = 0;
};

// Orientation codes of the page and of the layout's argument.
enum LayoutOrientation : int { OrientAuto = 0, OrientLandscape = 1, OrientPortrait = 2 };

// 1 when the page is laid out in portrait: the requested orientation, or
// automatically when the page has more lines than characters per line.
int isPortrait(const ParsedPage& page);

// Lays one page out. `scale` (in/out) is the text scale; `orientation`
// (in/out) the orientation code. Trial mode (trial = 1) writes back the scale
// it would use (never above the caller's) and the orientation, and returns
// null. Real mode (trial = 0) returns the new page, not yet linked into the
// document, and fills doc's printArea, pageWidth and pageHeight. Cells come
// from cellPool, the grid from arrayPool, the page from pagePool; texts are
// copied into `strings`. The page's column starts are put back as they were.
ZunaPage* layoutPage(ParsedPage& page, LayoutDocument& doc, FreeList& cellPool, FreeList& pagePool,
                     FreeList& arrayPool, StringHeader& strings, double* scale, int trial,
                     int* orientation);
