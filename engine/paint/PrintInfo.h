#pragma once
// What a print job tells the element painters about its paper and printer.
// Painters read only whether they draw on paper; the print scaling adds the
// paper and resolution it needs.

class PrintInfo {
public:
    int paperCode = 0;    // the Windows paper code, 0 for a size of its own
    int paperWidth = 0;   // tenths of a millimetre, for code 0
    int paperLength = 0;  // tenths of a millimetre, for code 0
    int orientation = 1;  // 1 portrait, 2 landscape
    int logPixelsX = 600;
    int logPixelsY = 600;
    bool pdf = false;  // drawn into a PDF rather than on a printer
};
