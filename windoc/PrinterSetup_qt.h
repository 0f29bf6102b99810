#pragma once
// The printer settings of the print dialogs read from a Qt printer and put
// back into one.

#include <QPrinter>

#include "windoc/PrinterSetup.h"

PrinterSetup printerSetupOf(const QPrinter& printer);
// Changes only what differs, so a printer keeps its driver's own settings.
void applyPrinterSetup(QPrinter& printer, const PrinterSetup& setup);
