// The table of contents ZTC writes: the name of the contents CSV beside a
// document, the fields of its lines, and the links of the HTML index.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtcRun.h"

namespace {

// Each TAB is converted to a document (.ztv) because neither -c nor -s is given. The contents
// file's name drops only the last extension, so "wave.1.tab" gives "wave.1-Contents.CSV" and not
// "wave-Contents.CSV".
TEST(ZtcContents, ADocumentsContentsFileKeepsAllButItsLastExtension) {
    ZtcFolder dir;
    dir.write("wave.1.tab", fixture("two_tables.tab"));
    dir.write("wave.2.tab", fixture("contents_fields.tab"));
    const ZtcRun r = dir.run({"-i", "wave.1.tab", "wave.2.tab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, ztcBanner() + "parsing 'wave.1.tab' ... done.\n" +
                         "parsing 'wave.2.tab' ... done.\n");
    EXPECT_EQ(dir.files(),
              (std::vector<std::string>{"wave.1-Contents.CSV", "wave.1.tab", "wave.1.ztv",
                                        "wave.2-Contents.CSV", "wave.2.tab", "wave.2.ztv"}));
    // Each contents file must hold its own file's titles, so the two outputs of the batch are not
    // swapped or shared.
    EXPECT_NE(dir.read("wave.1-Contents.CSV").find("Q2. Do you agree"), std::string::npos);
    EXPECT_NE(dir.read("wave.2-Contents.CSV").find("Q2. Balance"), std::string::npos);
}

TEST(ZtcContents, FieldsKeepTheSignAndPointOfTheBaseAndNoTrailingBlanks) {
    ZtcFolder dir;
    dir.write("t.tab", fixture("contents_fields.tab"));
    const ZtcRun r = dir.run({"-c", "-i", "t.tab"});
    EXPECT_EQ(r.exitCode, 0);
    // Page 1: a base printed ".5" and a "TABLE 1 ... PAGE 1" line; page 2 a
    // base of "-5"; pages 3 and 4 have centred titles only.
    EXPECT_EQ(dir.read("t-Contents.CSV"),
              "\"1\",\"BASE\",\"Q1. Share of one household\",\"1\",\"0.5\",\"0\"\r\n"
              "\"2\",\"BASE\",\"Q2. Balance\",\"2\",\"-5\",\"0\"\r\n"
              "\"3\",\"BASE\",\"\",\"\",\"200\",\"0\"\r\n"
              "\"4\",\"BASE\",\"\",\"4\",\"200\",\"0\"\r\n");
}

// An index entry with an empty title falls back to "Page 3" or "4" in the link text instead of an
// empty link.
TEST(ZtcContents, AnIndexEntryWithoutATitleShowsItsTableOrPage) {
    ZtcFolder dir;
    dir.write("t.tab", fixture("contents_fields.tab"));
    const ZtcRun r = dir.run({"-h", "site", "t.tab"});
    EXPECT_EQ(r.exitCode, 0);
    const std::string index = dir.read("site/t-Index.htm");
    for (const char* link :
         {"<a href=\"t-Page%201.htm\">Q1. Share of one household</a>",
          "<a href=\"t-Page%203.htm\">Page 3</a>", "<a href=\"t-Page%204.htm\">4</a>"})
        EXPECT_NE(index.find(link), std::string::npos) << link << "\n" << index;
    // The text `"></a>` would mean some link has no visible text.
    EXPECT_EQ(index.find("\"></a>"), std::string::npos);
}

TEST(ZtcContents, TheIndexFindsPagesWhosePrintedNumbersStartPastOne) {
    std::string tab = fixture("two_tables.tab");
    for (const char* number : {"PAGE 1\r\n", "PAGE 2\r\n"}) {
        const std::size_t at = tab.find(number);
        ASSERT_NE(at, std::string::npos) << number;
        // "PAGE " is five characters, so inserting "1" at at+5 turns "PAGE 1" into "PAGE 11" and
        // "PAGE 2" into "PAGE 12".
        tab.insert(at + 5, "1");  // PAGE 11, PAGE 12
    }
    ZtcFolder dir;
    dir.write("t.tab", tab);
    ASSERT_EQ(dir.run({"-h", "site", "t.tab"}).exitCode, 0);
    ASSERT_EQ(dir.run({"-h1", "one.htm", "t.tab"}).exitCode, 0);
    const std::string index = dir.read("site/t-Index.htm");
    const std::string one = dir.read("one.htm");
    const std::string row = "<tr><td width=\"5%\"><font face=\"Arial\" size=-1>";
    const std::string cell = ": </font></td><td><font face=\"Arial\" size=-1>";
    // The number cell shows the printed page number (11), but the link still goes to the file
    // named by the page's place in the file ("Page 1").
    for (const std::string& line :
         {row + "11" + cell + "<a href=\"t-Page%201.htm\">Q2. Do you agree",
          row + "12" + cell + "<a href=\"t-Page%202.htm\">Q3. How often"})
        EXPECT_NE(index.find(line), std::string::npos) << line << "\n" << index;
    // In the single file of -h1, links are anchors numbered by place (#0001, #0002), not by
    // printed number.
    for (const std::string& line : {row + "11" + cell + "<a href=#0001>Q2. Do you agree",
                                    row + "12" + cell + "<a href=#0002>Q3. How often"})
        EXPECT_NE(one.find(line), std::string::npos) << line << "\n" << one;
    EXPECT_NE(one.find("<a name=0002>"), std::string::npos);
}

// A CONTENTS.HDG of 2 MiB (over the limit of a read) beside a user template
// with a contents layout: each run of ZTC -c says once that the file is not
// read, and the file keeps its bytes.
TEST(ZtcContents, ARefusedHeadingFileIsSaidOnceARunAndKept) {
    ZtcFolder dir;
    dir.write("t.tab", fixture("two_tables.tab"));
    std::ifstream shipped(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN", std::ios::binary);
    std::stringstream dfn;
    dfn << shipped.rdbuf();
    ASSERT_FALSE(dfn.str().empty());
    // The shipped template plus a K49 line gives the user template a contents layout, so the
    // heading file is looked for.
    dir.write("config/tabvane/TABVANE.DFN", dfn.str() + "K49=Page,Pg,60,0|Table,Tb,90,0\r\n");
    std::string big(2 * 1024 * 1024, '\0');
    // The line "Page,Page,50,2\r\n" is 16 bytes, so i % 16 repeats it whole. Because 2 MiB divides
    // by 16, the file also ends on a full line.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = "Page,Page,50,2\r\n"[i % 16];
    dir.write("config/tabvane/CONTENTS.HDG", big);
    const std::string hdg = dir.at("config/tabvane/CONTENTS.HDG");
    // Two runs show the refusal is reported on every run, not only the first, and that neither run
    // rewrites the file.
    for (int run = 0; run < 2; ++run) {
        const ZtcRun r = dir.run({"-c", "t.tab"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::string said = "The column headings file " + hdg + " is not read";
        const std::size_t at = r.out.find(said);
        EXPECT_NE(at, std::string::npos) << r.out;
        // Searching again from at + 1 proves the message appears only once in a run.
        EXPECT_EQ(r.out.find(said, at + 1), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("nothing is saved to that file"), std::string::npos) << r.out;
        const std::string kept = dir.read("config/tabvane/CONTENTS.HDG");
        EXPECT_TRUE(kept == big) << "run " << run << ": " << kept.size() << " bytes";
    }
}

}  // namespace
