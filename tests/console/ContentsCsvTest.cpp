// The contents CSV: its line format under both separators, and where the file
// goes with and without a written document.

#include "engine/ContentsCsv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Profile.h"

namespace fs = std::filesystem;

namespace {

// Builds an entry whose page number appears as text and, less one, as the last constructor
// argument; the fifth argument is always 0 here.
ContentsObject entry(int page, const char* table, const char* title, const char* baseDescription,
                     const char* base, int significant) {
    char pageText[16];
    std::snprintf(pageText, sizeof pageText, "%d", page);
    return ContentsObject(pageText, table, title, baseDescription, base, 0, significant, page - 1);
}

struct LineCase {
    const char* base;
    char separator;
    const char* expectedBaseField;
};

// The expected field order is page, base description, title, table, base, significant. Only with
// ';' does the base's first '.' become a decimal comma, and only if a digit follows: "1.5.7" gives
// "1,5.7", while "12." stays as it is.
TEST(ContentsCsvLine, BaseTakesADecimalCommaOnlyWithSemicolons) {
    const LineCase cases[] = {
        {"1234.5", ',', "\"1234.5\""},
        {"1234.5", ';', "\"1234,5\""},
        {".5", ';', "\",5\""},
        // Only the first '.', and only when a digit follows it.
        {"n.a. 3.5", ';', "\"n.a. 3.5\""},
        {"1.5.7", ';', "\"1,5.7\""},
        {"12.", ';', "\"12.\""},
        {"", ';', "\"\""},
    };
    for (const LineCase& c : cases) {
        const std::string line =
            contentsCsvLine(entry(3, "T3", "Title", "All", c.base, 1), c.separator);
        const std::string s(1, c.separator);
        EXPECT_EQ(line, "\"3\"" + s + "\"All\"" + s + "\"Title\"" + s + "\"T3\"" + s +
                            c.expectedBaseField + s + "\"1\"")
            << c.base << " with " << c.separator;
    }
}

// The CR of a CR LF inside a field is dropped and the LF kept, and each embedded quote is doubled;
// the comma in the base description needs no escape because every field is quoted.
TEST(ContentsCsvLine, QuotesAreDoubledAndLineBreaksKeptInsideTheField) {
    const std::string line = contentsCsvLine(
        entry(12, "Table 7", "Say \"yes\"\r\nSecond line", "Base: all, men", "80", 0), ',');
    EXPECT_EQ(
        line,
        "\"12\",\"Base: all, men\",\"Say \"\"yes\"\"\nSecond line\",\"Table 7\",\"80\",\"0\"");
}

// A text that a spreadsheet would run as a formula is marked as text with a
// leading apostrophe, in every text field; numbers and other texts are not.
TEST(ContentsCsvLine, TextsThatWouldBeFormulasGetAnApostrophe) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A leading '-' or '+' is left alone when the whole text reads as a number, as in "-5" and
    // "+12.5%", but marked when an expression follows, as in "-2+3".
    const Case cases[] = {
        {"=1+1", "\"'=1+1\""},
        {"+SUM(A1)", "\"'+SUM(A1)\""},
        {"-2+3", "\"'-2+3\""},
        {"@A1", "\"'@A1\""},
        {"\tcmd", "\"'\tcmd\""},
        {"\r=2", "\"'=2\""},  // the quoting drops the CR; the '=' would lead
        {"-5", "\"-5\""},
        {"+12.5%", "\"+12.5%\""},
        {"-0,5", "\"-0,5\""},
        {"Q1 = 2", "\"Q1 = 2\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        // The same text goes into all four text fields, so each one is checked for the mark.
        const std::string line = contentsCsvLine(entry(2, c.text, c.text, c.text, c.text, 0), ',');
        const std::string f = c.field;
        EXPECT_EQ(line, "\"2\"," + f + "," + f + "," + f + "," + f + ",\"0\"") << c.text;
    }
}

// 5119 characters, which must come out unbroken inside one quoted field.
TEST(ContentsCsvLine, LongTitlesAreWrittenWhole) {
    const std::string title(5119, 'x');
    const std::string line = contentsCsvLine(entry(1, "1", title.c_str(), "", "", 0), ',');
    EXPECT_NE(line.find("\"" + title + "\""), std::string::npos);
}

struct PathCase {
    const char* label;
    const char* documentPath;
    const char* tablePath;
    const char* name;
    const char* expected;  // "~" stands for the current folder
};

// With a document the file goes beside it, named after the document's stem plus "-Contents.CSV". A
// given relative name is resolved against the document's folder and normalised, so "sub/../c.csv"
// lands at /out/c.csv.
TEST(ContentsCsvPath, DefaultAndGivenNames) {
    const std::string cwd = fs::current_path().string();
    const PathCase cases[] = {
        {"DocumentDefault", "/out/t1.ztv", "/in/t1.tab", "", "/out/t1-Contents.CSV"},
        {"DocumentGivenRelative", "/out/t1.ztv", "/in/t1.tab", "c.csv", "/out/c.csv"},
        {"DocumentGivenSubfolder", "/out/t1.ztv", "/in/t1.tab", "sub/../c.csv", "/out/c.csv"},
        {"DocumentGivenAbsolute", "/out/t1.ztv", "/in/t1.tab", "/else/c.csv", "/else/c.csv"},
        // Only the last extension goes, as in the export modes.
        {"DocumentNameUpToLastDot", "/out/q1.wave2.ztv", "/in/x.tab", "",
         "/out/q1.wave2-Contents.CSV"},
        // Without a document every table file of a batch gets its own file.
        {"ExportDefault", "", "/in/wave.2.tab", "", "/in/wave.2-Contents.CSV"},
        {"ExportDefaultNoExtension", "", "/in/tables", "", "/in/tables-Contents.CSV"},
        {"ExportGivenRelative", "", "/in/t1.tab", "c.csv", "~/c.csv"},
        {"ExportGivenAbsolute", "", "/in/t1.tab", "/x/c.csv", "/x/c.csv"},
    };
    for (const PathCase& c : cases) {
        std::string expected = c.expected;
        // Without a document, a relative name resolves against the current folder, which is only
        // known at run time, so the '~' is swapped for it here.
        if (expected[0] == '~') expected = cwd + expected.substr(1);
        EXPECT_EQ(contentsCsvPath(c.documentPath, c.tablePath, c.name), expected) << c.label;
    }
}

class ContentsCsvFile : public ::testing::Test {
protected:
    // Each test gets its own empty folder; the assertion stops the test if mkdtemp fails.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "contents-csv-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override {
        // Reinstalls a default profile so that a separator chosen by useSeparator does not carry
        // over into later tests.
        platform::setProfile(std::make_unique<platform::Profile>());
        fs::remove_all(folder);
    }
    void useSeparator(const char* separator) {
        auto profile = std::make_unique<platform::Profile>();
        // The list separator comes from a [Settings] ListSeparator entry in INI text. That text is
        // parsed into a fresh profile, which then replaces the global one.
        profile->parse(std::string("[Settings]\r\nListSeparator=") + separator + "\r\n");
        platform::setProfile(std::move(profile));
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string folder;
};

TEST_F(ContentsCsvFile, WritesEveryEntryInOrderWithCrLf) {
    useSeparator(";");
    ContentsTable contents;
    contents.add(nullptr, new ContentsObject(entry(1, "1", "Age", "All", "200.5", 0)));
    contents.add(nullptr, new ContentsObject(entry(2, "2", "Sex", "Men", "98", 1)));
    const std::string tablePath = folder + "/survey.tab";

    // With no document and no name, the file goes next to the table path as survey-Contents.CSV.
    // With ';' the base 200.5 is written 200,5, and each line ends in CR LF.
    ContentsCsvResult r = writeContentsCsv(contents, "", tablePath, "");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, folder + "/survey-Contents.CSV");
    EXPECT_EQ(read(r.path),
              "\"1\";\"All\";\"Age\";\"1\";\"200,5\";\"0\"\r\n"
              "\"2\";\"Men\";\"Sex\";\"2\";\"98\";\"1\"\r\n");
}

TEST_F(ContentsCsvFile, EmptyContentsGiveAnEmptyFileReplacingAnOldOne) {
    const std::string target = folder + "/doc-Contents.CSV";
    std::ofstream(target) << "old contents\r\n";
    ContentsTable contents;
    // With a document the default name follows it, so the old file in the same folder is truncated
    // to nothing.
    ContentsCsvResult r = writeContentsCsv(contents, folder + "/doc.ztv", "/in/doc.tab", "");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, target);
    EXPECT_EQ(read(target), "");
}

TEST_F(ContentsCsvFile, UnwritableTargetIsReported) {
    ContentsTable contents;
    contents.add(nullptr, new ContentsObject(entry(1, "1", "Age", "All", "1", 0)));
    // The parent folder does not exist, so writing fails, yet the result still carries the path
    // that was tried.
    ContentsCsvResult r =
        writeContentsCsv(contents, "", folder + "/t.tab", folder + "/no/such/c.csv");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, folder + "/no/such/c.csv");
}

}  // namespace
