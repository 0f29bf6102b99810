#pragma once
// The installed faces as the Font boxes and the document reader use them,
// as a string list (see platform/PrinterFonts.h for which faces).

#include "baselib/ArgcArgv.h"

// A new list, sorted with the case-sensitive sort, owned by the caller.
ArgcArgv* buildPrinterFontList();

// The process-wide list: null until a program's start-up builds it; the
// program's exit routine deletes it.
extern ArgcArgv* printerFontList;
