// ZTC run as a user would on damaged documents, pipes, devices, links,
// read-only and unwritable outputs, a full disk and signals: a clear message,
// the exit code, the old outputs kept and nothing left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ZtcRun.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TABVANE_TEST_DATA) + "/console/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ZtcHostile : public ::testing::Test {
protected:
    void SetUp() override { dir.write("two_tables.tab", fixture("two_tables.tab")); }
    ZtcFolder dir;
};

// The template's zoom (R, and K25 in thousandths) is checked where it is
// read: anything but a finite number above 0 makes the template damaged.
TEST_F(ZtcHostile, TemplateZoomThatIsNotANumberAboveZeroIsRefused) {
    const std::string templates[] = {";Tabrine Template\nR=nan\n", ";Tabrine Template\nR=0\n",
                                     ";Tabrine Template\nK25=0\n", ";Tabrine Template\nK25=-5\n"};
    for (const std::string& text : templates) {
        dir.write("t.dfn", text);
        const ZtcRun r = dir.run({"-dt.dfn", "two_tables.tab"});
        EXPECT_EQ(r.exitCode, 1) << text;
        EXPECT_EQ(r.out, ztcBanner() + "the DFN file '" + dir.at("t.dfn") + "' is corrupt\n")
            << text;
    }
}

// A FIFO or a shell's <(...) as the table file or template is read once
// into the private temporary folder; the messages name the user's path.
TEST_F(ZtcHostile, PipesAreReadOnceAndConverted) {
    const std::string expected = [&] {
        EXPECT_EQ(dir.run({"-c", "-oplain.csv", "two_tables.tab"}).exitCode, 0);
        return dir.read("plain.csv");
    }();
    ASSERT_NE(expected.find("TABLE 2"), std::string::npos);
    dir.write("house.dfn", ";Tabrine Template\nR=1\n");
    struct Case {
        std::string command;
        std::string out;
    };
    const Case cases[] = {
        {"mkfifo fifo.tab && { cat two_tables.tab > fifo.tab & } && $ZTC -c -ofifo.csv fifo.tab",
         "parsing 'fifo.tab' ... done.\n"},
        {"$ZTC -c -ofifo.csv <(cat two_tables.tab)", "parsing '63' ... done.\n"},
        // The template's copy serves both documents of the run.
        {"mkfifo t.dfn && { cat house.dfn > t.dfn & } && $ZTC -c -dt.dfn two_tables.tab && "
         "mv two_tables.csv fifo.csv",
         "parsing 'two_tables.tab' ... done.\n"},
    };
    for (const Case& c : cases) {
        const ZtcRun r = dir.shell(c.command);
        EXPECT_EQ(r.exitCode, 0) << c.command << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, ztcBanner() + c.out) << c.command;
        EXPECT_EQ(dir.read("fifo.csv"), expected) << c.command;
        EXPECT_TRUE(dir.tempLeftovers().empty()) << c.command;
        std::remove(dir.at("fifo.csv").c_str());
        std::remove(dir.at("fifo.tab").c_str());
        std::remove(dir.at("t.dfn").c_str());
    }
    // A pipe that is not a TAB file is reported under the user's name.
    const ZtcRun r = dir.shell("$ZTC -c -onone.csv <(echo nothing)");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() +
                         "parsing '63' ... The table file /dev/fd/63 is not in a format Tabvane "
                         "can read.\n");
    EXPECT_FALSE(dir.exists("none.csv"));
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

// Devices and sockets are refused at once (reading /dev/zero never ends);
// a folder is a table file that cannot be found, as it always was.
TEST_F(ZtcHostile, DevicesAreRefusedAndFoldersAreNotFound) {
    ASSERT_EQ(::mkdir(dir.at("folder.tab").c_str(), 0700), 0);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    const Case cases[] = {
        {{"-c", "/dev/zero"}, 2, "'/dev/zero' is not a regular file\n"},
        {{"/dev/null"}, 2, "'/dev/null' is not a regular file\n"},
        {{"folder.tab"}, 2, "can't find the table file '" + dir.at("folder.tab") + "'\n"},
        {{"-d/dev/zero", "two_tables.tab"}, 1, "'/dev/zero' is not a regular file\n"},
    };
    for (const Case& c : cases) {
        const ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.out, ztcBanner() + c.out) << c.args[0];
    }
    EXPECT_EQ(dir.files(), std::vector<std::string>{"two_tables.tab"});
}

}  // namespace
