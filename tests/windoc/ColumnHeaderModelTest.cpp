/*
 * Drives ColumnHeaderModel, the mouse handling of a heading strip, over a two-column CColumnDoc.
 * The tests cover hit testing of columns and borders, a border drag that resizes and saves, a
 * press that ends as a click, and the text drawn for a heading. Header puts column 0 at x 28 to 78
 * and column 1 at 78 to 178, with a row margin left of 28.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baselib/FileBuff.h"
#include "windoc/ColumnHeaderModel.h"

namespace {

struct Header {
    CColumnDoc doc;
    ColumnHeaderModel model{doc};
    Header() {
        doc.columns.add(new CColumnInfo("Page", 50, 0));
        doc.columns.add(new CColumnInfo("A&&B", 100, 1));
        model.xOrigin = 28;
        model.rowMargin = true;
    }
};

TEST(ColumnHeaderModel, BordersAreFivePixelZonesAtRightEdges) {
    Header h;
    // Each border zone runs two pixels either side of a right edge, 76..80 for the edge at 78. x
    // 181, past the last column, gives hitColumn 2, one past the last index.
    struct {
        int x;
        bool border;
        int column;
    } cases[] = {
        {10, false, -1},  // the row margin
        {28, false, 0},  {75, false, 0}, {76, true, 0},  {78, true, 0},
        {80, true, 0},   {81, false, 1}, {178, true, 1}, {181, false, 2},
    };
    for (auto c : cases) {
        EXPECT_EQ(h.model.findBorder(c.x), c.border) << c.x;
        EXPECT_EQ(h.model.hitColumn, c.column) << c.x;
    }
}

TEST(ColumnHeaderModel, ADragResizesAndNeverBelowFivePixels) {
    Header h;
    const auto dir = std::filesystem::temp_directory_path() / "column-header-test";
    // The folder gives the release somewhere to write CONTENTS.HDG.
    std::filesystem::create_directories(dir);
    h.doc.fileName = (dir / "CONTENTS.HDG").string();
    // 2 pixels right of the first border: a resize.
    EXPECT_EQ(h.model.press(80, 5), ColumnHeaderModel::Outcome::Handled);
    EXPECT_TRUE(h.model.onBorder);
    h.model.move(120, 5);
    // 92 is 120 minus the column's left edge 28, not 50 plus the 40-pixel move, so the width
    // follows the pointer's x.
    EXPECT_EQ(h.doc.columns[0]->width, 92);
    h.model.move(0, 5);  // far left: stops at 5
    EXPECT_EQ(h.doc.columns[0]->width, 5);
    EXPECT_EQ(h.model.release(0, 5), ColumnHeaderModel::Outcome::Resized);
    EXPECT_TRUE(std::filesystem::exists(h.doc.fileName)) << "written at the release";
    std::filesystem::remove_all(dir);
}

TEST(ColumnHeaderModel, APressThreePixelsRightPressesTheNextHeading) {
    Header h;
    h.model.press(81, 5);
    EXPECT_FALSE(h.model.onBorder);
    EXPECT_TRUE(h.model.pressed);
    h.model.move(90, 30);  // off the strip: no longer shown pressed
    EXPECT_FALSE(h.model.pressed);
    h.model.move(90, 5);
    // The release is on the strip over column 1, so it counts as a click on that heading and
    // leaves the widths alone.
    EXPECT_EQ(h.model.release(90, 5), ColumnHeaderModel::Outcome::Clicked);
    EXPECT_EQ(h.model.hitColumn, 1);
    EXPECT_EQ(h.doc.columns[0]->width, 50);
    // A press below the strip is the grid's.
    EXPECT_EQ(h.model.press(90, 40), ColumnHeaderModel::Outcome::None);
}

TEST(ColumnHeaderModel, HeadingsAreDrawnWithoutAmpersands) {
    EXPECT_EQ(ColumnHeaderModel::drawnHeading("A&&B"), "AB");
    EXPECT_EQ(ColumnHeaderModel::drawnHeading("&Title"), "Title");
    // Every ampersand is dropped, so "A&&B" draws as "AB", and the text is cut to 259 characters.
    EXPECT_EQ(ColumnHeaderModel::drawnHeading(std::string(300, 'x')).size(), 259u);
}

}  // namespace
