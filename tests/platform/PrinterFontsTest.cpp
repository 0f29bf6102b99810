#include "platform/PrinterFonts.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(PrinterFonts, WindowsNamesComeWithTheirMetricCompatibleFamilies) {
    const auto list =
        platform::printerFontListFrom({"Liberation Sans", "arial", "Carlito", "DejaVu Sans",
                                       "Liberation Sans", "Caf\u00E9", "\u6587\u6CC9\u9A7F"});
    // Sorted by byte value: upper case before lower case; duplicates once;
    // a name 1252 cannot spell left out; "Caf\xE9" as 1252 bytes.
    const std::vector<std::string> expected = {
        "Arial", "Caf\xE9", "Calibri", "Carlito", "DejaVu Sans", "Liberation Sans", "arial"};
    EXPECT_EQ(list, expected);
}

TEST(PrinterFonts, InstalledListHoldsTheLiberationAliases) {
    // The build machine installs fonts-liberation and the Crosextra fonts.
    const auto list = platform::buildPrinterFontList();
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria"})
        EXPECT_TRUE(std::binary_search(list.begin(), list.end(), std::string(name))) << name;
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}
