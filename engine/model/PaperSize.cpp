#include "engine/model/PaperSize.h"

// Index = Windows paper-size code.
const std::array<PaperInches, 42> paperSizeTable = {{
    {8.5, 11.0},       // 0  (Letter)
    {8.5, 11.0},       // 1  Letter
    {8.5, 11.0},       // 2  Letter Small
    {11.0, 17.0},      // 3  Tabloid
    {17.0, 11.0},      // 4  Ledger
    {8.5, 14.0},       // 5  Legal
    {5.5, 8.5},        // 6  Statement
    {7.25, 10.5},      // 7  Executive
    {11.693, 16.535},  // 8  A3 297 x 420 mm
    {8.268, 11.693},   // 9  A4 210 x 297 mm
    {8.268, 11.693},   // 10 A4 Small
    {5.827, 8.268},    // 11 A5 148 x 210 mm
    {9.843, 13.937},   // 12 B4 (JIS) 250 x 354 mm
    {7.165, 10.118},   // 13 B5 (JIS) 182 x 257 mm
    {8.5, 13.0},       // 14 Folio
    {8.465, 10.827},   // 15 Quarto 215 x 275 mm
    {10.0, 14.0},      // 16 10 x 14 in
    {11.0, 17.0},      // 17 11 x 17 in
    {8.5, 11.0},       // 18 Note
    {3.875, 8.875},    // 19 Envelope #9
    {4.125, 9.5},      // 20 Envelope #10
    {4.5, 10.375},     // 21 Envelope #11
    {4.75, 11.0},      // 22 Envelope #12
    {5.0, 11.5},       // 23 Envelope #14
    {17.0, 22.0},      // 24 C size sheet
    {22.0, 34.0},      // 25 D size sheet
    {34.0, 44.0},      // 26 E size sheet
    {4.331, 8.661},    // 27 Envelope DL 110 x 220 mm
    {6.378, 9.016},    // 28 Envelope C5 162 x 229 mm
    {12.756, 18.031},  // 29 Envelope C3 324 x 458 mm
    {9.016, 12.756},   // 30 Envelope C4 229 x 324 mm
    {4.488, 6.378},    // 31 Envelope C6 114 x 162 mm
    {4.488, 9.016},    // 32 Envelope C65 114 x 229 mm
    {9.843, 13.898},   // 33 Envelope B4 250 x 353 mm
    {6.929, 9.843},    // 34 Envelope B5 176 x 250 mm
    {6.929, 4.921},    // 35 Envelope B6 176 x 125 mm
    {4.331, 9.055},    // 36 Envelope Italy 110 x 230 mm
    {3.875, 7.5},      // 37 Envelope Monarch
    {3.625, 6.5},      // 38 6 3/4 Envelope
    {14.875, 11.0},    // 39 US Std Fanfold
    {8.5, 12.0},       // 40 German Std Fanfold
    {8.5, 13.0},       // 41 German Legal Fanfold
}};

PaperTwips paperSizeTwips(int code) {
    if (code < 0 || code >= static_cast<int>(paperSizeTable.size())) code = 0;
    const PaperInches& p = paperSizeTable[static_cast<std::size_t>(code)];
    return {static_cast<int>(p.width * 1440), static_cast<int>(p.height * 1440)};
}
