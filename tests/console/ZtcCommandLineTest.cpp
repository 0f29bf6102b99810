// The command line of ZTC, run as a separate program: switches and their
// combinations, the exact messages on the right stream, the exit codes, and
// that nothing is left in the temporary folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "ZtcRun.h"

namespace {

struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    std::string message;  // printed after the banner (and notices), before the usage
};

// Lets googletest print a case by its label in failure output instead of dumping the struct's
// bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.label;
}

class ZtcUsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Every usage error exits with 1 and writes banner, message and usage to standard output. Nothing
// goes to standard error, and no temporary files are left.
TEST_P(ZtcUsageErrors, PrintMessageThenUsageAndEndWithOne) {
    ZtcFolder dir;
    // Two real table files, so that any conversion would show up as extra files in the folder.
    dir.write("a.tab", "TABLE 1\n");
    dir.write("b.tab", "TABLE 2\n");
    const UsageCase& c = GetParam();
    ZtcRun r = dir.run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, ztcBanner() + c.message + ztcUsage());
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.tempLeftovers().empty());
    // Nothing is converted after a usage error.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.tab", "b.tab"}));
}

const std::string kNoFiles = "ZTC: no table files specified\n";
const std::string kCWithH = "ZTC: can't use -c with -h\n";
const std::string kSWithH = "ZTC: can't use -s with -h\n";

INSTANTIATE_TEST_SUITE_P(
    Switches, ZtcUsageErrors,
    ::testing::Values(
        UsageCase{"NoArguments", {}, kNoFiles},
        UsageCase{"OnlySwitches", {"-c", "-j", "-i"}, kNoFiles},
        UsageCase{"UnknownLetter", {"a.tab", "-x"}, "ZTC: unknown switch 'x'\n"},
        UsageCase{"UpperCaseLetter", {"-D", "a.tab"}, "ZTC: unknown switch 'D'\n"},
        UsageCase{"LoneDash", {"-", "a.tab"}, "ZTC: unknown switch ''\n"},
        UsageCase{"LetterB", {"-b"}, "ZTC: unknown switch 'b'\n"},
        UsageCase{"LetterBeyondT", {"-v"}, "ZTC: unknown switch 'v'\n"},
        // The scan stops at the first bad switch, before later ones.
        UsageCase{"StopsAtFirstError", {"-q", "-r"}, "ZTC: unknown switch 'q'\n"},
        UsageCase{"CBeforeH", {"-c", "-h", "out", "a.tab"}, kCWithH},
        UsageCase{"CAfterH", {"-h", "out", "-c", "a.tab"}, kCWithH},
        UsageCase{"CAfterH1", {"-h1out.htm", "a.tab", "-c"}, kCWithH},
        UsageCase{"SBeforeH1", {"-s", "-h1", "x.htm", "a.tab"}, kSWithH},
        UsageCase{"SAfterH", {"-hout", "-s", "a.tab"}, kSWithH},
        // -h checks the CSV flag before the smart CSV flag.
        UsageCase{"CAndSThenH", {"-s", "-c", "-h", "out", "a.tab"}, kCWithH},
        UsageCase{"OutputWithTwoFiles",
                  {"-oout.csv", "-c", "a.tab", "b.tab"},
                  "ZTC: there can only be one table file when -o is used\n"},
        // Refused before any file is looked at, also when one is missing.
        UsageCase{"OutputWithMissingFile",
                  {"a.tab", "missing.tab", "-oout.ztv"},
                  "ZTC: there can only be one table file when -o is used\n"},
        UsageCase{"OnlyRefusedFiles",
                  {"doc.ZTV", "pic.bmp", "x.Wmf", "sub/y.emf"},
                  "ZTC: 'doc.ZTV' is not a table file.\nZTC: 'pic.bmp' is not a table file.\n"
                  "ZTC: 'x.Wmf' is not a table file.\nZTC: 'y.emf' is not a table file.\n" +
                      kNoFiles}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZtcCommandLine, ProgramNameIsTheBaseNameOfTheProgramPath) {
    ZtcFolder dir;
    // The second argument sets the program path; its base name, ztc, replaces ZTC in the banner,
    // the messages and the usage.
    ZtcRun r = dir.run({"-k"}, "/opt/tools/ztc.bin");
    EXPECT_EQ(r.exitCode, 1);
    // rfind from position 0 tests that the output starts with the banner line.
    EXPECT_EQ(r.out.rfind("ztc: Version 4.03", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("ztc: unknown switch 'k'\n\nUsage:\n\tztc [-dDFNfile] files..."),
              std::string::npos)
        << r.out;
}

// Every missing file is reported, with relative names as resolved within the folder, and the run
// ends with 2 rather than 1.
TEST(ZtcCommandLine, MissingTableFilesAreReportedAndFailTheRun) {
    ZtcFolder dir;
    ZtcRun r = dir.run({"one.tab", "sub/two.tab", "/nowhere/three"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() + "can't find the table file '" + dir.at("one.tab") +
                         "'\ncan't find the table file '" + dir.at("sub/two.tab") +
                         "'\ncan't find the table file '/nowhere/three'\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

TEST(ZtcCommandLine, AbsolutePathsAreFilesNotSwitches) {
    ZtcFolder dir;
    // A leading '/' makes the argument a file, and the reported path is normalised: x/../gone.tab
    // is named as gone.tab.
    ZtcRun r = dir.run({dir.at("x/../gone.tab")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() + "can't find the table file '" + dir.at("gone.tab") + "'\n");
}

TEST(ZtcCommandLine, RefusedFilesAreSkippedAndTheOthersStillRun) {
    ZtcFolder dir;
    // A refused .ztv is reported and skipped, while the missing table file still gets its own
    // message and sets exit code 2.
    ZtcRun r = dir.run({"old.ztv", "gone.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() + "ZTC: 'old.ztv' is not a table file.\n" +
                         "can't find the table file '" + dir.at("gone.tab") + "'\n");
}

TEST(ZtcCommandLine, MissingTemplateIsReportedBeforeTheTableFile) {
    ZtcFolder dir;
    // The template is checked first whatever its place on the command line. So the missing table
    // file is never reported, and the exit code is 1.
    for (const auto& args : {std::vector<std::string>{"-dstyles/none.dfn", "gone.tab"},
                             std::vector<std::string>{"-c", "gone.tab", "-dstyles/none.dfn"}}) {
        ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out,
                  ztcBanner() + "can't find the DFN file '" + dir.at("styles/none.dfn") + "'\n");
        EXPECT_TRUE(dir.tempLeftovers().empty());
    }
}

TEST(ZtcCommandLine, RunsWithoutQtLibraries) {
    // ldd lists the shared libraries the ZTC binary loads; pclose closes the pipe when the pointer
    // goes.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("ldd '" + ztcPath() + "'").c_str(), "r"),
                                               ::pclose);
    ASSERT_TRUE(pipe);
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) listing += buffer;
    // Finding libc shows the listing is real, so the absence of any libQt means something.
    EXPECT_NE(listing.find("libc.so"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("libQt"), std::string::npos) << listing;
}

}  // namespace
