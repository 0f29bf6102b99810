#pragma once
// The printer settings as the print dialogs show and change them, without
// the printer object itself: the Qt half turns them into the application's
// printer and back (windoc/PrinterSetup_qt.h), and a scripted prompter reads
// and answers them in tests.

#include <string>

struct PrinterSetup {
    std::string printerName;  // UTF-8; "" while none is chosen
    std::string outputFile;   // a file the printer writes to instead; "" for paper
    int paperCode = 0;        // the Windows paper code, 0 for a size of its own
    int paperWidth = 0;       // tenths of a millimetre, portrait
    int paperLength = 0;
    int orientation = 1;  // 1 portrait, 2 landscape
    bool operator==(const PrinterSetup&) const = default;
};

// The print dialog of a job: the printer, and which sheets of the job
// (numbered from 1) to print.
struct PrintRequest {
    PrinterSetup printer;
    int minPage = 1;
    int maxPage = 1;
    // The range chosen; both 0 for every sheet.
    int fromPage = 0;
    int toPage = 0;
};
