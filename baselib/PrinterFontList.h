#pragma once
// The installed faces as the Font boxes and the document reader use them,
// as a string list (see platform/PrinterFonts.h for which faces).

#include "baselib/ArgcArgv.h"

// A new list, sorted with the case-sensitive sort, owned by the caller.
ArgcArgv* buildPrinterFontList();

// The process-wide list: null until a program's start-up builds it; the
// program's exit routine deletes it.
extern ArgcArgv* printerFontList;

// A program that seldom reads a document (ZTC converting TAB files) leaves
// the list to be built when a reader first needs it: asking fontconfig for
// every installed face is a good part of such a program's start-up.
void setPrinterFontListOnDemand(bool onDemand);

// The list as the document readers use it: printerFontList, built first when
// it is left to be built on demand and is not yet.
ArgcArgv* printerFontListForReading();
