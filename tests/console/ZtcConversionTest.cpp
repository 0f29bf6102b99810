// ZTC converting real TAB files, run as a separate program: output names in
// every mode, the rows each CSV switch keeps and drops, the contents CSV
// under both list separators and the locale's, failed loads and writes, and
// the -h misuse that ends the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZtcRun.h"

namespace {

class ZtcConversion : public ::testing::Test {
protected:
    void SetUp() override { dir.write("two_tables.tab", fixture("two_tables.tab")); }
    ZtcFolder dir;
};

TEST_F(ZtcConversion, CsvOutputNames) {
    struct Case {
        std::vector<std::string> args;
        std::string expectedFile;
        bool smart;
    };
    dir.write("sub/t.tab", fixture("two_tables.tab"));
    const Case cases[] = {
        {{"-c", "sub/t.tab"}, "sub/t.csv", false},
        {{"sub/t.tab", "-s"}, "sub/t.csv", true},
        // -c wins over -s.
        {{"-s", "-c", "sub/t.tab"}, "sub/t.csv", false},
        // The -o name is taken against the current folder; the driver gives
        // the file of several pages the extension csv.
        {{"-c", "-oout/../result.txt", "sub/t.tab"}, "result.csv", false},
        {{"-s", "-o" + dir.at("abs.csv"), "sub/t.tab"}, "abs.csv", true},
    };
    for (const Case& c : cases) {
        ZtcRun r = dir.run(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out, ztcBanner() + "parsing 't.tab' ... done.\n");
        EXPECT_EQ(r.err, "");
        const std::string csv = dir.read(c.expectedFile);
        EXPECT_NE(csv.find("TABLE 2"), std::string::npos) << c.expectedFile;
        EXPECT_EQ(csv.find("[numcol]") != std::string::npos, c.smart) << c.expectedFile;
        EXPECT_TRUE(dir.tempLeftovers().empty());
        std::remove(dir.at(c.expectedFile).c_str());
    }
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"sub/t.tab", "two_tables.tab"}));
}

TEST_F(ZtcConversion, CsvOptionSwitchesReachTheWriter) {
    ZtcRun plain = dir.run({"-c", "two_tables.tab"});
    const std::string withPercent = dir.read("two_tables.csv");
    EXPECT_NE(withPercent.find("60%"), std::string::npos);

    ASSERT_EQ(dir.run({"-c", "-g", "two_tables.tab"}).exitCode, 0);
    const std::string noSigns = dir.read("two_tables.csv");
    EXPECT_EQ(noSigns.find('%'), std::string::npos);
    EXPECT_NE(noSigns.find("60"), std::string::npos);

    ASSERT_EQ(dir.run({"-a", "-c", "two_tables.tab"}).exitCode, 0);
    const std::string absolutes = dir.read("two_tables.csv");
    EXPECT_EQ(absolutes.find("60%"), std::string::npos);
    EXPECT_NE(absolutes.find("480"), std::string::npos);

    ASSERT_EQ(dir.run({"-c", "-p", "two_tables.tab"}).exitCode, 0);
    const std::string percents = dir.read("two_tables.csv");
    EXPECT_NE(percents.find("60%"), std::string::npos);
    EXPECT_EQ(percents.find("480"), std::string::npos);
}

// Each CSV switch on one table of counts, percentages, a significance mark,
// non-numbers and a label run on to a second line: the rows it keeps, drops,
// merges or joins and the cells it changes, each file whole.
TEST_F(ZtcConversion, CsvSwitchesKeepAndDropTheirRows) {
    dir.write("options.tab", fixture("csv_options.tab"));
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 120, 70, 50)r", R"r(" ", 60%, 70%, 50%)r", R"r(" ", , B, )r",
          R"r(" No", 80, 30, -)r", R"r(" ", 40%, 30%, -)r", R"r(" Mean score", 12.5, 3.1a, n/a)r",
          R"r(" (out of 20)", , , )r", R"r(" Source: test panel", , , )r"}},
        // -g: the percentage rows stay, without their signs.
        {{"-g"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 120, 70, 50)r", R"r(" ", 60, 70, 50)r", R"r(" ", , B, )r",
          R"r(" No", 80, 30, -)r", R"r(" ", 40, 30, -)r", R"r(" Mean score", 12.5, 3.1a, n/a)r",
          R"r(" (out of 20)", , , )r", R"r(" Source: test panel", , , )r"}},
        // -a: a percentage and every cell after it go; a row left with no
        // text goes with them.
        {{"-a"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 120, 70, 50)r", R"r(" ", , B, )r", R"r(" No", 80, 30, -)r",
          R"r(" Mean score", 12.5, 3.1a, n/a)r", R"r(" (out of 20)", , , )r",
          R"r(" Source: test panel", , , )r"}},
        // -p: a count row gives way to the percentages below it, under its label.
        {{"-p"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 60%, 70%, 50%)r", R"r(" ", , B, )r", R"r(" No", 40%, 30%, -)r",
          R"r(" Mean score", 12.5, 3.1a, n/a)r", R"r(" (out of 20)", , , )r",
          R"r(" Source: test panel", , , )r"}},
        {{"-p", "-g"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 60, 70, 50)r", R"r(" ", , B, )r", R"r(" No", 40, 30, -)r",
          R"r(" Mean score", 12.5, 3.1a, n/a)r", R"r(" (out of 20)", , , )r",
          R"r(" Source: test panel", , , )r"}},
        // -n: a cell with no digit and no point is 0.
        {{"-n"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 120, 70, 50)r", R"r(" ", 60%, 70%, 50%)r", R"r(" ", ,0, )r",
          R"r(" No", 80, 30,0)r", R"r(" ", 40%, 30%,0)r", R"r(" Mean score", 12.5, 3.1a,0)r",
          R"r(" (out of 20)", , , )r", R"r(" Source: test panel", , , )r"}},
        // -t: the label and the total column; the mark's row has nothing left.
        {{"-t"},
         {R"r(" "," TOTAL",)r", R"r(" BASE", 200,)r", R"r(" Yes", 120,)r", R"r(" ", 60%,)r",
          R"r(" No", 80,)r", R"r(" ", 40%,)r", R"r(" Mean score", 12.5,)r",
          R"r(" (out of 20)", ,)r", R"r(" Source: test panel", ,)r"}},
        // -j: the label's second line joins the first.
        {{"-j"},
         {R"r(" "," TOTAL"," MEN"," WOMEN")r", R"r(" BASE", 200, 100, 100)r",
          R"r(" Yes", 120, 70, 50)r", R"r(" ", 60%, 70%, 50%)r", R"r(" ", , B, )r",
          R"r(" No", 80, 30, -)r", R"r(" ", 40%, 30%, -)r",
          R"r(" Mean score (out of 20)", 12.5, 3.1a, n/a)r", R"r(" Source: test panel", , , )r"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-c"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back("options.tab");
        std::string shown;
        for (const std::string& s : c.switches) shown += s + " ";
        const ZtcRun r = dir.run(args);
        EXPECT_EQ(r.exitCode, 0) << shown << r.out;
        std::string expected =
            "\" TABLE 1\"\r\n\" Q1. Would you buy it again?\"\r\n\" BASE: ALL BUYERS\"\r\n\r\n";
        for (const std::string& row : c.rows) expected += row + "\r\n";
        expected += "\r\n";
        EXPECT_EQ(dir.read("options.csv"), expected) << shown;
    }
}

TEST_F(ZtcConversion, ContentsCsvWithCommaAndSemicolonSeparators) {
    struct Case {
        const char* separator;
        std::string expected;
    };
    const Case cases[] = {
        {",",
         "\"1\",\"BASE: WEIGHTED SAMPLE\",\"Q2. Do you agree: \"\"the service is good "
         "value\"\"?\",\"1\",\"1234.5\",\"1\"\r\n"
         "\"2\",\"BASE: ALL WHO TRAVEL\",\"Q3. How often do you travel by "
         "train?\",\"2\",\"300\",\"0\"\r\n"},
        {";",
         "\"1\";\"BASE: WEIGHTED SAMPLE\";\"Q2. Do you agree: \"\"the service is good "
         "value\"\"?\";\"1\";\"1234,5\";\"1\"\r\n"
         "\"2\";\"BASE: ALL WHO TRAVEL\";\"Q3. How often do you travel by "
         "train?\";\"2\";\"300\";\"0\"\r\n"},
    };
    for (const Case& c : cases) {
        dir.setListSeparator(c.separator);
        ZtcRun r = dir.run({"-c", "-i", "two_tables.tab"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(dir.read("two_tables-Contents.CSV"), c.expected) << c.separator;
        // The CSV export itself uses the same separator.
        EXPECT_NE(dir.read("two_tables.csv").find(std::string("TOTAL \"") + c.separator),
                  std::string::npos);
    }
}

// Without a ListSeparator setting the CSV follows the user's locale: under
// de_DE.UTF-8 (made here with localedef) fields are parted by ';' and a
// figure's decimal point is a comma; column 0 keeps its text.
TEST_F(ZtcConversion, CsvFollowsADecimalCommaLocale) {
    dir.write("options.tab", fixture("csv_options.tab"));
    // glibc keeps a few bytes of a locale read through LOCPATH to the end.
    dir.write("lsan.supp", "leak:__argz_add_sep\n");
    const ZtcRun r = dir.shell(
        "mkdir loc && localedef -i de_DE -f UTF-8 loc/de_DE.UTF-8 >/dev/null 2>&1 || exit 99; "
        "LSAN_OPTIONS=suppressions=$PWD/lsan.supp LOCPATH=$PWD/loc LC_ALL=de_DE.UTF-8 "
        "\"$ZTC\" -c options.tab");
    ASSERT_NE(r.exitCode, 99) << "localedef could not make de_DE.UTF-8 (package locales)";
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string csv = dir.read("options.csv");
    for (const char* line : {"\" \";\" TOTAL\";\" MEN\";\" WOMEN\"\r\n",
                             "\" Yes\"; 120; 70; 50\r\n\" \"; 60%; 70%; 50%\r\n",
                             "\" Mean score\"; 12,5; 3,1a; n/a\r\n"})
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\nin\n" << csv;
}

TEST_F(ZtcConversion, ContentsCsvNamesInABatch) {
    dir.write("sub/other.data.tab", fixture("two_tables.tab"));
    ZtcRun r = dir.run({"-c", "-i", "two_tables.tab", "sub/other.data.tab"});
    EXPECT_EQ(r.exitCode, 0);
    // Each table file gets its own contents file beside it.
    EXPECT_TRUE(dir.exists("two_tables-Contents.CSV"));
    EXPECT_TRUE(dir.exists("sub/other.data-Contents.CSV"));

    // A given relative name is taken against the current folder.
    r = dir.run({"-s", "-iindex/../toc.csv", "sub/other.data.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(dir.read("toc.csv").find("\"Q3. How often"), std::string::npos);
}

TEST_F(ZtcConversion, FailedLoadWritesNothingAndTheNextFileFollows) {
    dir.write("empty.tab", "");
    dir.write("empty.csv", "older good export\r\n");
    dir.write("empty-Contents.CSV", "older contents\r\n");
    ZtcRun r = dir.run({"-c", "-i", "empty.tab", "two_tables.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() + "parsing 'empty.tab' ... The table file " + dir.at("empty.tab") +
                         " is not in a format Tabvane can read.\n" +
                         "parsing 'two_tables.tab' ... done.\n");
    EXPECT_EQ(dir.read("empty.csv"), "older good export\r\n");
    EXPECT_EQ(dir.read("empty-Contents.CSV"), "older contents\r\n");
    EXPECT_TRUE(dir.exists("two_tables.csv"));
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

TEST_F(ZtcConversion, FailedWritesFailTheRun) {
    ZtcRun r = dir.run({"-c", "-onowhere/x.csv", "two_tables.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("parsing 'two_tables.tab' ... "), std::string::npos);
    EXPECT_NE(r.out.find(dir.at("nowhere/x.csv")), std::string::npos) << r.out;

    r = dir.run({"-c", "-inowhere/c.csv", "two_tables.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() + "parsing 'two_tables.tab' ... can't write the contents file '" +
                         dir.at("nowhere/c.csv") + "': No such file or directory\n");
    EXPECT_TRUE(dir.exists("two_tables.csv"));
}

TEST_F(ZtcConversion, HtmlWithSeveralFilesEndsAfterTheFirstLoad) {
    dir.write("b.tab", fixture("two_tables.tab"));
    ZtcRun r = dir.run({"-h", "html", "two_tables.tab", "b.tab"});
    EXPECT_EQ(r.exitCode, 100);
    EXPECT_EQ(r.out, ztcBanner() +
                         "parsing 'two_tables.tab' ... More than one file with '-h' "
                         "option.\n");
    EXPECT_FALSE(dir.exists("html"));

    // A missing first file is reported, then the second one is loaded.
    r = dir.run({"gone.tab", "-h1", "one.htm", "b.tab"});
    EXPECT_EQ(r.exitCode, 100);
    EXPECT_EQ(r.out, ztcBanner() + "can't find the table file '" + dir.at("gone.tab") +
                         "'\nparsing 'b.tab' ... More than one file with '-h' option.\n");
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

TEST_F(ZtcConversion, DocumentOutputNames) {
    dir.write("sub/t.tab", fixture("two_tables.tab"));
    ZtcRun r = dir.run({"sub/t.tab", "-i"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(dir.exists("sub/t.ztv"));
    EXPECT_TRUE(dir.exists("sub/t-Contents.CSV"));

    // Without -c or -s an -o name of any extension becomes a document, and
    // the contents file follows the written document.
    dir.write("out/placeholder", "");
    r = dir.run({"-oout/doc.txt", "-ic.csv", "sub/t.tab"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(dir.exists("out/doc.ztv"));
    EXPECT_TRUE(dir.exists("out/c.csv"));

    // A document that cannot be written fails the run; its contents file
    // still goes beside the table file.
    r = dir.run({"-onowhere/doc", "-i", "sub/t.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("parsing 't.tab' ... can't write the document: "), std::string::npos)
        << r.out;
    EXPECT_FALSE(dir.exists("nowhere"));
}

// Writing a document is a save, but ZTC keeps no recent files: a run leaves
// the settings of both programs as they were, and writes none of its own.
TEST_F(ZtcConversion, WritingDocumentsLeavesTheSettingsAsTheyWere) {
    const std::string windowed =
        "[Recent File List]\r\nFile1=/data/survey.tab\r\n[Settings]\r\nCellMargin=30\r\n";
    const std::string console = "[Settings]\r\nListSeparator=;\r\n";
    dir.write("config/tabvane/Tabvane5.INI", windowed);
    dir.write("config/tabvane/ZTC.INI", console);
    dir.write("t.tab", fixture("two_tables.tab"));
    dir.write("t.ztv", "an older document");
    const ZtcRun r = dir.run({"t.tab", "two_tables.tab"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(dir.read("t.ztv"), "an older document");
    EXPECT_TRUE(dir.exists("two_tables.ztv"));
    EXPECT_EQ(dir.read("config/tabvane/Tabvane5.INI"), windowed);
    EXPECT_EQ(dir.read("config/tabvane/ZTC.INI"), console);
    std::vector<std::string> settings;
    for (const auto& e : std::filesystem::directory_iterator(dir.at("config/tabvane")))
        settings.push_back(e.path().filename().string());
    std::sort(settings.begin(), settings.end());
    EXPECT_EQ(settings, (std::vector<std::string>{"Tabvane5.INI", "ZTC.INI"}));
}

TEST_F(ZtcConversion, HtmlOutputNames) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;  // files written besides two_tables.tab
    };
    const Case cases[] = {
        // One file per page in the folder, with the index; folders are made.
        {{"-h", "site/tables", "two_tables.tab"},
         {"site/tables/two_tables-Index.htm", "site/tables/two_tables-Page 1.htm",
          "site/tables/two_tables-Page 2.htm"}},
        {{"-hsite", "two_tables.tab", "-i"},
         {"site/two_tables-Index.htm", "site/two_tables-Page 1.htm", "site/two_tables-Page 2.htm",
          "two_tables-Contents.CSV"}},
        // -h as the last argument: the current folder.
        {{"two_tables.tab", "-h"},
         {"two_tables-Index.htm", "two_tables-Page 1.htm", "two_tables-Page 2.htm"}},
        // "-h 1dir" is a folder named 1dir.
        {{"-h", "1dir", "two_tables.tab"},
         {"1dir/two_tables-Index.htm", "1dir/two_tables-Page 1.htm", "1dir/two_tables-Page 2.htm"}},
        // -h1, glued or not, is one file; its folders are made.
        {{"-h1deep/er/one.htm", "two_tables.tab"}, {"deep/er/one.htm"}},
        {{"-h1", "dir", "two_tables.tab"}, {"dir.htm"}},
    };
    for (const Case& c : cases) {
        ZtcFolder run;
        run.write("two_tables.tab", fixture("two_tables.tab"));
        ZtcRun r = run.run(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out, ztcBanner() + "parsing 'two_tables.tab' ... done.\n");
        std::vector<std::string> expected = c.expected;
        expected.push_back("two_tables.tab");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(run.files(), expected) << c.args[0];
        EXPECT_TRUE(run.tempLeftovers().empty());
    }
}

TEST_F(ZtcConversion, CsvOptionSwitchesLeaveHtmlAlone) {
    ZtcRun r = dir.run({"-h1", "plain.htm", "two_tables.tab"});
    ASSERT_EQ(
        dir.run({"-g", "-a", "-p", "-n", "-j", "-t", "-h1opts.htm", "two_tables.tab"}).exitCode, 0);
    EXPECT_NE(dir.read("plain.htm").find("60%"), std::string::npos);
    EXPECT_EQ(dir.read("plain.htm"), dir.read("opts.htm"));
}

}  // namespace

namespace {

TEST_F(ZtcConversion, TemplateIsReadIntoEveryDocument) {
    dir.write("styles/house.dfn", ";Tabrine Template\r\n");
    dir.write("b.tab", fixture("two_tables.tab"));
    ZtcRun r = dir.run({"-c", "-dstyles/house.dfn", "two_tables.tab", "b.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              ztcBanner() + "parsing 'two_tables.tab' ... done.\nparsing 'b.tab' ... done.\n");

    // A file that is not a template stops the run before anything is written.
    dir.write("styles/notes.dfn", "shopping list\r\n");
    std::remove(dir.at("b.csv").c_str());
    r = dir.run({"-c", "b.tab", "-dstyles/notes.dfn"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              ztcBanner() + "the DFN file '" + dir.at("styles/notes.dfn") + "' is corrupt\n");
    EXPECT_FALSE(dir.exists("b.csv"));
    EXPECT_TRUE(dir.tempLeftovers().empty());
}

}  // namespace

namespace {

TEST_F(ZtcConversion, LoadStoppedEarlyWritesWhatWasReadAndFails) {
    dir.write("three.tab", fixture("two_tables.tab") +
                               "\f\r\n                       PAGE 3\r\nTABLE 3\r\n"
                               "Notes without any table.\r\n");
    ZtcRun r = dir.run({"-c", "three.tab"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, ztcBanner() +
                         "parsing 'three.tab' ... stopped at page 3: the page has no column "
                         "headings; the pages before it are converted\n");
    const std::string csv = dir.read("three.csv");
    EXPECT_NE(csv.find("TABLE 2"), std::string::npos);
    EXPECT_EQ(csv.find("TABLE 3"), std::string::npos);
}

}  // namespace

namespace {

// -j and -t only ever turn their options on; without them the [Values]
// settings of ZTC.INI that every document reads are in force.
TEST(ZtcSettings, JoinLeftAndTotalsOnlyComeFromSwitchOrSettings) {
    const struct {
        const char* option;
        const char* key;
    } cases[] = {{"-j", "JoinLeft"}, {"-t", "TotalsOnly"}};
    for (const auto& c : cases) {
        ZtcFolder dir;
        dir.write("t.tab", fixture("three_levels.tab"));
        ASSERT_EQ(dir.run({"-c", "-oplain.csv", "t.tab"}).exitCode, 0);
        ASSERT_EQ(dir.run({"-c", c.option, "-oswitch.csv", "t.tab"}).exitCode, 0);
        dir.write("config/tabvane/ZTC.INI", std::string("[Values]\r\n") + c.key + "=1\r\n");
        ASSERT_EQ(dir.run({"-c", "-osettings.csv", "t.tab"}).exitCode, 0);
        ASSERT_EQ(dir.run({"-c", c.option, "-oboth.csv", "t.tab"}).exitCode, 0);

        EXPECT_NE(dir.read("plain.csv"), dir.read("switch.csv")) << c.option;
        EXPECT_EQ(dir.read("settings.csv"), dir.read("switch.csv")) << c.key;
        EXPECT_EQ(dir.read("both.csv"), dir.read("switch.csv")) << c.key;
    }
}

}  // namespace
