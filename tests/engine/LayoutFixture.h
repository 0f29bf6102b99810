#pragma once
// Helpers of the layout tests: hand-made parsed pages, the synthetic width
// table, the element pools, and a text dump of a laid-out page.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/layout/LayoutEngine.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/ParsedPage.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"

namespace layouttest {

// One item of a hand-made row.
struct Item {
    int col;
    const char* text;
    int style;
    int kind;
    std::uint32_t flags = 0;
    int indent = 0;
};

// A parsed page put together by hand.
class PageBuilder {
public:
    PageBuilder(int maxlen, int pagelines);

    // Column starts (ncols = size - 1).
    PageBuilder& columns(std::vector<int> colstart);
    // A heading level: one row of items per text line.
    PageBuilder& headingLevel(std::vector<std::vector<Item>> lines);
    PageBuilder& body(std::vector<Item> items);
    PageBuilder& title(const char* text, std::uint32_t word);
    PageBuilder& footer(const char* text, std::uint32_t word);

    ParsedPage page;
};

// The 8-point default styles measure every character 100 twips wide, the
// blank 50, lines 200 high (ascent 160, descent 40).
class SyntheticLayout : public ::testing::Test {
protected:
    SyntheticLayout();
    ~SyntheticLayout() override;

    // Lays the page out; trial returns null.
    ZunaPage* layout(ParsedPage& page, double* scale, int trial, int* orientation);
    ZunaPage* layoutReal(ParsedPage& page, double scale = 1.0, int orientation = 0);

    platform::FixedWidthTextMeasurer dc{160, 100};
    DocumentProperties props;
    ZunaTable table{64};
    LayoutDocument doc{props, table};
    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    std::vector<ZunaPage*> pages;
};

// One line per element, grid cells indented under their grid: type,
// rectangle, style, flags, row class, border (left top right bottom codes),
// justification, size, font flags, background, indent and text.
std::string dumpPage(const ZunaPage* page);
std::string dumpElement(const ZunaList* e);

using testsupport::readFile;
// Compares with data/layout/<name>.dump; with TABVANE_UPDATE_GOLDEN set, writes it.
void expectGolden(const std::string& name, const std::string& actual);

}  // namespace layouttest
