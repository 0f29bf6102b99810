// The property-sheet protocol on a two-page sheet: when values are copied in,
// a refused value keeping its page current, the order of OK, and Cancel
// running nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windoc/FormatChoices.h"
#include "windoc/PropertySheetCore.h"

namespace {

struct Log {
    std::vector<std::string> calls;
};

struct TestPage : SheetPage {
    TestPage(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void initPage() override { log.calls.push_back(name + ".init"); }
    void activatePage() override { log.calls.push_back(name + ".active"); }
    bool leavePage() override {
        log.calls.push_back(name + ".leave");
        return !refuse;
    }
    void okPage() override { log.calls.push_back(name + ".ok"); }
    Log& log;
    std::string name;
    bool refuse = false;
};

struct SheetCoreTest : ::testing::Test {
    Log log;
    TestPage a{log, "a"}, b{log, "b"}, c{log, "c"};
    PropertySheetCore sheet;
    SheetCoreTest() {
        sheet.addPage(&a);
        sheet.addPage(&b);
        sheet.addPage(&c);
    }
    using Calls = std::vector<std::string>;
};

TEST_F(SheetCoreTest, ValuesAreCopiedInOnceAndRefreshedEachTime) {
    sheet.start(1);
    EXPECT_EQ(sheet.current(), 1);
    ASSERT_TRUE(sheet.select(0));
    ASSERT_TRUE(sheet.select(1));
    EXPECT_EQ(log.calls, (Calls{"b.init", "b.active", "b.leave", "a.init", "a.active", "a.leave",
                                "b.active"}));
    EXPECT_TRUE(sheet.wasShown(0));
    EXPECT_FALSE(sheet.wasShown(2));
}

TEST_F(SheetCoreTest, RefusedValueKeepsThePageCurrent) {
    sheet.start(0);
    a.refuse = true;
    EXPECT_FALSE(sheet.select(1));
    EXPECT_EQ(sheet.current(), 0);
    EXPECT_FALSE(sheet.wasShown(1));
    // OK is refused the same way and runs no page's OK.
    EXPECT_FALSE(sheet.ok());
    for (const std::string& call : log.calls)
        EXPECT_EQ(call.find(".ok"), std::string::npos) << call;
}

TEST_F(SheetCoreTest, OkRunsTheShownPagesInPageOrder) {
    sheet.start(2);
    ASSERT_TRUE(sheet.select(0));
    log.calls.clear();
    EXPECT_TRUE(sheet.ok());
    // The current page is left first; page b was never shown and runs nothing.
    EXPECT_EQ(log.calls, (Calls{"a.leave", "a.ok", "c.ok"}));
}

TEST_F(SheetCoreTest, StartOutOfRangeAndBadSelection) {
    sheet.start(7);
    EXPECT_EQ(sheet.current(), 0);
    EXPECT_FALSE(sheet.select(3));
    EXPECT_FALSE(sheet.select(-1));
    EXPECT_TRUE(sheet.select(0));  // the current page: nothing left, nothing shown
    EXPECT_EQ(log.calls, (Calls{"a.init", "a.active"}));
}

TEST(FormatChoicesTest, ListsOfTheFormattingBoxes) {
    EXPECT_EQ(foregroundColourNames().size(), 17u);
    EXPECT_EQ(foregroundColourNames()[kForegroundOtherIndex], "Other...");
    EXPECT_EQ(backgroundColourNames()[kTransparentIndex], "Transparent");
    EXPECT_EQ(backgroundColourNames()[kBackgroundOtherIndex], "Other...");
    EXPECT_EQ(backgroundColourNames()[7], "Gray");
    EXPECT_STREQ(fontSizeNames.front(), "4");
    EXPECT_STREQ(fontSizeNames[1], "4.5");
    EXPECT_STREQ(fontSizeNames.back(), "72");
}

}  // namespace
