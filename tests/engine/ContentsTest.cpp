/*
 * Checks the contents pane's support files and the types built on them. The installed CONTENTS.DFN
 * is loaded into a FieldTable against the ContentsObject record. That record's fixed text fields
 * cut and terminate what they are given, and ContentsTable holds the objects by index.
 * ContentsColumns reads the description and the installed CONTENTS.HDG, saves any change to the
 * user's copy, and reads that copy in preference afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/FileBuff.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PropertyRecords.h"
#include "engine/model/ContentsTable.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/UserText.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"

namespace {

// Each line gives the field, its heading, its width and a value: Page has heading Page, width 50
// and value 2.
const char kInstalledHeadings[] =
    "Page,Page,50,2\r\nTable,Table,86,0\r\nTitle,Title,369,0\r\n"
    "Base Description,Base Description,195,0\r\nBase,Base,49,2\r\n";

using testsupport::readFile;

// The bytes are compared exactly: CRLF line ends, and no line end after the last comment.
TEST(ContentsSupportFiles, InstalledWithTheirExactBytes) {
    const std::string dir = platform::programFolder();
    EXPECT_EQ(readFile(dir + "/CONTENTS.DFN"),
              "// The display fields.\r\nPage: int\r\nTable: string[32]\r\n"
              "Title: string[5120]\r\n\"Base Description\": string[5120]\r\n"
              "Base: string[32]\r\n// End of file.");
    EXPECT_EQ(readFile(dir + "/CONTENTS.HDG"), kInstalledHeadings);
}

// Offsets follow from the declared sizes: Page is a 4-byte int at 0, Table's 32 bytes start at 4,
// Title's 5120 at 36, Base Description's at 5156 and Base's 32 at 10276, so the record ends at
// 10308.
TEST(ContentsSupportFiles, DescriptionMatchesTheContentsRecord) {
    FileBuff file(platform::programFolder() + "/CONTENTS.DFN", "rb", 4096);
    ASSERT_TRUE(file.isOpen());
    FieldTable fields;
    ASSERT_EQ(fields.load(file, sizeof(ContentsObject)), 0);
    ASSERT_EQ(fields.argc(), 5);
    const char* names[] = {"Page", "Table", "Title", "Base Description", "Base"};
    const int offsets[] = {0, 4, 36, 5156, 10276};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(fields.argv(i), names[i]);
        EXPECT_EQ(fields.field(i)->offset, offsets[i]) << names[i];
        EXPECT_EQ(fields.field(i)->visible, 1);
    }
    EXPECT_EQ(fields.recordSize(), 10308u);

    auto entry = std::make_unique<ContentsObject>("12", "T3", "Age by region", "All adults", "1024",
                                                  0, 1, 11);
    const char* shown[] = {"12", "T3", "Age by region", "All adults", "1024"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fields.fieldText(i, entry.get()), shown[i]);
    // Fields read and write through their offsets, so a text or int set this way lands in the
    // ContentsObject itself.
    fields.field(2)->fromText("New title", entry.get());
    EXPECT_STREQ(entry->Title, "New title");
    fields.field(0)->setIntValue(40, entry.get());
    EXPECT_EQ(entry->Page, 40);
}

// Page is read from the leading digits, so "7a" gives 7. The 32-byte Table and Base keep 31
// characters plus the terminator, a null description becomes empty, and the note keeps 1023
// characters.
TEST(ContentsObject, TextsAreCutToTheirFieldsAndAlwaysTerminated) {
    const std::string longTable(40, 't');
    const std::string longBase(100, '9');
    auto e = std::make_unique<ContentsObject>("7a", longTable.c_str(), "Title", nullptr,
                                              longBase.c_str(), -1, 0, -1);
    EXPECT_EQ(e->Page, 7);
    EXPECT_EQ(std::string(e->Table), std::string(31, 't'));
    EXPECT_EQ(std::string(e->Base), std::string(31, '9'));
    EXPECT_STREQ(e->BaseDescription, "");
    EXPECT_STREQ(e->exportTitle, "");
    EXPECT_STREQ(e->annotation, "");
    EXPECT_EQ(e->annotated, -1);
    EXPECT_EQ(e->pageIndex, -1);

    const std::string longNote(2000, 'n');
    ContentsObject f("1", "", "", "", "", 1, 0, 0, "Export", longNote.c_str());
    EXPECT_STREQ(f.exportTitle, "Export");
    EXPECT_EQ(std::strlen(f.annotation), 1023u);
}

TEST(ContentsTable, OwnsItsEntriesInTheOrderAdded) {
    ContentsTable table;
    table.add(nullptr, new ContentsObject("1", "T1", "", "", "", 0, 0, 0));
    table.add(nullptr, new ContentsObject("2", "T2", "", "", "", 0, 0, 1));
    EXPECT_EQ(table.argc(), 2);
    EXPECT_STREQ(table.object(1)->Table, "T2");
    // An index equal to argc() stops the run with an assertion.
    EXPECT_DEATH(table.object(2), "i >= 0 && i < argc()");
    table.remove(0);
    EXPECT_STREQ(table.object(0)->Table, "T2");
}

// Each case runs with a user folder of its own.
struct ContentsColumnsTest : ::testing::Test {
    // Pointing XDG_CONFIG_HOME at a fresh folder gives each case an empty user folder of its own,
    // under tabvane.
    void SetUp() override {
        ASSERT_FALSE(home.path().empty());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved = old ? old : "";
        setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }
    TestFolder home;
    std::string saved;
};

// With no user copy, the headings come from the installed file, but fileName already names the
// user copy, where any save goes.
TEST_F(ContentsColumnsTest, ReadsTheProgramFolderAndWritesTheUserFolder) {
    ContentsColumns cc;
    EXPECT_EQ(cc.load(), 0);
    EXPECT_EQ(cc.fields.argc(), 5);
    ASSERT_EQ(cc.columns.columns.argc(), 5);
    const CColumnInfo* page = cc.columns.columns.at(0);
    EXPECT_EQ(page->heading, "Page");
    EXPECT_EQ(page->width, 50);
    EXPECT_EQ(page->value, 2);
    EXPECT_EQ(cc.columns.columns.at(3)->heading, "Base Description");
    EXPECT_EQ(cc.columns.fileName, home.path() + "/tabvane/CONTENTS.HDG");

    // A resize rewrites the user's copy, which is then read in preference.
    cc.columns.columns.at(2)->width = 400;
    // The removed Base column and the wider Title are both saved, and a fresh load sees four
    // columns from the user copy.
    cc.columns.columns.remove(4);
    ASSERT_TRUE(cc.columns.saveSummary());
    ContentsColumns again;
    EXPECT_EQ(again.load(), 0);
    ASSERT_EQ(again.columns.columns.argc(), 4);
    EXPECT_EQ(again.columns.columns.at(2)->width, 400);
    // The installed file is never touched.
    EXPECT_EQ(readFile(platform::programFolder() + "/CONTENTS.HDG"), kInstalledHeadings);
}

// Huge would run from offset 36 past the end of the record, so load returns 1 and keeps only Page
// and Table; the Base after it is dropped too.
TEST_F(ContentsColumnsTest, DescriptionReachingPastTheRecordIsRefused) {
    std::string dir = home.path() + "/tabvane";
    ASSERT_TRUE(platform::makeUserFolder());
    std::ofstream(dir + "/CONTENTS.DFN", std::ios::binary)
        << "Page: int\r\nTable: string[32]\r\nHuge: string[20000]\r\nBase: int\r\n";
    ContentsColumns cc;
    EXPECT_EQ(cc.load(), 1);
    EXPECT_EQ(cc.fields.argc(), 2);
    // The columns are made for the fields that were read.
    ASSERT_EQ(cc.columns.columns.argc(), 2);
}

// Records each message shown and answers OK, so the run goes on and the test can count the
// messages.
struct ToldHost : platform::BatchHost {
    std::vector<std::string> told;
    int messageBox(const platform::UserText& text, unsigned) override {
        told.push_back(text.utf8());
        return platform::IDOK;
    }
};

// Writes each column as heading|width; so a whole layout compares as one string.
std::string columnsOf(const CColumnDoc& columns) {
    std::string out;
    for (int i = 0; i < columns.columns.argc(); ++i)
        out += columns.columns.at(i)->heading + "|" + std::to_string(columns.columns.at(i)->width) +
               ";";
    return out;
}

// A CONTENTS.HDG refused in a run (2 MiB, over the limit of a read) keeps
// its bytes through every write of the run: a template's contents layout
// then holds for the document alone, from a scratch copy, whether the file
// was first refused at a read or at the layout's own write (a template read
// before any read of the file, as the first document of ZTC reads one); a
// column change is not saved there either. The refusal is said once.
TEST_F(ContentsColumnsTest, ARefusedHeadingFileKeepsItsBytesThroughTheRun) {
    std::string big(2 * 1024 * 1024, '\0');
    // Repeats the 16-byte line "Page,Page,50,2\r\n", so the file is well-formed and refused only
    // for its size.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = "Page,Page,50,2\r\n"[i % 16];
    // readFirst writes the file before the first document exists, so the file is refused at that
    // read; otherwise the file appears afterwards, and the refusal comes at the layout's write.
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "refused at a read" : "refused at the layout's write");
        // A user folder of the case's own: a refusal is kept by the file's name.
        TestFolder own;
        setenv("XDG_CONFIG_HOME", own.path().c_str(), 1);
        ASSERT_TRUE(platform::makeUserFolder());
        const std::string hdg = own.path() + "/tabvane/CONTENTS.HDG";
        ToldHost host;
        platform::setHost(&host);
        if (readFirst) std::ofstream(hdg, std::ios::binary) << big;
        {
            CTabvane32Doc first{"*"};
            if (!readFirst) std::ofstream(hdg, std::ios::binary) << big;
            // The second apply gives the same columns and adds no message.
            for (int i = 0; i < 2; ++i) {
                applyContentsLayout(first, "Page,Pg,60,0|Table,Tb,90,0");
                EXPECT_EQ(columnsOf(first.contentsColumns.columns), "Pg|60;Tb|90;");
            }
            CTabvane32Doc second{"*"};
            applyContentsLayout(second, "Title,Tt,300,0");
            EXPECT_EQ(columnsOf(second.contentsColumns.columns), "Tt|300;");
            second.contentsColumns.columns.columns.at(0)->width = 120;
            // The width change cannot be saved to the refused file.
            EXPECT_FALSE(second.contentsColumns.columns.saveSummary());
        }
        platform::setHost(nullptr);
        const std::string kept = readFile(hdg);
        EXPECT_TRUE(kept == big) << kept.size() << " bytes: " << kept.substr(0, 40);
        // Two documents and three applies still give a single message.
        ASSERT_EQ(host.told.size(), 1u);
        EXPECT_EQ(host.told[0], "The column headings file " + hdg +
                                    " is not read: it holds 2097152 bytes, more than the 1048576 "
                                    "a settings file may hold.\r\n\r\nThe contents show one "
                                    "column for each field, and nothing is saved to that file.");
    }
}

}  // namespace
