#pragma once
// The one printer object of the application: the printer, paper and
// orientation every paper job starts from. Print Setup edits it, the print
// dialog of a job writes its choice back into it, and the orientation a
// document wants stays in it after the job, as the printer settings did in
// the design.

#include <QPrinter>

#include "engine/paint/PagePainter.h"

// Made on first use (the application must exist by then).
QPrinter& applicationPrinter();
// Starts again from a fresh printer (tests).
void resetApplicationPrinter();

// Print Setup: the prompter's dialog on the application printer; true when
// it was changed.
bool runPrintSetup();

// Turns a printer's paper to the orientation the document wants when the
// paper has the other shape; true when it changed.
bool applyOrientationRule(QPagedPaintDevice& device, const paint::PageList& pages);
