// How ZTC reads the banner block at the head of a TAB file: a file that ends
// inside it is told apart from a file in no known format, and a first line
// whose own form feed ends the banner leaves page 1 to be read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

const char kPage[] =
    "TABLE 1\nQ1. Do you own a car?\n\n"
    "                         TOTAL    MALE  FEMALE\n"
    "                         -----   -----   -----\n\n"
    "BASE                       200     120      80\n\n"
    "Yes                        120      70      50\n"
    "No                          80      50      30\n";

TEST(ZtcBanner, FilesWithoutAPageFailWithTheirReason) {
    const std::string banner =
        " has no page: its first line starts a banner block that no form "
        "feed ends.\n";
    struct Case {
        std::string bytes;
        std::string message;  // after "The table file <path>"
    };
    const Case cases[] = {
        {"Quantum 5.8 Tabulation run\nJob: nothing but the banner\n", banner},
        // An empty first line begins a banner too; no form feed ends this one.
        {std::string("\n") + kPage, banner},
        {"", " is not in a format Tabvane can read.\n"},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write("t.tab", c.bytes);
        const ZtcRun r = dir.run({"-c", "t.tab"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, ztcBanner() + "parsing 't.tab' ... The table file " + dir.at("t.tab") +
                             c.message);
        EXPECT_EQ(dir.files(), std::vector<std::string>{"t.tab"});
    }
}

TEST(ZtcBanner, AFormFeedOnTheBannerLineEndsTheBanner) {
    ZtcFolder dir;
    dir.write("t.tab", std::string("\fQuantum 5.8 Tabulation run\n") + kPage + "\f\n" + kPage);
    const ZtcRun r = dir.run({"-c", "t.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, ztcBanner() + "parsing 't.tab' ... done.\n");
    const std::string csv = dir.read("t.csv");
    // Both pages: the first is no longer taken for banner.
    const size_t first = csv.find("\" TABLE 1\"");
    ASSERT_NE(first, std::string::npos) << csv;
    EXPECT_NE(csv.find("\" TABLE 1\"", first + 1), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Quantum"), std::string::npos);
}

}  // namespace
