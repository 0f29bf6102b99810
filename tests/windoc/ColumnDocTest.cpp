/*
 * Checks how CColumnDoc reads, clamps, writes and defaults a heading file against the four-field
 * FieldTable that SetUp loads. Each line of that file names a field, a heading, a width and a
 * value, separated by commas. Each case loads or saves through a TestFolder and compares the
 * columns through the one string columnsOf builds from them. A recording host stands in for
 * message boxes, so the refusal of an oversized file can be checked across two loads; that test
 * sets the host first and clears it at the end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/FileBuff.h"
#include "platform/Host.h"
#include "tests/common/TestFolder.h"
#include "windoc/ColumnDoc.h"
#include "windoc/FieldTable.h"

namespace {

struct ColumnDocTest : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // Field indexes follow line order: Page 0, Table 1, the hidden Secret 2 and Base
        // Description 3. Later expectations name fields by these numbers.
        ASSERT_EQ(fields.loadText("Page: int\nTable: string[8]\nSecret: int HIDE\n"
                                  "\"Base Description\": string[16]\n"),
                  0);
    }
    // Builds "heading|width|fieldIndex|value;" for each column in order, so one string comparison
    // checks all four members of every column.
    std::string columnsOf(const CColumnDoc& doc) {
        std::string out;
        for (int i = 0; i < doc.columns.argc(); ++i) {
            const CColumnInfo* c = doc.columns.at(i);
            out += c->heading + "|" + std::to_string(c->width) + "|" +
                   std::to_string(c->fieldIndex) + "|" + std::to_string(c->value) + ";";
        }
        return out;
    }
    TestFolder dir;
    FieldTable fields;
};

TEST_F(ColumnDocTest, ReadsHeadingLines) {
    // Unknown, hidden and differently cased ("table") field names drop their line. An empty
    // heading takes the field name, a missing fourth number gives value 0, and a blank before an
    // opening quote is skipped.
    const std::string path = dir.write("A.HDG",
                                       "Page,,50,2\r\n"
                                       "Unknown,X,10,0\r\n"
                                       "Secret,Hidden,10,0\r\n"
                                       "\"Base Description\", \"Base, described\",195,7\r\n"
                                       "table,lower case is another name,1,1\r\n"
                                       "Table,Tbl,86\r\n");
    CColumnDoc doc;
    EXPECT_EQ(doc.load(path, &fields), 0);
    EXPECT_EQ(columnsOf(doc), "Page|50|0|2;Base, described|195|3|7;Tbl|86|1|0;");
    EXPECT_EQ(doc.fileName, path);
}

// Widths a damaged or hand-edited file gives are brought into the pane's
// range; numbers past the int range are clamped as the profile clamps them.
TEST_F(ColumnDocTest, WidthsOutsideThePanesRangeAreClamped) {
    // Widths end in 5..32767: -40 and 0 become 5, while 2147483647 and the 20-digit number become
    // 32767. Values saturate at 2147483647 and -2147483648.
    const std::string path = dir.write("W.HDG",
                                       "Page,Negative,-40,0\r\n"
                                       "Table,Huge,99999999999999999999,99999999999999999999\r\n"
                                       "Page,Large,2147483647,-99999999999999999999\r\n"
                                       "Table,Zero,0,1\r\n");
    CColumnDoc doc;
    ASSERT_EQ(doc.load(path, &fields), 0);
    EXPECT_EQ(columnsOf(doc),
              "Negative|5|0|0;Huge|32767|1|2147483647;Large|32767|0|-2147483648;"
              "Zero|5|1|1;");
}

TEST_F(ColumnDocTest, RoundTripKeepsHeadingsWithCommasQuotesAndLeadingBlanks) {
    CColumnDoc doc;
    doc.fieldList = &fields;
    doc.fileName = dir.file("B.HDG");
    // A heading holding a comma, a quote or leading blanks must be quoted, with inner quotes
    // doubled, for load to read it back whole. Field index 3 is written by its name.
    doc.columns.add(new CColumnInfo("Base, weighted", 120, 3));
    doc.columns.add(new CColumnInfo("The \"page\"", 40, 0));
    doc.columns.at(1)->value = 2;
    doc.columns.add(new CColumnInfo("Table", 86, 1));
    doc.columns.add(new CColumnInfo("\t  Indented", 30, 0));
    // Writes to fileName one CRLF-ended line for each column: field name, heading, width, value.
    ASSERT_TRUE(doc.saveSummary());
    EXPECT_EQ(dir.read("B.HDG"),
              "Base Description,\"Base, weighted\",120,0\r\n"
              "Page,\"The \"\"page\"\"\",40,2\r\n"
              "Table,Table,86,0\r\n"
              "Page,\"\t  Indented\",30,0\r\n");

    CColumnDoc back;
    EXPECT_EQ(back.load(doc.fileName, &fields), 0);
    EXPECT_EQ(columnsOf(back), columnsOf(doc));

    // With true, writeSummary leaves out the fourth column, a second column on field 0, and the
    // first three lines match the full save.
    FileBuff out(dir.file("C.HDG"), "wb");
    doc.writeSummary(out, true);
    out.close();
    EXPECT_EQ(dir.read("C.HDG"),
              "Base Description,\"Base, weighted\",120,0\r\nPage,\"The \"\"page\"\"\",40,2\r\n"
              "Table,Table,86,0\r\n");
}

TEST_F(ColumnDocTest, MissingFileGivesDefaultColumnsWrittenToTheSaveName) {
    CColumnDoc doc;
    const std::string saveName = dir.file("USER.HDG");
    // A missing file returns 1 and gives each field a column of width 50 headed by its name. That
    // set is written to the third argument, not to the missing path.
    EXPECT_EQ(doc.load(dir.file("NONE.HDG"), &fields, saveName), 1);
    // Every field, hidden ones included, in table order.
    EXPECT_EQ(columnsOf(doc), "Page|50|0|0;Table|50|1|0;Secret|50|2|0;Base Description|50|3|0;");
    EXPECT_EQ(dir.read("USER.HDG"),
              "Page,Page,50,0\r\nTable,Table,50,0\r\nSecret,Secret,50,0\r\n"
              "Base Description,Base Description,50,0\r\n");
}

}  // namespace

namespace {

// Keeps each message box text and answers IDOK, so the test can count and read what the load says.
struct SaidHost : platform::BatchHost {
    std::vector<std::string> said;
    int messageBox(const platform::UserText& text, unsigned) override {
        said.push_back(text.utf8());
        return platform::IDOK;
    }
};

}  // namespace

// A heading file is read whole with the limit of a settings file: a huge
// one (here 1 GiB, sparse) is refused at once and said once a run, the
// pane gets one column for each field, and the file is not written over.
TEST_F(ColumnDocTest, AHeadingFilePastTheLimitIsSaidOnceAndKept) {
    const std::string path = dir.file("BIG.HDG");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate makes a 1 GiB sparse file, so the size check is reached without writing that many
    // bytes.
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    SaidHost host;
    platform::setHost(&host);
    for (int i = 0; i < 2; ++i) {
        CColumnDoc doc;
        // Both loads return 1 with the default columns, and saveSummary refuses to write over the
        // refused file.
        EXPECT_EQ(doc.load(path, &fields), 1);
        EXPECT_EQ(doc.columns.argc(), fields.argc());
        EXPECT_FALSE(doc.saveSummary());
    }
    // Clearing the host keeps the local SaidHost from being used after this test ends.
    platform::setHost(nullptr);
    // Two loads give one message, so the second refusal is silent.
    ASSERT_EQ(host.said.size(), 1u);
    EXPECT_EQ(host.said[0], "The column headings file " + path +
                                " is not read: it holds 1073741824 bytes, more than the 1048576 "
                                "a settings file may hold.\r\n\r\nThe contents show one column "
                                "for each field, and nothing is saved to that file.");
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(1) << 30);
}
