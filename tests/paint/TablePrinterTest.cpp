// The table view's side of a print job on the recording device context: the
// pass of the job, a sheet at the print scale, two pages on one sheet.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/paint/PrintScale.h"
#include "engine/paint/TablePrinter.h"
#include "tests/paint/PaintFixture.h"

using paint::Sheet;
using paint::TablePrinter;

namespace {

struct TablePrinterTest : PaintFixture {
    TablePrinterTest() {
        view.geometry = paint::ViewGeometry{};  // the screen's: 66 units, rulers, offsets
        view.geometry.scrollX = 300;
        view.pass = nullptr;
        doc.paper = {0, 0, 12000, 16000};
        doc.content = {720, 720, 11280, 15280};
        info.paperCode = 9;
        info.logPixelsX = info.logPixelsY = 600;
        info.deviceWidth = 4960;
        info.deviceHeight = 7016;
    }
    ZunaPage* pageWith(const char* text) {
        ZunaPage* p = page();
        append(p, cell({1440, 1440, 4320, 1800}, text));
        doc.pages.push_back(p);
        return p;
    }
    // Where text was drawn: the point of the first call that drew it.
    platform::Point whereDrawn(const std::string& text) const {
        for (const std::string& c : dc.calls()) {
            if (c.find("\"" + text + "\"") == std::string::npos) continue;
            if (c.rfind("textOut ", 0) != 0 && c.rfind("extTextOut ", 0) != 0) continue;
            std::istringstream in(c.substr(c.find(' ') + 1));
            platform::Point p;
            char comma = 0;
            in >> p.x >> comma >> p.y;
            return p;
        }
        ADD_FAILURE() << text << " was not drawn";
        return {};
    }

    paint::PageList doc;
    PrintInfo info;
};

}  // namespace

TEST_F(TablePrinterTest, TheJobDrawsWithItsOwnPassAndPutsTheViewBack) {
    pageWith("Only");
    paint::DrawPass screen;
    view.pass = &screen;
    const paint::ViewGeometry before = view.geometry;
    {
        TablePrinter printer(view, doc);
        printer.begin(dc);
        EXPECT_TRUE(printer.printing());
        EXPECT_NE(view.pass, &screen);
        EXPECT_NE(view.pass, nullptr);
        EXPECT_TRUE(recorded("setTextColour #000000"));
        printer.printTableSheet(Sheet{Sheet::Kind::Table, 0, -1, -1}, dc, info);
        EXPECT_TRUE(printer.printedPage());
        printer.end(dc);
        EXPECT_EQ(view.pass, &screen);
    }
    EXPECT_EQ(view.geometry.scale, before.scale);
    EXPECT_EQ(view.geometry.scrollX, before.scrollX);
    EXPECT_EQ(view.geometry.offsetX, before.offsetX);
    EXPECT_EQ(view.geometry.rulerWidth, before.rulerWidth);
}

TEST_F(TablePrinterTest, ASheetIsDrawnAtThePrintScaleWithoutScreenShifts) {
    pageWith("Only");
    TablePrinter printer(view, doc);
    printer.begin(dc);
    printer.printTableSheet(Sheet{Sheet::Kind::Table, 0, -1, -1}, dc, info);
    printer.end(dc);
    // About 0.99 x 600 dots an inch: the cell's left edge, an inch in,
    // lands near 594 device units, with no ruler or scroll shift.
    const platform::Point at = whereDrawn("Only");
    EXPECT_GT(at.x, 560);
    EXPECT_LT(at.x, 700);
    EXPECT_GT(at.y, 560);
    EXPECT_LT(at.y, 700);
}

TEST_F(TablePrinterTest, TwoPortraitPagesShareASheetSideBySide) {
    doc.twoTablesPerPage = true;
    pageWith("Left");
    pageWith("Right");
    info.deviceWidth = 7016;  // the sheet is landscape
    info.deviceHeight = 4960;
    info.orientation = 2;
    TablePrinter printer(view, doc);
    printer.begin(dc);
    printer.printTableSheet(Sheet{Sheet::Kind::Table, 0, 1, -1}, dc, info);
    printer.end(dc);
    const platform::Point left = whereDrawn("Left");
    const platform::Point right = whereDrawn("Right");
    EXPECT_EQ(left.y, right.y);
    // The second page is the first moved right by its width less the left
    // margin, at the scale of two pages on the sheet; its content ends on it.
    const platform::Rect turnedPaper{0, 0, 16000, 12000};
    const platform::Rect turnedContent{720, 720, 15280, 11280};
    const auto fitted = paint::printScale(info, turnedPaper, turnedContent);
    ASSERT_TRUE(fitted);
    const paint::TwoUpLayout layout =
        paint::twoUpLayout(fitted->scale, fitted->offsetX, fitted->offsetY, doc.paper, doc.content);
    paint::ViewGeometry atLayout;
    atLayout.scale = layout.scale;
    EXPECT_NEAR(right.x - left.x, atLayout.lengthToDeviceX(12000 - 720), 2);
    EXPECT_LT(right.x + atLayout.lengthToDeviceX(11280 - 1440), 7016);
}

TEST_F(TablePrinterTest, ALoneLastPageOfATwoUpJobIsDrawnAlone) {
    doc.twoTablesPerPage = true;
    pageWith("First");
    pageWith("Second");
    pageWith("Third");
    TablePrinter printer(view, doc);
    printer.begin(dc);
    printer.printTableSheet(Sheet{Sheet::Kind::Table, 2, -1, -1}, dc, info);
    printer.end(dc);
    whereDrawn("Third");
    for (const std::string& c : dc.calls()) {
        EXPECT_EQ(c.find("\"First\""), std::string::npos);
        EXPECT_EQ(c.find("\"Second\""), std::string::npos);
    }
}
