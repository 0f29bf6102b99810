// A table file of one page is written by ZTC exactly as a file of several
// pages: to the -o name, the -h1 file, and a folder with its index page.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

// The first page of a two-page fixture: a file of one page.
std::string onePage() {
    const std::string two = fixture("two_tables.tab");
    return two.substr(0, two.find('\f'));
}

TEST(ZtcOnePage, WrittenAsAFileOfSeveralPages) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;  // besides one.tab
        const char* holdsTitle;          // the file that holds the page
    };
    const Case cases[] = {
        {{"-c", "one.tab"}, {"one.csv"}, "one.csv"},
        {{"-s", "-oall.csv", "one.tab"}, {"all.csv"}, "all.csv"},
        {{"-c", "-oall.txt", "one.tab"}, {"all.csv"}, "all.csv"},
        {{"-h1", "x.htm", "one.tab"}, {"x.htm"}, "x.htm"},
        {{"-h", "site", "one.tab"},
         {"site/one-Index.htm", "site/one-Page 1.htm"},
         "site/one-Page 1.htm"},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write("one.tab", onePage());
        const ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0];
        EXPECT_EQ(r.out, ztcBanner() + "parsing 'one.tab' ... done.\n");
        std::vector<std::string> expected = c.files;
        expected.push_back("one.tab");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected) << c.args[0];
        EXPECT_NE(dir.read(c.holdsTitle).find("Q2. Do you agree"), std::string::npos)
            << c.holdsTitle;
    }
    // The index links the page.
    ZtcFolder dir;
    dir.write("one.tab", onePage());
    ASSERT_EQ(dir.run({"-h", "site", "one.tab"}).exitCode, 0);
    EXPECT_NE(dir.read("site/one-Index.htm").find("<a href=\"one-Page%201.htm\">"),
              std::string::npos);
}

}  // namespace
