#pragma once
// What a print job tells the element painters about its paper and printer.
// Painters read only whether they draw on paper; the print scaling reads the
// paper, the resolution and where the printable area starts, and the print
// loop the size of that area.

class PrintInfo {
public:
    int paperCode = 0;    // the Windows paper code, 0 for a size of its own
    int paperWidth = 0;   // tenths of a millimetre, portrait
    int paperLength = 0;  // tenths of a millimetre, portrait
    int orientation = 1;  // 1 portrait, 2 landscape
    int logPixelsX = 600;
    int logPixelsY = 600;
    bool pdf = false;  // drawn into a PDF rather than on a printer
    // The printable area's top-left corner on the paper, device units (the
    // printer's printing offset; 0 for a PDF).
    int offsetX = 0;
    int offsetY = 0;
    // The printable area's size, device units.
    int deviceWidth = 0;
    int deviceHeight = 0;
};
