#include "platform/ListSeparator.h"

#include <gtest/gtest.h>

#include "platform/Profile.h"

TEST(ListSeparator, ProfileValueThenTheLocalesDecimalPoint) {
    EXPECT_EQ(platform::chooseListSeparator("|", ","), "|");
    EXPECT_EQ(platform::chooseListSeparator("", ","), ";");
    EXPECT_EQ(platform::chooseListSeparator("", "."), ",");
    EXPECT_EQ(platform::chooseListSeparator("", ""), ",");
}

TEST(ListSeparator, ReadsTheCurrentProfileAndTheUserLocale) {
    // The tests run in the C locale, whose decimal point is '.'.
    EXPECT_EQ(platform::userDecimalPoint(), ".");
    EXPECT_EQ(platform::listSeparator(), ",");
    auto p = std::make_unique<platform::Profile>();
    p->parse("[settings]\r\nlistseparator=\t\r\n");  // blanks around a value are dropped
    p->writeString("Settings", "ListSeparator", ";");
    platform::setProfile(std::move(p));
    EXPECT_EQ(platform::listSeparator(), ";");
    platform::setProfile(nullptr);
}
