#include <gtest/gtest.h>

#include "engine/paint/PagePainter.h"
#include "PaintFixture.h"

using paint::PageList;
using paint::PagePainter;

namespace {

struct PagePainterTest : PaintFixture {
    PagePainterTest() {
        doc.paper = {0, 0, 12000, 16000};
        doc.content = {720, 720, 11280, 15280};
    }
    PageList doc;
};

}  // namespace

TEST_F(PagePainterTest, AnEmptyDocumentShowsNoTableLoadedOnly) {
    PagePainter painter(view, doc);
    painter.paint(dc, {0, 0, 800, 600});
    EXPECT_EQ(dc.drawing(), std::vector<std::string>{
                                "extTextOut 400,300 opaque clipped 0,0,800,600 \"No Table Loaded\""});
}

TEST_F(PagePainterTest, PaperThenElementsAndTheLastPageForAnIndexBeyondTheList) {
    ZunaPage* p = page();
    append(p, cell({1000, 1000, 2000, 1200}, "Hello"));
    doc.pages = {p};
    doc.tablePages = 1;
    view.currentPage = 5;
    PagePainter painter(view, doc);
    EXPECT_EQ(painter.pageAt(0), p);
    painter.paint(dc, {0, 0, 20000, 20000});
    auto d = dc.drawing();
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0], "rectangle 0,0,12000,16000");
    EXPECT_EQ(d.back(), "textOut 1000,1000 \"Hello\"");
    // Skipping the paper leaves it out once.
    dc.clear();
    view.skipPaper = true;
    painter.paint(dc, {0, 0, 20000, 20000});
    EXPECT_TRUE(callsStarting("rectangle").empty());
    EXPECT_FALSE(view.skipPaper);
}

TEST_F(PagePainterTest, PreviewDrawsWorkspaceBandsAndDottedMarginGuides) {
    ZunaPage* p = page();
    doc.pages = {p};
    doc.tablePages = 1;
    view.settings.printPreview = true;
    PagePainter painter(view, doc);
    painter.paint(dc, {0, 0, 13000, 17000});
    EXPECT_TRUE(recorded("selectPen dot 1 #000000"));
    EXPECT_TRUE(recorded("lineTo 720,0 720,15999"));
    EXPECT_TRUE(recorded("fillRect 12000,0,13000,16000 solid #808080"));
}

TEST_F(PagePainterTest, StatusTexts) {
    struct Case { bool attachments; bool twoPerPage; int pages; int shown; const char* text; };
    const Case cases[] = {
        {false, false, 1, 0, "Page 1 of 1 page"},
        {false, false, 5, 2, "Page 3 of 5 pages"},
        {true, false, 5, 0, "Page - of 5 pages"},
        {true, false, 5, 2, "Page 2 of 5 pages"},
        {false, true, 5, 3, "Page 2 (2/2) of 3 pages"},
        {true, true, 5, 0, "Page - of 4 pages"},
        {true, true, 5, 3, "Page 2 (1/2) of 4 pages"},
    };
    for (const Case& c : cases) {
        doc.hasAttachments = c.attachments;
        doc.twoTablesPerPage = c.twoPerPage;
        doc.tablePages = c.pages;
        view.currentPage = c.shown;
        EXPECT_EQ(PagePainter(view, doc).pageStatus(), c.text);
    }
}
