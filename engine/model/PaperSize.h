#pragma once
// Paper sizes by the Windows paper-size code, as the layout sizes its pages.

#include <array>

struct PaperInches {
    double width;
    double height;
};

// Width and height in inches of each paper code 0 to 41; code 0 stands for
// Letter. Metric sizes are given in inches to three decimals.
extern const std::array<PaperInches, 42> paperSizeTable;

struct PaperTwips {
    int width;
    int height;
};

// The portrait size of a paper code in twips (inches x 1440, truncated). A
// code outside the table takes the size of code 0.
PaperTwips paperSizeTwips(int code);
