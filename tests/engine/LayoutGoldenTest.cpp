// Fixture TAB files parsed and laid out with the real fonts (Arial measured
// as Liberation Sans), as the loader does: a trial pass over every page that
// settles the scale, then the real pass. The element trees are compared with
// golden dumps, in landscape and in portrait, so that any change of layout
// shows. TABVANE_UPDATE_GOLDEN=1 rewrites the dumps.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "LayoutFixture.h"
#include "ParserFixture.h"
#include "engine/layout/LayoutText.h"
#include "engine/tabread/TabPageParser.h"

using namespace layouttest;

namespace {

class LayoutGolden : public ::testing::Test {
protected:
    LayoutGolden() {
        props.smartFooters = 1;  // the setting's default in the programs
        createDefaultStyles(ft, table);
        resetLayoutTextState();
    }
    ~LayoutGolden() override {
        for (ZunaPage* p : pages) destroyElement(p);
        freeStyleMetrics();
        deleteParserStrings();
    }

    // Both passes of a load in one orientation (1 landscape, 2 portrait).
    std::string load(const std::string& text, int orientation) {
        char line[96];
        double ratio = 1.0;
        int pageCount = 0;
        {
            size_t pos = 0;
            TabLineSource src = parsertest::memorySource(text, pos);
            TabParseContext ctx;
            for (;;) {
                ParsedPage page;
                if (parseTabPage(src, page, props, ctx) != 0) break;
                int o = orientation;
                layoutPage(page, doc, cellPool, pagePool, arrayPool, strings, &ratio, 1, &o);
                deleteParserStrings();
                ctx.pagesSoFar = ++pageCount;
            }
        }
        std::snprintf(line, sizeof line, "pages=%d ratio=%.4f\n", pageCount, ratio);
        std::string out = line;
        resetLayoutTextState();
        size_t pos = 0;
        TabLineSource src = parsertest::memorySource(text, pos);
        TabParseContext ctx;
        for (int n = 0;; ++n) {
            ParsedPage page;
            if (parseTabPage(src, page, props, ctx) != 0) break;
            double scale = ratio;
            int o = orientation;
            ZunaPage* p =
                layoutPage(page, doc, cellPool, pagePool, arrayPool, strings, &scale, 0, &o);
            deleteParserStrings();
            ctx.pagesSoFar = n + 1;
            if (!p) continue;
            pages.push_back(p);
            out += "--- page " + std::to_string(n + 1) + "\n" + dumpPage(p);
        }
        return out;
    }

    void check(const std::string& name) {
        const std::string text =
            readFile(std::string(TABVANE_TEST_DATA) + "/engine/data/layout/" + name + ".tab");
        ASSERT_FALSE(text.empty()) << name;
        expectGolden(name + "_landscape", load(text, 1));
        expectGolden(name + "_portrait", load(text, 2));
    }

    platform::FreeTypeTextMeasurer ft;
    DocumentProperties props;
    ZunaTable table{64};
    LayoutDocument doc{props, table};
    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    std::vector<ZunaPage*> pages;
};

}  // namespace

TEST_F(LayoutGolden, CrossTabWithSpanningHeadingsPercentRowsAndLongLabel) {
    check("crosstab");
}

TEST_F(LayoutGolden, TwoPagesShareOneRatio) {
    check("twopages");
}

// 22 figure columns: landscape fits at full size, portrait comes down to the
// ratio that fits the paper width.
TEST_F(LayoutGolden, WideTableShrinksInPortrait) {
    check("wide");
}

// Every page of the parser's fixtures lays out in both orientations, on trial
// and for real, under the sanitizers of the test build, and hands back its
// column starts unchanged.
TEST_F(LayoutGolden, EveryParserFixtureLaysOut) {
    const std::string dir = std::string(TABVANE_TEST_DATA) + "/engine/data/";
    int laidOut = 0;
    for (const char* name : {"banner", "baserows", "boxed", "directives", "figures", "fonttags",
                             "footers", "multilevel", "rules", "stubmarker", "stubs", "tags"}) {
        const std::string text = readFile(dir + name + ".tab");
        if (text.empty()) continue;
        for (int orientation : {1, 2}) {
            size_t pos = 0;
            TabLineSource src = parsertest::memorySource(text, pos);
            TabParseContext ctx;
            for (int n = 0; n < 50; ++n) {
                ParsedPage page;
                if (parseTabPage(src, page, props, ctx) != 0) break;
                const std::vector<int> starts = page.colstart;
                double scale = 1.0;
                int o = orientation;
                layoutPage(page, doc, cellPool, pagePool, arrayPool, strings, &scale, 1, &o);
                EXPECT_GT(scale, 0.0) << name;
                EXPECT_LE(scale, 1.0) << name;
                o = orientation;
                ZunaPage* p =
                    layoutPage(page, doc, cellPool, pagePool, arrayPool, strings, &scale, 0, &o);
                ASSERT_NE(p, nullptr) << name;
                pages.push_back(p);
                EXPECT_EQ(page.colstart, starts) << name;
                EXPECT_EQ(p->items() ? p->items()->type : -1, ZI_FRAME) << name;
                deleteParserStrings();
                ctx.pagesSoFar = n + 1;
                ++laidOut;
            }
        }
    }
    EXPECT_GT(laidOut, 20);
}
