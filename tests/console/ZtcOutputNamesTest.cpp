// No output of a ZTC run replaces another: a table file whose output names
// meet a file written earlier in the run is not converted at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

// The first page of the two-page fixture: its own file of one page.
std::string firstPage() {
    const std::string two = fixture("two_tables.tab");
    return two.substr(0, two.find('\f'));
}

std::string notConverted(const ZtcFolder& dir, const std::string& output,
                         const std::string& table) {
    return "'" + dir.at(output) + "' was already written by this run; '" + dir.at(table) +
           "' is not converted\n";
}

TEST(ZtcOutputNames, AFileWhoseOutputWasWrittenAlreadyIsNotConverted) {
    struct Case {
        std::vector<std::string> args;
        const char* clash;               // the name met again
        std::vector<std::string> files;  // besides the table files
    };
    const Case cases[] = {
        // Two table files of one base name: the document, the CSV.
        {{"a.tab", "a.dat"}, "a.ztv", {"a.ztv"}},
        {{"-c", "-i", "a.tab", "a.dat"}, "a.csv", {"a-Contents.CSV", "a.csv"}},
        {{"-s", "a.tab", "sub/../a.dat"}, "a.csv", {"a.csv"}},
        // Only the contents file is shared.
        {{"-c", "-icontents.csv", "a.tab", "b.tab"}, "contents.csv", {"a.csv", "contents.csv"}},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write("a.tab", firstPage());
        dir.write("a.dat", fixture("two_tables.tab"));
        dir.write("b.tab", fixture("two_tables.tab"));
        dir.write("sub/keep", "");
        const std::string second = c.args.back() == "b.tab" ? "b.tab" : "a.dat";
        const ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_EQ(r.out,
                  ztcBanner() + "parsing 'a.tab' ... done.\n" + notConverted(dir, c.clash, second))
            << c.args[0];
        std::vector<std::string> expected = c.files;
        for (const char* table : {"a.dat", "a.tab", "b.tab", "sub/keep"}) expected.push_back(table);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected) << c.args[0];
        // What was written is the first file's: its one page, not the second's two.
        const std::string first = dir.read(c.files.back());
        EXPECT_EQ(first.find("Q3"), std::string::npos) << c.files.back();
    }
}

TEST(ZtcOutputNames, NamesThatDifferAreAllWritten) {
    ZtcFolder dir;
    dir.write("x.1.tab", firstPage());
    dir.write("x.2.tab", firstPage());
    const ZtcRun r = dir.run({"-c", "-i", "x.1.tab", "x.2.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              ztcBanner() + "parsing 'x.1.tab' ... done.\n" + "parsing 'x.2.tab' ... done.\n");
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"x.1-Contents.CSV", "x.1.csv", "x.1.tab",
                                                     "x.2-Contents.CSV", "x.2.csv", "x.2.tab"}));
}

TEST(ZtcOutputNames, AFileThatDidNotLoadWroteNothingToMeet) {
    ZtcFolder dir;
    dir.write("a.dat", "");
    dir.write("a.tab", firstPage());
    const ZtcRun r = dir.run({"-c", "a.dat", "a.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("parsing 'a.tab' ... done.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("already written"), std::string::npos) << r.out;
    EXPECT_TRUE(dir.exists("a.csv"));
}

TEST(ZtcOutputNames, ATurnsOwnContentsFileMayNotReplaceItsOutput) {
    struct Case {
        std::vector<std::string> args;
        const char* clash;
    };
    const Case cases[] = {
        {{"-c", "-ia.csv", "a.tab"}, "a.csv"},
        {{"-h1", "x.html", "-ix.htm", "a.tab"}, "x.htm"},
        {{"-h", "site", "-isite/a-Index.htm", "a.tab"}, "site/a-Index.htm"},
    };
    for (const Case& c : cases) {
        ZtcFolder dir;
        dir.write("a.tab", firstPage());
        const ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.clash;
        EXPECT_EQ(r.out, ztcBanner() + notConverted(dir, c.clash, "a.tab"));
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.tab"})) << c.clash;
    }
}

}  // namespace

// Outputs named after a table file keep its name byte for byte: UTF-8 letters
// and a byte that is not UTF-8 alike.
TEST(ZtcOutputNames, OutputsKeepTheTableFilesOwnLetters) {
    for (const std::string stem : {"caf\u00E9", "\u03BB\u03CC\u03B3\u03BF\u03C2", "caf\xE9"}) {
        SCOPED_TRACE(stem);
        ZtcFolder dir;
        dir.write(stem + ".tab", firstPage());
        EXPECT_EQ(dir.run({stem + ".tab"}).exitCode, 0);
        EXPECT_EQ(dir.run({"-c", "-i", stem + ".tab"}).exitCode, 0);
        EXPECT_EQ(dir.files(), (std::vector<std::string>{stem + "-Contents.CSV", stem + ".csv",
                                                         stem + ".tab", stem + ".ztv"}));
    }
}

// What ZTC prints names a file by its bytes on disk, as the terminal shows
// the file system's names: the table it parses and an output it cannot
// write.
TEST(ZtcOutputNames, MessagesNameFilesByTheirBytes) {
    for (const std::string stem : {"caf\u00E9", "\u03BB\u03CC\u03B3\u03BF\u03C2", "caf\xE9"}) {
        SCOPED_TRACE(stem);
        ZtcFolder dir;
        dir.write(stem + ".tab", firstPage());
        dir.write(stem + ".csv/in the way", "");
        const ZtcRun r = dir.run({"-c", stem + ".tab"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find("parsing '" + stem + ".tab' ... "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Cannot write the file " + dir.at(stem + ".csv") + ".\n"),
                  std::string::npos)
            << r.out;
    }
}
