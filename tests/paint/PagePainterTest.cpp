#include <gtest/gtest.h>

#include <algorithm>

#include "PaintFixture.h"
#include "engine/paint/OffscreenSurface.h"
#include "engine/paint/PagePainter.h"

using paint::PageList;
using paint::PagePainter;

namespace {

struct PagePainterTest : PaintFixture {
    PagePainterTest() {
        doc.paper = {0, 0, 12000, 16000};
        doc.content = {720, 720, 11280, 15280};
    }
    PageList doc;

    // A page holding one cell per (rect, text).
    ZunaPage* pageWith(std::initializer_list<std::pair<ZunaRect, const char*>> cells) {
        ZunaPage* p = page();
        for (const auto& [r, text] : cells) append(p, cell(r, text));
        return p;
    }
    void show(std::vector<ZunaPage*> pages, bool attachments = false) {
        doc.pages = std::move(pages);
        doc.hasAttachments = attachments;
        doc.tablePages = static_cast<int>(doc.pages.size()) - (attachments ? 1 : 0);
    }
    // The texts drawn by the element painters, in order.
    std::vector<std::string> texts() const { return callsStarting("textOut"); }
};

// The view as the screen has it at 100%: rulers of 19 pixels, 66 units.
struct RulerTest : PagePainterTest {
    RulerTest() {
        view.geometry = paint::ViewGeometry{};
        show({page()});
    }
    // The ruler labels: (text, box) of every clipped opaque text in the top
    // band (y < 19) or the left band (x < 19).
    struct Label {
        std::string text;
        int x, y;
        ZunaRect box;
    };
    std::vector<Label> labels(bool top) const {
        std::vector<Label> out;
        for (const std::string& c : callsStarting("extTextOut")) {
            Label l;
            char text[32] = {};
            if (std::sscanf(c.c_str(), "extTextOut %d,%d opaque clipped %d,%d,%d,%d \"%31[^\"]",
                            &l.x, &l.y, &l.box.left, &l.box.top, &l.box.right, &l.box.bottom,
                            text) != 7)
                continue;
            l.text = text;
            if (top ? l.box.bottom <= 19 : l.box.right <= 19) out.push_back(l);
        }
        return out;
    }
    // Ticks of the top ruler between device x lo and hi (exclusive): long
    // ones run from y 6 to 12, short ones from 8 to 10.
    std::pair<int, int> topTicks(int lo, int hi) const {
        int longTicks = 0, shortTicks = 0;
        for (const std::string& c : callsStarting("lineTo")) {
            int x1, y1, x2, y2;
            if (std::sscanf(c.c_str(), "lineTo %d,%d %d,%d", &x1, &y1, &x2, &y2) != 4) continue;
            if (x1 != x2 || x1 <= lo || x1 >= hi) continue;
            longTicks += y1 == 6 && y2 == 12;
            shortTicks += y1 == 8 && y2 == 10;
        }
        return {longTicks, shortTicks};
    }
    platform::Size extent(const std::string& text) {
        platform::RecordingDC probe{&measurer};
        probe.selectFont(paint::baseFont());
        return probe.textExtent(text);
    }
};

// An off-screen picture that records what is drawn into it.
struct RecordingSurface : paint::OffscreenSurface {
    explicit RecordingSurface(platform::TextMeasurer* m) : memory(m) {}
    platform::DeviceContext& begin(const platform::Rect& client) override {
        events.push_back("begin " + std::to_string(client.right) + "x" +
                         std::to_string(client.bottom));
        return memory;
    }
    void finish(const platform::Rect&) override { events.push_back("finish"); }
    platform::RecordingDC memory;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(PagePainterTest, AnEmptyDocumentShowsNoTableLoadedOnly) {
    PagePainter painter(view, doc);
    painter.paint(dc, {0, 0, 800, 600});
    EXPECT_EQ(dc.drawing(),
              std::vector<std::string>{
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
    // The paper comes after the rulers and before the elements.
    auto d = dc.drawing();
    auto paper = std::find(d.begin(), d.end(), "rectangle 0,0,12000,16000");
    ASSERT_NE(paper, d.end());
    EXPECT_EQ(std::count_if(d.begin(), paper,
                            [](const std::string& c) { return c.rfind("textOut", 0) == 0; }),
              0);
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
    struct Case {
        bool attachments;
        bool twoPerPage;
        int pages;
        int shown;
        const char* text;
    };
    const Case cases[] = {
        {false, false, 1, 0, "Page 1 of 1 page"},       {false, false, 5, 2, "Page 3 of 5 pages"},
        {true, false, 5, 0, "Page - of 5 pages"},       {true, false, 5, 2, "Page 2 of 5 pages"},
        {false, true, 5, 3, "Page 2 (2/2) of 3 pages"}, {true, true, 5, 0, "Page - of 4 pages"},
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

TEST_F(RulerTest, InchLabelsWithHalfInchAndEighthTicks) {
    PagePainter(view, doc).paint(dc, {0, 0, 900, 700});
    const auto top = labels(true);
    ASSERT_EQ(top.size(), 9u);  // 0 to 8 inches on a page 12000 twips wide
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const std::string text = std::to_string(k);
        const platform::Size s = extent(text);
        const int x = view.geometry.toDeviceX(k * 1440);
        EXPECT_EQ(top[k].text, text);
        EXPECT_EQ(top[k].x, x - s.cx / 2);
        // Centred on the band's middle, 10 pixels down.
        EXPECT_EQ(top[k].box,
                  (ZunaRect{x - s.cx / 2, 10 - s.cy / 2 - 1, x + s.cx / 2 + 2, 10 + s.cy / 2 + 1}));
    }
    // Between two labels: one long tick at the half inch, six short ones.
    const int one = view.geometry.toDeviceX(1440), two = view.geometry.toDeviceX(2880);
    EXPECT_EQ(topTicks(one, two), std::make_pair(1, 6));
    // The left ruler counts down the page: 0 to 11 inches.
    const auto left = labels(false);
    ASSERT_EQ(left.size(), 8u);  // 0 to 7 inches show in a window 700 pixels high
    EXPECT_EQ(left[1].text, "1");
    const int y1 = view.geometry.toDeviceY(1440);
    const platform::Size s = extent("1");
    EXPECT_EQ(left[1].box,
              (ZunaRect{10 - s.cx / 2, y1 - s.cy / 2 + 1, 10 + s.cx / 2 + 1, y1 + s.cy / 2 + 2}));
    EXPECT_TRUE(recorded("lineTo 7," + std::to_string(view.geometry.toDeviceY(720)) + " 13," +
                         std::to_string(view.geometry.toDeviceY(720))));
    // The band edges and the corner square.
    EXPECT_TRUE(recorded("lineTo 0,0 900,0"));
    EXPECT_TRUE(recorded("lineTo 19,18 900,18"));
    EXPECT_TRUE(recorded("fillRect 1,1,900,17 solid #C0C0C0"));
    EXPECT_TRUE(recorded("lineTo 3,3 3,16"));
    EXPECT_TRUE(recorded("lineTo 16,3 16,17"));
    EXPECT_TRUE(recorded("fillRect 1,17,17,700 solid #C0C0C0"));
}

TEST_F(RulerTest, MetricLabelsEveryTwoCentimetres) {
    view.settings.useMetric = true;
    PagePainter(view, doc).paint(dc, {0, 0, 900, 700});
    const auto top = labels(true);
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[1].text, "2");
    EXPECT_EQ(top[2].text, "4");
    EXPECT_EQ(top[1].x, view.geometry.toDeviceX(1140) - extent("2").cx / 2);
    // Between the 2 and 4 cm labels: a long tick at 3 cm, eight short ones.
    const int two = view.geometry.toDeviceX(1140), four = view.geometry.toDeviceX(2280);
    EXPECT_EQ(topTicks(two, four), std::make_pair(1, 8));
}

TEST_F(RulerTest, ALabelUnderTheCornerIsClippedAtItsEdgeOrLeftOut) {
    // Scrolled so the 1-inch mark sits on the corner's edge; the 0 lies
    // wholly under the corner.
    view.geometry.scrollX = view.geometry.toDeviceX(1440) - 19;
    PagePainter(view, doc).paint(dc, {0, 0, 900, 700});
    const auto top = labels(true);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].text, "1");
    EXPECT_EQ(top[0].box.left, 19);
    EXPECT_LT(top[0].x, 19);
}

TEST_F(RulerTest, AHugePageCostsOnlyTheMarksInTheWindow) {
    doc.paper = {0, 0, 2000000000, 2000000000};
    PagePainter(view, doc).paint(dc, {0, 0, 900, 700});
    EXPECT_LT(callsStarting("extTextOut").size(), 40u);
    EXPECT_LT(callsStarting("lineTo").size(), 400u);
}

TEST_F(PagePainterTest, FrozenColumnsDrawTwoPartsWithTheirOwnScroll) {
    show({pageWith({{{1000, 1000, 2000, 1200}, "stub"}, {{6000, 1000, 7000, 1200}, "data"}})});
    view.frozen = true;
    view.freezeX = 3000;
    view.geometry.scrollX = 2000;
    view.geometry.scrollY = 500;
    PagePainter(view, doc).paint(dc, {0, 0, 8000, 6000});
    EXPECT_TRUE(recorded("fillRect 2999,0,3001,6000 solid #000000"));
    EXPECT_TRUE(recorded("setClip 0,0,2999,6000"));
    EXPECT_TRUE(recorded("setClip 3001,0,8000,6000"));
    // The stub stands still, the data column scrolls; rows scroll in both.
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"textOut 1000,500 \"stub\"", "textOut 4000,500 \"data\""}));
    EXPECT_EQ(view.geometry.scrollX, 2000);
    EXPECT_EQ(view.geometry.scrollY, 500);
}

TEST_F(PagePainterTest, FrozenRowsAndColumnsDrawFourPartsEachWithItsScrollPair) {
    show({pageWith({{{1000, 1000, 2000, 1200}, "corner"},
                    {{6000, 1000, 7000, 1200}, "head"},
                    {{1000, 5000, 2000, 5200}, "stub"},
                    {{6000, 5000, 7000, 5200}, "body"}})});
    view.frozen = true;
    view.freezeX = 3000;
    view.freezeY = 2000;
    view.geometry.scrollX = 2000;
    view.geometry.scrollY = 500;
    PagePainter painter(view, doc);
    painter.paint(dc, {0, 0, 8000, 6000});
    EXPECT_TRUE(recorded("fillRect 2999,0,3001,6000 solid #000000"));
    EXPECT_TRUE(recorded("fillRect 0,1999,8000,2001 solid #000000"));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "textOut 1000,1000 \"corner\"", "textOut 4000,1000 \"head\"",
                           "textOut 1000,4500 \"stub\"", "textOut 4000,4500 \"body\""}));
    EXPECT_EQ(view.geometry.scrollX, 2000);
    EXPECT_EQ(view.geometry.scrollY, 500);
    // Repainting the right half only leaves the left bands alone.
    dc.clear();
    painter.paint(dc, {0, 0, 8000, 6000}, {3001, 0, 8000, 6000});
    EXPECT_EQ(texts(), (std::vector<std::string>{"textOut 4000,1000 \"head\"",
                                                 "textOut 4000,4500 \"body\""}));
    EXPECT_TRUE(recorded("fillRect 3000,0,3001,6000 solid #000000"));
    // In the whole-paper preview the page is not frozen.
    view.settings.printPreview = true;
    EXPECT_EQ(painter.picture(false), PagePainter::Picture::Direct);
}

TEST_F(PagePainterTest, TwoPagePreviewDrawsThePrintJobsPairOnATurnedSheet) {
    // The sheet is the page turned; its content (720 margins) holds two
    // pages at 66.6%, the first at the content's top-left corner, moved down
    // to centre the pair, the second beside it.
    doc.twoTablesPerPage = true;
    view.settings.printPreview = true;
    const ZunaRect at{720, 720, 2000, 1000};
    show({pageWith({{at, "p0"}}), pageWith({{at, "p1"}}), pageWith({{at, "p2"}})});
    const auto first = [](const char* t) { return std::string("textOut 720,1152 \"") + t + "\""; };
    const auto second = [](const char* t) {
        return std::string("textOut 8232,1152 \"") + t + "\"";
    };
    struct Case {
        bool attachments;
        int shown;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {false, 0, {first("p0"), second("p1")}},
        {false, 1, {first("p0"), second("p1")}},
        {false, 2, {first("p2")}},  // the last page alone
        {true, 0, {first("p0")}},   // the Attachments page alone
        {true, 1, {first("p1"), second("p2")}},
        {true, 2, {first("p1"), second("p2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + (c.attachments ? " with attachments" : ""));
        dc.clear();
        doc.hasAttachments = c.attachments;
        view.currentPage = c.shown;
        PagePainter painter(view, doc);
        ASSERT_EQ(painter.picture(true), PagePainter::Picture::TwoPagePreview);
        painter.paint(dc, {0, 0, 17000, 13000});
        EXPECT_EQ(texts(), c.drawn);
        EXPECT_TRUE(recorded("rectangle 0,0,16000,12000"));  // the sheet's paper
        EXPECT_EQ(view.geometry.scale, 1000);
        EXPECT_EQ(view.geometry.offsetX, 0);
        EXPECT_EQ(view.geometry.offsetY, 0);
    }
}

TEST_F(PagePainterTest, TwoPagePreviewOfLandscapePagesStacksThemOnAnUprightSheet) {
    doc.twoTablesPerPage = true;
    doc.paper = {0, 0, 16000, 12000};
    doc.content = {720, 720, 15280, 11280};
    view.settings.printPreview = true;
    const ZunaRect at{720, 720, 2000, 1000};
    show({pageWith({{at, "p0"}}), pageWith({{at, "p1"}})});
    PagePainter(view, doc).paint(dc, {0, 0, 13000, 17000});
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"textOut 1152,720 \"p0\"", "textOut 1152,8232 \"p1\""}));
    EXPECT_TRUE(recorded("rectangle 0,0,12000,16000"));
}

TEST_F(PagePainterTest, TwoPagePreviewWithNoContentShowsTheSheetOnly) {
    doc.twoTablesPerPage = true;
    doc.content = {720, 720, 720, 720};
    view.settings.printPreview = true;
    show({pageWith({{{720, 720, 2000, 1000}, "p0"}})});
    PagePainter(view, doc).paint(dc, {0, 0, 17000, 13000});
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(recorded("rectangle 0,0,16000,12000"));
    EXPECT_EQ(view.geometry.scale, 1000);
}

TEST_F(PagePainterTest, NoFlickerDrawsOffScreenAndCopiesOnce) {
    show({pageWith({{{1000, 1000, 2000, 1200}, "Hello"}})});
    RecordingSurface surface(&measurer);
    PagePainter painter(view, doc);
    painter.paint(dc, {0, 0, 3000, 2000}, {0, 0, 3000, 2000}, &surface);
    EXPECT_EQ(surface.events, (std::vector<std::string>{"begin 3000x2000", "finish"}));
    EXPECT_TRUE(dc.drawing().empty());
    const auto memory = surface.memory.drawing();
    EXPECT_NE(std::find(memory.begin(), memory.end(), "textOut 1000,1000 \"Hello\""), memory.end());
    // The memory context gets the base font and black text before drawing.
    EXPECT_EQ(surface.memory.calls()[1].rfind("selectFont", 0), 0u);
    // Off, or with no surface, the page is drawn straight on.
    view.settings.noFlicker = false;
    EXPECT_EQ(painter.picture(true), PagePainter::Picture::Direct);
    view.settings.noFlicker = true;
    EXPECT_EQ(painter.picture(false), PagePainter::Picture::Direct);
    EXPECT_EQ(painter.picture(true), PagePainter::Picture::OffScreen);
    view.frozen = true;
    EXPECT_EQ(painter.picture(true), PagePainter::Picture::FrozenBands);
}

TEST_F(PagePainterTest, StatusMessageNamesTheSelectedElement) {
    show({page()});
    ZunaCell* c = cell({720, 360, 2160, 720}, "Total");
    view.selected = c;
    PagePainter painter(view, doc);
    auto st = painter.status();
    EXPECT_EQ(st.page, "Page 1 of 1 page");
    EXPECT_EQ(st.message, "Page 1 of 1 page  -  (0.500,0.250) 1.000*0.250  -  Total");
    view.settings.useMetric = true;
    EXPECT_EQ(painter.status().message, "Page 1 of 1 page  -  (12.6,6.3) 25.3*6.3  -  Total");
    // A long text is cut to 180 characters; an element with no text adds
    // only its place; one of no width adds nothing.
    setText(c, std::string(300, 'x').c_str());
    EXPECT_EQ(painter.status().message.size(),
              std::string("Page 1 of 1 page  -  (12.6,6.3) 25.3*6.3  -  ").size() + 180);
    setText(c, "");
    EXPECT_EQ(painter.status().message, "Page 1 of 1 page  -  (12.6,6.3) 25.3*6.3");
    c->rect.right = c->rect.left;
    EXPECT_EQ(painter.status().message, "Page 1 of 1 page");
    // A closing window shows no message.
    EXPECT_EQ(painter.status(true).message, "");
    EXPECT_EQ(painter.status(true).page, "Page 1 of 1 page");
    // A picture's path is shown as file names are: a letter 1252 lacks as '?'.
    view.selected = cell({720, 360, 2160, 720}, "/p/caf\xE9 &#955;&#38;#1;.png", ZI_PICTURE);
    EXPECT_EQ(painter.status().message,
              "Page 1 of 1 page  -  (12.6,6.3) 25.3*6.3  -  /p/caf\xE9 ?&#1;.png");
}
