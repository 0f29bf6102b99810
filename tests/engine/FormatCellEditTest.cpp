// The Format Cell dialog's working format: what it reads from the selection
// and the only properties it applies.

#include <gtest/gtest.h>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/FormatCellEdit.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"

namespace {

// The fixture points the view at its table and destroys every element it created once the test
// ends.
struct FormatCellEditTest : ::testing::Test {
    FormatCellEditTest() { view.table = &table; }
    ~FormatCellEditTest() override {
        for (ZunaList* e : owned) destroyElement(e);
    }
    ZunaCell* cell() {
        auto* c =
            ZunaCell::create(cellPool, {0, 0, 2000, 400}, strings, "x", ZI_TEXT, nullptr, nullptr);
        owned.push_back(c);
        return c;
    }
    FreeList cellPool{64, sizeof(ZunaCell)};
    FreeList arrayPool{4, sizeof(ZunaCellArray)};
    ZunaStrings strings;
    ZunaTable table;
    ModelView view;
    std::vector<ZunaList*> owned;
};

}  // namespace

TEST_F(FormatCellEditTest, OpensFromTheSelectionWithOtherForUnlistedColours) {
    ZunaCell* c = cell();
    c->setTextColor(&view, platform::rgb(10, 20, 30));
    c->setBold(&view, 1);
    // A size of 95 later shows as "9.5".
    c->setPointSize(&view, 95, 1);
    c->setHorzAlign(&view, 3);
    c->setVertAlign(&view, 0x20);
    FormatCellEdit edit;
    edit.load(*c, &view, table);
    // A colour not in the dialog's list opens as the Other entry, while textRgb keeps its exact
    // value.
    EXPECT_EQ(edit.foregroundIndex(), FormatCellEdit::kForegroundOther);
    EXPECT_EQ(edit.textRgb(), static_cast<std::uint32_t>(c->textColor(&view)));
    EXPECT_EQ(edit.backgroundIndex(), 16);  // no background: transparent
    EXPECT_TRUE(edit.bold());
    EXPECT_EQ(edit.sizeText(), "9.5");
    EXPECT_EQ(edit.horizontal(), 3);
    // The vertical setting 0x20 opens as 2, its high nibble.
    EXPECT_EQ(edit.vertical(), 2);
    EXPECT_EQ(edit.faceName(), "Arial");
    // Loading alone records no changes.
    EXPECT_EQ(edit.changes(), 0u);
}

TEST_F(FormatCellEditTest, AppliesOnlyWhatWasTouched) {
    ZunaCell* c = cell();
    FormatCellEdit edit;
    edit.load(*c, &view, table);
    // Strike-out alone changes nothing.
    edit.setStrikeOut(true);
    // Strike-out is not among the properties apply writes, so apply returns false and the cell
    // keeps it off.
    EXPECT_FALSE(edit.apply(*c, &view, 1.0));
    EXPECT_FALSE(c->format().font.isStrikeOut());

    // A chosen size under a style zoom of 1.25.
    edit.chooseSize(10, 1.25);
    edit.setItalic(true);
    EXPECT_TRUE(edit.apply(*c, &view, 1.25));
    // Ten points become -100, and dividing by the style zoom 1.25 gives the unscaled -80.
    EXPECT_EQ(c->format().font.size, -100);
    EXPECT_EQ(c->format().font.unscaledSize, -80);
    EXPECT_TRUE(c->isItalic(&view));
    EXPECT_FALSE(c->isBold(&view));
    // Bold and text colour were not touched, so they keep their values.
    EXPECT_EQ(c->textColor(&view), 0);
}

TEST_F(FormatCellEditTest, AGridTakesTheChangesCellByCell) {
    auto* g = ZunaCellArray::create(arrayPool, {0, 0, 3000, 900}, 3, 3, nullptr, cellPool, strings);
    owned.push_back(g);
    // The selection covers row 1, columns 1 and 2, as the checks on cells (1,2) and (0,2) show.
    view.selection = {1, 1, 2, 1};
    g->cell(1, 1)->setTextColor(&view, platform::rgb(255, 0, 0));
    FormatCellEdit edit;
    edit.load(*g, &view, table);
    EXPECT_EQ(edit.textRgb(), 0u);  // a mixed colour opens as black
    edit.setBackColour(platform::rgb(255, 255, 0));
    edit.setHorizontal(1);
    edit.apply(*g, &view, 1.0);
    EXPECT_EQ(g->cell(1, 2)->backColor(&view), platform::rgb(255, 255, 0));
    EXPECT_EQ(g->cell(1, 1)->textColor(&view), platform::rgb(255, 0, 0));  // colour untouched
    EXPECT_EQ(g->cell(1, 2)->horzAlign(&view), 1);
    EXPECT_EQ(g->cell(0, 2)->backColor(&view), -1);
}

TEST_F(FormatCellEditTest, ExamplePositionFollowsTheJustification) {
    const platform::Rect box{0, 0, 200, 60};
    struct Case {
        int justification;
        platform::Point at;
    } cases[] = {{0x00, {2, 2}},  {0x01, {52, 2}}, {0x02, {98, 2}},
                 {0x03, {60, 2}}, {0x10, {2, 22}}, {0x23, {60, 38}}};
    // The low nibble places the example horizontally and the high nibble vertically, 2 units in
    // from the edges. For a 100 by 20 example in a 200 by 60 box, 0x01 gives (200-100)/2+2 = 52,
    // 0x02 gives 200-100-2 = 98, and 0x10 gives (60-20)/2+2 = 22.
    for (const Case& c : cases)
        EXPECT_EQ(FormatCellEdit::examplePosition(box, 100, 20, c.justification), c.at)
            << c.justification;
}
