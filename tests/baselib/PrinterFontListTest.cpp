#include "baselib/PrinterFontList.h"

#include <gtest/gtest.h>

namespace {

// Puts the process-wide list back as the test found it.
struct PrinterFontListGuard {
    ArgcArgv* saved = printerFontList;
    PrinterFontListGuard() { printerFontList = nullptr; }
    ~PrinterFontListGuard() {
        setPrinterFontListOnDemand(false);
        delete printerFontList;
        printerFontList = saved;
    }
};

}  // namespace

TEST(PrinterFontList, ReadersGetNoListUnlessItIsLeftToBeBuilt) {
    PrinterFontListGuard guard;
    EXPECT_EQ(printerFontListForReading(), nullptr);

    setPrinterFontListOnDemand(true);
    ArgcArgv* built = printerFontListForReading();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built, printerFontList);
    EXPECT_GT(built->argc(), 0);
    // Built once: later readers share it.
    EXPECT_EQ(printerFontListForReading(), built);
}

TEST(PrinterFontList, ReadersGetTheListStartUpMade) {
    PrinterFontListGuard guard;
    ArgcArgv faces;
    faces.add("Arial");
    printerFontList = &faces;
    setPrinterFontListOnDemand(true);
    EXPECT_EQ(printerFontListForReading(), &faces);
    printerFontList = nullptr;  // not the guard's to delete
}
