// The small window-free services of the windowed program: the text check of
// document fields, the custom colours, the histories and the wait cursor.
#include <gtest/gtest.h>

#include "baselib/History.h"
#include "platform/Profile.h"
#include "tests/common/TestFolder.h"
#include "windoc/CustomColours.h"
#include "windoc/MainFrameUi.h"
#include "windoc/TextValidator.h"
#include "windoc/WaitCursor.h"

// Western letters, the euro and the en dash pass; any other character refuses a single typed
// character or a whole paste. Each é counts one byte, so with 3 bytes elsewhere two of them fit a
// limit of 5, but with 4 they do not. A limit of 0 bounds nothing in these cases, and refusal is
// checked before length.
TEST(TextValidator, TypedAndPastedText) {
    struct Case {
        const char* what;
        std::u32string inserted;
        std::size_t other;
        std::size_t max;
        TextVerdict verdict;
    };
    const Case cases[] = {
        {"plain letter", U"a", 0, 0, TextVerdict::Accept},
        {"Western letter and euro", U"\u00E9\u20AC", 0, 0, TextVerdict::Accept},
        {"typed Greek", U"\u03A9", 0, 0, TextVerdict::RefuseTyped},
        {"typed emoji", U"\U0001F600", 0, 0, TextVerdict::RefuseTyped},
        {"pasted with one Cyrillic", U"ab\u0416c", 0, 0, TextVerdict::RefusePasted},
        {"pasted Western", U"caf\u00E9 \u2013 ok", 0, 0, TextVerdict::Accept},
        {"fits the limit exactly", U"\u00E9\u00E9", 3, 5, TextVerdict::Accept},
        {"one byte too many", U"\u00E9\u00E9", 4, 5, TextVerdict::TooLong},
        {"refusal outranks the limit", U"\u03A9", 10, 5, TextVerdict::RefuseTyped},
        {"nothing inserted", U"", 0, 0, TextVerdict::Accept},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkInsertedText(c.inserted, c.other, c.max), c.verdict) << c.what;
}

// Loading from an empty profile makes all sixteen colours white. Saving writes each one as ColorN
// under CustColors, which is read back through a second Profile on the same file.
TEST(CustomColours, SixteenWhiteUntilReadAndWrittenBack) {
    TestFolder folder;
    platform::Profile profile(folder.file("t.INI"));
    customColours().fill(0);
    loadCustomColours(profile);
    for (auto c : customColours()) EXPECT_EQ(c, 0xFFFFFFu);
    customColours()[3] = 0x0000FF;
    saveCustomColours(profile);
    platform::Profile again(folder.file("t.INI"));
    EXPECT_EQ(again.getInt("CustColors", "Color3", 0), 255);
    EXPECT_EQ(again.getInt("CustColors", "Color15", 0), 16777215);
    customColours().fill(0);
    loadCustomColours(again);
    EXPECT_EQ(customColours()[3], 0x0000FFu);
}

// The histories are globals bound to the process profile, so one is installed first and removed at
// the end. deleteHistories writes them, newest first as GotoHist0, and clears the pointers;
// createHistories reads them back.
TEST(Histories, GotoAndFindAreKeptInTheirSections) {
    TestFolder folder;
    platform::setProfile(std::make_unique<platform::Profile>(folder.file("h.INI")));
    createHistories();
    gotoHistory->add("12");
    gotoHistory->add("7");
    findHistory->add("Total");
    deleteHistories();
    EXPECT_EQ(gotoHistory, nullptr);
    EXPECT_EQ(platform::profile().getString("GotoHist", "GotoHist0", ""), "7");
    EXPECT_EQ(platform::profile().getString("FindHist", "FindHist0", ""), "Total");
    createHistories();
    EXPECT_EQ(gotoHistory->argc(), 2);
    EXPECT_STREQ(gotoHistory->argv(1), "12");
    deleteHistories();
    platform::setProfile(nullptr);
}

namespace {
int shown = 0, hidden = 0;
}

TEST(WaitCursor, NestedScopesShowOnce) {
    // The inner scope neither shows nor hides the cursor; only the outermost scope does. Clearing
    // the hooks afterwards keeps other tests from bumping these counters.
    WaitCursor::setHooks([] { ++shown; }, [] { ++hidden; });
    {
        WaitCursor outer;
        { WaitCursor inner; }
        EXPECT_EQ(WaitCursor::depth(), 1);
        EXPECT_EQ(hidden, 0);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    WaitCursor::setHooks(nullptr, nullptr);
}
