#include <gtest/gtest.h>

#include "PaintFixture.h"

namespace {

struct PagePaintTest : PaintFixture {
    // A page with a 3 x 3 grid of 1000 x 200 cells at (1000, 1000), its cells
    // named by position, and a frame element around the printable area.
    ZunaPage* fixturePage(std::uint16_t style) {
        ZunaPage* p = page();
        ZunaCellArray* g = grid({1000, 1000, 4000, 1600}, 3, 3, style);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                std::string name = "r" + std::to_string(r) + "c" + std::to_string(c);
                setText(g->cell(r, c), name.c_str());
            }
        append(p, g);
        append(p, cell({500, 500, 11500, 15500}, "", ZI_FRAME));
        return p;
    }
    void drawPage(ZunaPage* p, int mode = 0) {
        dc.clear();
        p->draw(&view, ZunaRect{}, dc, dc, clip, mode, -1, -1, pageRect, pageRect, nullptr, 0, 0);
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : dc.calls()) n += c == call;
        return n;
    }
};

}  // namespace

TEST_F(PagePaintTest, RowsAreDrawnFromTheLastColumnToTheFirst) {
    drawPage(fixturePage(0));
    std::vector<std::string> texts;
    for (const std::string& t : callsStarting("textOut")) texts.push_back(t.substr(t.find('"')));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"\"r0c2\"", "\"r0c1\"", "\"r0c0\"", "\"r1c2\"", "\"r1c1\"",
                                        "\"r1c0\"", "\"r2c2\"", "\"r2c1\"", "\"r2c0\""}));
    // Text is never clipped to its cell, and the page draws transparently.
    EXPECT_TRUE(callsStarting("intersectClip").empty());
    EXPECT_EQ(dc.calls().front(), "setBackMode transparent");
    EXPECT_EQ(dc.calls().back(), "setBackMode opaque");
}

TEST_F(PagePaintTest, EachBorderingStyleDrawsItsThickFrame) {
    // Thick lines (2 pixels) per style: G0 all four outer sides; G1 and G2
    // the box around columns 1 and 2; G3 only around the headings row 0;
    // G4 none.
    const int thick[] = {12, 10, 10, 4, 0};
    for (int style = 0; style <= 4; ++style) {
        drawPage(fixturePage(static_cast<std::uint16_t>(style)));
        EXPECT_EQ(count("selectPen solid 2 #000000"), thick[style]) << "style " << style;
    }
    // G0: the grid's left edge and top edge, two pixels centred on the edge.
    drawPage(fixturePage(0));
    EXPECT_GT(count("lineTo 1001,1001 1001,1201"), 0);
    EXPECT_GT(count("lineTo 1001,1001 2001,1001"), 0);
}

TEST_F(PagePaintTest, FrameElementsOnlyWithPaperFrameInPreviewOrPrint) {
    ZunaPage* p = fixturePage(4);
    auto frameLine = "lineTo 500,500 500,15501";
    view.props.frameBorder = 1;
    drawPage(p, 0);
    EXPECT_EQ(count(frameLine), 0);  // the screen without preview
    view.settings.printPreview = true;
    drawPage(p, 0);
    EXPECT_EQ(count(frameLine), 1);
    view.settings.printPreview = false;
    drawPage(p, -1);
    EXPECT_EQ(count(frameLine), 1);
    view.props.frameBorder = 0;
    drawPage(p, -1);
    EXPECT_EQ(count(frameLine), 0);
}

TEST_F(PagePaintTest, CellOutlinesOnTheScreenOnlyAndNeverOnPaper) {
    ZunaPage* p = fixturePage(4);
    view.settings.showBorder = true;
    drawPage(p, 0);
    EXPECT_GT(count("selectPen solid 1 #C0C0C0"), 0);
    drawPage(p, -1);
    EXPECT_EQ(count("selectPen solid 1 #C0C0C0"), 0);
    view.settings.showBorder = false;
    drawPage(p, 0);
    EXPECT_EQ(count("selectPen solid 1 #C0C0C0"), 0);
}

TEST_F(PagePaintTest, CellsOutsideTheClipAreSkipped) {
    clip = ZunaRect{0, 0, 1500, 1100};  // meets only cell (0, 0)
    drawPage(fixturePage(4));
    auto texts = callsStarting("textOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("r0c0"), std::string::npos);
}
