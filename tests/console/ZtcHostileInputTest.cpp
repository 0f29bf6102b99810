// ZTC run as a user would on damaged documents, pipes, devices, links,
// read-only and unwritable outputs, a full disk and signals: a clear message,
// the exit code, the old outputs kept and nothing left behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZtcRun.h"
#include "engine/tabread/PageLimits.h"
#include "platform/TestStop.h"
#include "tests/common/ForeignFontHome.h"
#include "tests/common/TreeState.h"

namespace {

std::string bannerAndParsing() {
    return ztcBanner() + "parsing 'two_tables.tab' ... ";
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

// A template from a pipe is read no further than any template reaches: a
// pipe that runs on is refused with its own message, its copy removed and
// nothing converted, instead of filling the temporary folder.
TEST_F(ZtcHostile, TemplatePipePastTheCapIsRefused) {
    const ZtcRun r = dir.shell("$ZTC -c -ox.csv -d<(head -c 64M /dev/zero) two_tables.tab");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, ztcBanner() +
                         "the DFN file '/dev/fd/63' is larger than a template can be (more than "
                         "1 MB)\n");
    EXPECT_FALSE(dir.exists("x.csv"));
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

// A ZTC.INI that is no settings file (a FIFO with no writer, a sparse file
// of 1 GiB) is named with its reason and left as it is; the run converts
// with the built-in settings, ends as it would without the file, and holds
// no more memory than a run without it.
TEST_F(ZtcHostile, ASettingsFileThatIsNoSettingsFileIsNamedAndTheRunGoesOn) {
    const ZtcRun plain = dir.run({"-c", "-oplain.csv", "two_tables.tab"});
    ASSERT_EQ(plain.exitCode, 0);
    const std::string ini = dir.at("config/tabvane/ZTC.INI");
    struct Case {
        const char* name;
        std::string command;
        std::string reason;
    } cases[] = {
        {"FIFO", "mkfifo '" + ini + "'", "it is a FIFO, not a regular file"},
        {"sparse 1 GiB", "truncate -s 1G '" + ini + "'",
         "it holds 1073741824 bytes, more than the 1048576 a settings file may hold"},
    };
    for (const Case& c : cases) {
        // The shell keeps a writer away: should ZTC wait on the FIFO, the
        // run's own limit ends it.
        const ZtcRun r = dir.shell(c.command + " && $ZTC -c -oout.csv two_tables.tab");
        EXPECT_EQ(r.exitCode, 0) << c.name << r.out << r.err;
        EXPECT_EQ(r.out, ztcBanner() + "the settings file '" + ini + "' is not read: " + c.reason +
                             "; the built-in settings are used\n" +
                             "parsing 'two_tables.tab' ... done.\n")
            << c.name;
        EXPECT_EQ(dir.read("out.csv"), dir.read("plain.csv")) << c.name;
        EXPECT_LE(r.peakKb, plain.peakKb + 16 * 1024) << c.name;
        struct stat st;
        ASSERT_EQ(::stat(ini.c_str(), &st), 0) << c.name;
        EXPECT_EQ(S_ISFIFO(st.st_mode), std::string(c.name) == "FIFO") << c.name;
        if (!S_ISFIFO(st.st_mode)) {
            EXPECT_EQ(st.st_size, off_t(1) << 30) << c.name;
        }
        std::remove(ini.c_str());
    }
}

// Root run with another user's user folder (as with that user's HOME):
// ZTC reads nothing of it, says whose folder it met, and converts with the
// built-in settings.
TEST_F(ZtcHostile, AnotherUsersUserFolderIsNamedAndNotRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user's folder";
    const ZtcRun plain = dir.run({"-c", "-oplain.csv", "two_tables.tab"});
    ASSERT_EQ(plain.exitCode, 0);
    const std::string user = dir.at("config/tabvane");
    const std::string ini = user + "/ZTC.INI";
    const ZtcRun r =
        dir.shell("mkdir -p '" + user + "' && printf '[Values]\\r\\nJoinLeft=1\\r\\n' > '" + ini +
                  "' && chown -R 65534:65534 '" + user + "' && $ZTC -c -oout.csv two_tables.tab");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, ztcBanner() + "the settings file '" + ini + "' is not read: " + user +
                         " belongs to nobody; the built-in settings are used\n" +
                         "parsing 'two_tables.tab' ... done.\n");
    EXPECT_EQ(dir.read("out.csv"), dir.read("plain.csv"));
}

// Root run with another user's HOME, whose font configuration names a font
// cache folder of that user's choice: the text is measured all the same,
// and nothing in that home changes, no cache written where it said.
TEST_F(ZtcHostile, AnotherUsersFontConfigurationIsNotReadNorItsCacheWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's home needs root to be made (lchown)";
    const ZtcRun plain = dir.run({"-c", "-oplain.csv", "two_tables.tab"});
    ASSERT_EQ(plain.exitCode, 0);
    const ForeignFontHome other(dir.at("other"));
    ASSERT_TRUE(other.make());
    const std::string before = treeState(other.home);
    const ZtcRun r = dir.shell("HOME='" + other.home + "' $ZTC -c -oout.csv two_tables.tab");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(dir.read("out.csv"), dir.read("plain.csv"));
    EXPECT_FALSE(std::filesystem::exists(other.cache));
    EXPECT_EQ(treeState(other.home), before);
}

// The table file repeated: two pages each time, and outputs of several tens
// of kilobytes for 60 times.
std::string manyTables(int times) {
    std::string one = fixture("two_tables.tab"), all;
    for (int i = 0; i < times; ++i) all += one;
    return all;
}

// An output name that is no regular file, or a file the user may not write,
// is refused with the name and the reason; nothing is removed or replaced.
// A read-only file is refused for root too. A link is followed: the file it
// leads to is replaced and the link stays.
TEST_F(ZtcHostile, OutputsThatCannotBeReplacedAreRefusedAndKept) {
    dir.write("ro.csv", "old");
    dir.write("ro.htm", "old");
    dir.write("ro.ztv", "old");
    for (const char* name : {"ro.csv", "ro.htm", "ro.ztv"})
        ASSERT_EQ(::chmod(dir.at(name).c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(dir.at("fifo.csv").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.at("fifo.htm").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.at("empty.csv").c_str(), 0700), 0);
    const auto refusal = [&](const std::string& name, const std::string& reason) {
        return bannerAndParsing() + "Cannot write the file " + dir.at(name) + ".\n" + reason + "\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"-c", "-oro.csv"}, refusal("ro.csv", "Permission denied")},
        {{"-s", "-ofifo.csv"}, refusal("fifo.csv", "Not a regular file")},
        {{"-c", "-oempty.csv"}, refusal("empty.csv", "Is a directory")},
        {{"-h1", "ro.htm"}, refusal("ro.htm", "Permission denied")},
        {{"-h1", "fifo.htm"}, refusal("fifo.htm", "Not a regular file")},
        {{"-oro.ztv"},
         bannerAndParsing() + "can't write the document: cannot save " + dir.at("ro.ztv") +
             ": Permission denied\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("two_tables.tab");
        const ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 2) << c.args[1];
        EXPECT_EQ(r.out, c.out);
    }
    for (const char* name : {"ro.csv", "ro.htm", "ro.ztv"}) EXPECT_EQ(dir.read(name), "old");
    struct stat st {};
    EXPECT_TRUE(::stat(dir.at("fifo.csv").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(::stat(dir.at("empty.csv").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_EQ(dir.files(),
              (std::vector<std::string>{"ro.csv", "ro.htm", "ro.ztv", "two_tables.tab"}));
    EXPECT_TRUE(dir.tempLeftovers().empty());

    // Links: to a file, and one whose file does not exist yet.
    dir.write("real/out.csv", "old");
    ASSERT_EQ(::symlink("real/out.csv", dir.at("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("real/page.htm", dir.at("link.htm").c_str()), 0);
    ASSERT_EQ(::symlink("real/doc.ztv", dir.at("link.ztv").c_str()), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-c", "-olink.csv", "two_tables.tab"},
          {"-h1", "link.htm", "two_tables.tab"},
          {"-olink.ztv", "two_tables.tab"}}) {
        const ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 0) << args[1] << r.out;
    }
    for (const char* link : {"link.csv", "link.htm", "link.ztv"})
        EXPECT_TRUE(std::filesystem::is_symlink(dir.at(link))) << link;
    EXPECT_NE(dir.read("real/out.csv").find("TABLE 2"), std::string::npos);
    EXPECT_NE(dir.read("real/page.htm").find("TABLE 2"), std::string::npos);
    EXPECT_EQ(dir.read("real/doc.ztv").rfind("ZTV COMPRESSED: 1", 0), 0u);
}

// A write that fails part way (here: past a file-size limit; ZTC ignores the
// limit's signal, so the write fails with its reason) leaves every old output
// as it was and no temporary file, names the file and the reason, and fails
// the run.
TEST_F(ZtcHostile, AFailedWriteKeepsTheOldOutput) {
    dir.write("big.tab", manyTables(60));
    struct Case {
        std::string switches;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {"-c -obig.csv", "big.csv",
         "Cannot write the file " + dir.at("big.csv") + ".\nFile too large\n"},
        {"-h1 big.htm", "big.htm",
         "Cannot write the file " + dir.at("big.htm") + ".\nFile too large\n"},
        {"-obig.ztv", "big.ztv",
         "can't write the document: cannot write " + dir.at("big.ztv") + ": File too large\n"},
    };
    for (const Case& c : cases) {
        dir.write(c.output, "old");
        const ZtcRun r = dir.shell("ulimit -f 4; $ZTC " + c.switches + " big.tab");
        EXPECT_EQ(r.exitCode, 2) << c.switches << r.out << r.err;
        EXPECT_EQ(r.out, ztcBanner() + "parsing 'big.tab' ... " + c.message);
        EXPECT_TRUE(dir.read(c.output) == "old") << c.output;
        std::vector<std::string> expected{c.output, "big.tab", "two_tables.tab"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected);
        EXPECT_TRUE(dir.tempLeftovers().empty());
        std::remove(dir.at(c.output).c_str());
    }
}

// Whether a name starting with `prefix` is in `folder`; read while ZTC makes
// and removes files there, so an entry that vanishes is no error.
bool holdsName(const std::string& folder, const std::string& prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

// Whether a hidden temporary file of `output` lies beside it.
bool temporaryBeside(const ZtcFolder& dir, const std::string& output) {
    return holdsName(dir.path(), "." + output + ".");
}

// SIGTERM during a long run, stopped where the private folder has just been
// made, where the output's temporary file has (for -h, where the first page
// file waits in the set's hidden folder beside them): ZTC dies by the signal,
// the old output is as it was, and no temporary file or folder is left.
TEST_F(ZtcHostile, SigtermLeavesTheOldOutputAndNothingElse) {
    dir.write("big.tab", manyTables(3));
    struct Case {
        std::vector<std::string> args;
        std::string output;
        const char* stopAt;
    };
    const Case cases[] = {
        {{"-c", "-obig.csv", "big.tab"}, "big.csv", platform::kStopPrivateFolder},
        {{"-c", "-obig.csv", "big.tab"}, "big.csv", platform::kStopTemporaryFile},
        {{"-h1", "big.htm", "big.tab"}, "big.htm", platform::kStopTemporaryFile},
        {{"-obig.ztv", "big.tab"}, "big.ztv", platform::kStopTemporaryFile},
        {{"-h", "site", "big.tab"}, "site/big-Index.htm", platform::kStopHeldFile},
    };
    std::filesystem::create_directories(dir.at("site"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " stopped at " + c.stopAt);
        const auto held = [&] { return holdsName(dir.at("site"), "."); };
        dir.write(c.output, "old");
        // Stopped at the point, ZTC holds what the signal is to clear;
        // SIGTERM waits while it is stopped and ends it once it goes on.
        const pid_t pid = dir.start(c.args, c.stopAt);
        if (!ZtcFolder::stoppedAtPoint(pid)) {
            const ZtcRun r = dir.finish(pid);
            FAIL() << "ZTC ended (" << r.exitCode << ") before it came to " << c.stopAt << "\n"
                   << r.out << r.err;
        }
        const bool heldThere = std::string(c.stopAt) == platform::kStopPrivateFolder
                                   ? holdsName(dir.at("tmp"), "tabvane-")
                               : std::string(c.stopAt) == platform::kStopHeldFile
                                   ? held()
                                   : temporaryBeside(dir, c.output);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        const ZtcRun r = dir.finish(pid);
        EXPECT_TRUE(heldThere) << "nothing to clear where ZTC stopped";
        EXPECT_EQ(r.signal, SIGTERM) << r.out << r.err;
        EXPECT_EQ(r.exitCode, 128 + SIGTERM);
        EXPECT_EQ(dir.read(c.output), "old");
        EXPECT_FALSE(temporaryBeside(dir, c.output));
        EXPECT_FALSE(held());
        std::vector<std::string> expected{c.output, "big.tab", "two_tables.tab"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.files(), expected);
        EXPECT_TRUE(dir.tempLeftovers().empty());
        std::remove(dir.at(c.output).c_str());
    }
}

// A shell sees the death by the signal: 128 + n, and the folder is gone.
TEST_F(ZtcHostile, ShellReportsDeathBySignal) {
    dir.write("big.tab", manyTables(3));
    // Stopped once its private folder is made, it is hung up on and goes on.
    const ZtcRun r = dir.shell(std::string("TABVANE_TEST_STOP=") + platform::kStopPrivateFolder +
                               " $ZTC -c -obig.csv big.tab & "
                               "until [ \"$(cut -d' ' -f3 /proc/$!/stat 2>/dev/null)\" = T ]; do "
                               "kill -0 $! 2>/dev/null || break; sleep 0.001; done; "
                               "kill -HUP $!; kill -CONT $!; wait $!; echo \"status $?\"");
    EXPECT_NE(r.out.find("status " + std::to_string(128 + SIGHUP)), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("big.csv"));
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

}  // namespace

// The page files and the index of -h go under their names together at the
// end: a file that cannot be written part way through leaves the whole old
// set as it was, the files before it too, and no temporary file.
TEST_F(ZtcHostile, AFailedPageFileLeavesTheOldSetWhole) {
    dir.write("big.tab", manyTables(3));
    ASSERT_EQ(dir.run({"-h", "site", "big.tab"}).exitCode, 0);
    std::vector<std::string> set;
    for (const std::string& name : dir.files())
        if (name.rfind("site/", 0) == 0) set.push_back(name);
    ASSERT_GE(set.size(), 5u);  // the index and a file a page
    for (const std::string& name : set) dir.write(name, "old " + name);

    // A page file in the middle of the run is read-only: refused for root too.
    const std::string refused = "site/big-Page 4.htm";
    ASSERT_TRUE(dir.exists(refused));
    ::chmod(dir.at(refused).c_str(), 0444);
    const ZtcRun r = dir.run({"-h", "site", "big.tab"});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("Cannot write the file " + dir.at(refused)), std::string::npos) << r.out;
    for (const std::string& name : set) EXPECT_EQ(dir.read(name), "old " + name);
    std::vector<std::string> after;
    for (const std::string& name : dir.files())
        if (name.rfind("site/", 0) == 0) after.push_back(name);
    EXPECT_EQ(after, set);
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

// A file or pipe that runs on without a form feed costs what one page costs:
// the reading stops at a page's limit, in memory of a few pages, and the
// pages before it are converted. The inputs are 200 MB each: a sparse file
// that is one line of NULs, a table page followed by such a line, and a
// pipe of short lines. The peak memory of each run is printed.
TEST_F(ZtcHostile, UnbrokenInputsStopAtAPagesLimitInTheMemoryOfAFewPages) {
    constexpr off_t k200MB = 200'000'000;
    const auto sparse = [&](const std::string& name, const std::string& head) {
        dir.write(name, head);
        ASSERT_EQ(::truncate(dir.at(name).c_str(), k200MB), 0);
    };
    sparse("line.tab", "");
    sparse("after.tab", fixture("two_tables.tab") + "\f\n");
    const ZtcRun small = dir.run({"-c", "-osmall.csv", "two_tables.tab"});
    ASSERT_EQ(small.exitCode, 0);
    const long boundKb = small.peakKb + static_cast<long>(4 * kMaxPageBytes / 1024);
    std::printf("peak resident memory: %ld KB converting a small file; bound %ld KB\n",
                small.peakKb, boundKb);
    struct Case {
        std::string label;
        std::string command;
        std::string out;
        std::string output;  // the file the pages before the limit go to ("": none)
    };
    const std::string notATable = " is not in a format Tabvane can read.\n";
    const Case cases[] = {
        {"a 200 MB line", "$ZTC -c -oline.csv line.tab",
         "parsing 'line.tab' ... The table file " + dir.at("line.tab") + notATable, ""},
        {"a table page, then a 200 MB line", "$ZTC -c -oafter.csv after.tab",
         "parsing 'after.tab' ... stopped at page 3: the page has more than 2000 lines; the "
         "pages before it are converted\n",
         "after.csv"},
        {"a 200 MB pipe of lines without a form feed",
         "$ZTC -c -opipe.csv <(yes '   Total   120   70' | head -c 200000000)",
         "parsing '63' ... The table file /dev/fd/63" + notATable, ""},
    };
    for (const Case& c : cases) {
        const ZtcRun r = dir.shell(c.command);
        std::printf("peak resident memory: %ld KB for %s\n", r.peakKb, c.label.c_str());
        EXPECT_EQ(r.exitCode, 2) << c.label << r.err;
        EXPECT_EQ(r.out, ztcBanner() + c.out) << c.label;
        EXPECT_LE(r.peakKb, boundKb) << c.label;
        if (!c.output.empty()) {
            EXPECT_NE(dir.read(c.output).find("TABLE 2"), std::string::npos) << c.label;
        }
        EXPECT_TRUE(dir.tempLeftovers().empty()) << c.label;
    }
}

// One run never writes one of its outputs over another through a link: the
// files are told apart by where the writes end up, not by their names. The
// later output is refused and the earlier one kept.
TEST_F(ZtcHostile, AnOutputLinkedToAnotherOfTheRunIsNotWrittenOverIt) {
    std::string other = fixture("two_tables.tab");
    other.replace(other.find("TABLE 2"), 7, "TABLE 9");
    dir.write("x.tab", fixture("two_tables.tab"));
    dir.write("y.tab", other);
    ASSERT_EQ(::symlink("x.csv", dir.at("y.csv").c_str()), 0);           // not there yet
    ASSERT_EQ(::symlink("out.csv", dir.at("contents.csv").c_str()), 0);  // likewise
    ASSERT_EQ(::symlink(".", dir.at("here").c_str()), 0);
    const auto clash = [&](const std::string& name, const std::string& written,
                           const std::string& table) {
        return "'" + dir.at(name) + "' leads to the file of '" + dir.at(written) +
               "', which this run writes; '" + dir.at(table) + "' is not converted\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string kept;  // the earlier output, which must hold x.tab's tables
    };
    const Case cases[] = {
        {{"-c", "x.tab", "y.tab"},
         "parsing 'x.tab' ... done.\n" + clash("y.csv", "x.csv", "y.tab"),
         "x.csv"},
        {{"-c", "x.tab", "here/x.tab"},
         "parsing 'x.tab' ... done.\n" + clash("here/x.csv", "x.csv", "here/x.tab"),
         "x.csv"},
        {{"-c", "-oout.csv", "-icontents.csv", "x.tab"},
         clash("contents.csv", "out.csv", "x.tab"),
         ""},
    };
    for (const Case& c : cases) {
        const ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back();
        EXPECT_EQ(r.out, ztcBanner() + c.out);
        if (!c.kept.empty()) {
            EXPECT_NE(dir.read(c.kept).find("TABLE 2"), std::string::npos);
            EXPECT_EQ(dir.read(c.kept).find("TABLE 9"), std::string::npos);
        }
        std::remove(dir.at("x.csv").c_str());
    }
    EXPECT_FALSE(dir.exists("out.csv"));
}

// Two -h runs into one folder follow one another: the later one waits until
// the earlier has put its set in place, so the index and the pages it links
// come from one run (here the later one), never from both.
TEST_F(ZtcHostile, TwoHtmlRunsIntoOneFolderFollowOneAnother) {
    dir.write("a/big.tab", manyTables(3));
    std::string later = fixture("two_tables.tab");
    later.replace(later.find("TABLE 1"), 7, "LATER 1");
    later.replace(later.find("TABLE 2"), 7, "LATER 2");
    ZtcFolder other;
    other.write("b/big.tab", later);
    std::filesystem::create_directories(dir.at("site"));

    // The first run holds its set, stopped once a page file waits in the
    // folder; the later one says it waits for it, and goes on after it.
    const pid_t first = dir.start({"-h", "site", "a/big.tab"}, platform::kStopHeldFile);
    if (!ZtcFolder::stoppedAtPoint(first)) {
        const ZtcRun r = dir.finish(first);
        FAIL() << "the first run ended (" << r.exitCode << ") before it held its set\n" << r.out;
    }
    const pid_t second = other.start({"-h", dir.at("site"), "b/big.tab"});
    const std::string waiting = "waiting for another run writing into '" + dir.at("site") + "'";
    const auto said = [&] { return other.read("stdout.txt").find(waiting) != std::string::npos; };
    const auto running = [second] {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(second), &info, WEXITED | WNOHANG | WNOWAIT) ==
                   0 &&
               info.si_pid == 0;
    };
    while (!said() && running()) ::usleep(500);
    const bool waited = said();
    ::kill(first, SIGCONT);
    const ZtcRun firstRun = dir.finish(first);
    const ZtcRun secondRun = other.finish(second);
    EXPECT_TRUE(waited) << secondRun.out;
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.out;
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.out;

    const std::string index = dir.read("site/big-Index.htm");
    EXPECT_NE(index.find("LATER 1"), std::string::npos);
    EXPECT_EQ(index.find("TABLE 1"), std::string::npos);
    EXPECT_EQ(index.find("big-Page%203.htm"), std::string::npos);
    for (int page : {1, 2}) {
        const std::string number = std::to_string(page);
        EXPECT_NE(index.find("big-Page%20" + number + ".htm"), std::string::npos) << page;
        EXPECT_NE(dir.read("site/big-Page " + number + ".htm").find("LATER " + number),
                  std::string::npos)
            << page;
    }
    EXPECT_FALSE(holdsName(dir.at("site"), "."));
}

// An HTML folder that cannot be made is named with the system's reason for
// the first folder of its path that failed; the run writes nothing, leaves
// none of the folders it made, and says no "done.".
TEST_F(ZtcHostile, AnHtmlFolderThatCannotBeMadeSaysWhyAndLeavesNothing) {
    dir.write("file.txt", "not a folder");
    // A folder the system refuses for any user: sysfs takes no new folders.
    const std::string refused = "/sys/tabvane-test-folder";
    const std::string refusedReason =
        ::mkdir(refused.c_str(), 0700) == 0 ? "" : std::strerror(errno);
    ASSERT_FALSE(refusedReason.empty());
    const std::string tooLong(300, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string folder;  // the folder named
        std::string reason;
    };
    const Case cases[] = {
        {{"-h", refused + "/site"}, refused, refusedReason},
        {{"-h", "made/" + tooLong}, dir.at("made/" + tooLong), "File name too long"},
        {{"-h", "file.txt/site"}, dir.at("file.txt"), "Not a directory"},
        {{"-h1", "made/" + tooLong + "/one.htm"}, dir.at("made/" + tooLong), "File name too long"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("two_tables.tab");
        const ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 2) << c.args[1];
        EXPECT_EQ(r.out,
                  ztcBanner() + "can't make the folder '" + c.folder + "': " + c.reason + "\n");
        EXPECT_FALSE(dir.exists("made")) << c.args[1];
        EXPECT_EQ(dir.files(), (std::vector<std::string>{"file.txt", "two_tables.tab"}));
    }
}
