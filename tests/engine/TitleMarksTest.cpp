#include "engine/model/TitleMarks.h"

#include <gtest/gtest.h>

TEST(TitleMarks, FollowModifiedStateAndPrintPreview) {
    struct Case {
        const char* title;
        bool modified, preview;
        const char* expected;
    };
    const Case cases[] = {
        {"survey.tab", true, false, "survey.tab *"},
        {"survey.tab *", true, false, "survey.tab *"},  // never two marks
        {"survey.tab *", false, false, "survey.tab"},
        {"survey.tab", false, false, "survey.tab"},
        {"survey.tab", true, true, "survey.tab * <Print Preview>"},
        {"survey.tab * <Print Preview>", false, true, "survey.tab <Print Preview>"},
        {"survey.tab * <Print Preview>", true, false, "survey.tab *"},
        {"survey.tab <Print Preview>", false, false, "survey.tab"},
        // A title whose own text ends in " *": one ending while modified, none
        // when not (the ending is taken for the mark).
        {"rate *", true, false, "rate *"},
        {"rate *", false, false, "rate"},
        // " *" elsewhere in the title is the title's own text.
        {"a * b", true, false, "a * b *"},
        {"a * b", false, false, "a * b"},
        // So is a mark's text inside a file's name.
        {"x <Print Preview>.tab", false, false, "x <Print Preview>.tab"},
        {"x * <Print Preview>.tab *", false, true, "x * <Print Preview>.tab <Print Preview>"},
        {"", true, false, " *"},
        {" *", false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleWithMarks(c.title, c.modified, c.preview), c.expected)
            << '"' << c.title << '"' << c.modified << c.preview;
}

TEST(TitleMarks, LongTitlesKeepAllTheirText) {
    std::string title(5000, 't');
    EXPECT_EQ(titleWithMarks(title, true, true), title + " * <Print Preview>");
    EXPECT_EQ(titleWithMarks(title + " * <Print Preview>", false, false), title);
}
