// The .ztv document written while the TAB file loads gives the same bytes
// as the whole loaded document written afterwards, with the same messages,
// and leaves no spill file behind.

#include "DocFileFixture.h"
#include "SpillFiles.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentFileStream.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

using namespace docfiles_test;

namespace {

struct DocumentFileStreamTest : ::testing::Test {
    DocumentFileStreamTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~DocumentFileStreamTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    void globalTemplate(const std::string& lines) {
        std::ofstream(platform::userFilePath("TABVANE.DFN"), std::ios::binary)
            << ";Tabrine Template\r\n" + lines;
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
};

std::string surveyText() {
    return readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab");
}

// A table of many short rows (laid out portrait) and one of a few rows of
// many columns (landscape): with a fixed scale each page takes its own.
std::string mixedOrientations() {
    auto row = [](const std::string& label, int columns) {
        std::string line = label + std::string(25 - label.size(), ' ');
        for (int c = 0; c < columns; ++c) line += "     " + std::to_string(100 + c);
        return line + "\r\n";
    };
    auto head = [](int columns) {
        std::string heads(25, ' '), rule(25, ' ');
        for (int c = 0; c < columns; ++c) {
            const std::string name = "COL" + std::to_string(c);
            heads += std::string(8 - name.size(), ' ') + name;
            rule += "   -----";
        }
        return heads + "\r\n" + rule + "\r\n\r\n";
    };
    std::string text = "Quantum 5.8 Tabulation run\r\nJob: x\r\n\f\r\nTABLE 1\r\nQ1. Tall\r\n\r\n" +
                       head(3) + row("BASE", 3) + "\r\n";
    for (int i = 0; i < 90; ++i) text += row("Brand " + std::to_string(i), 3);
    text += "\f\r\nTABLE 2\r\nQ2. Wide\r\n\r\n" + head(28) + row("BASE", 28) + "\r\n";
    for (int i = 0; i < 3; ++i) text += row("Brand " + std::to_string(i), 28);
    return text;
}

TEST_F(DocumentFileStreamTest, TheStreamedDocumentIsTheWholeDocumentWritten) {
    const std::string logo = dir.write("logo.bmp", "BM");
    const std::string pictures = "I=100,200,1100,700," + logo + "\r\nI=0,0,10,10," +
                                 dir.path("gone.bmp") + "\r\nI=50,50,400,300," + logo + "\r\n";
    struct Case {
        const char* what;
        std::string table;
        std::string templateLines;
        bool pagesDiffer;  // the pages are of different sizes
    };
    const Case cases[] = {
        {"plain", surveyText(), "", false},
        // Placed after the load on every page, the pictures take the page
        // size of the last page built.
        {"template pictures", surveyText(), pictures, false},
        {"pages of both orientations", mixedOrientations(), "K24=1\r\nK25=1000\r\n" + pictures,
         true},
        // The cells are written as differences from their styles scaled
        // by the zoom, which the document's styles only get after the load.
        {"a zoom of 80%", surveyText(), "K24=1\r\nK25=800\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalTemplate(c.templateLines);
        const std::string tab = dir.write("t.tab", c.table);

        pictureSequenceNumber() = 0;
        host.messages.clear();
        CTabvane32Doc whole("*");
        ASSERT_TRUE(openDocument(whole, tab)) << (host.messages.empty() ? "" : host.messages[0]);
        ASSERT_GT(whole.pageCount, 1);
        if (c.pagesDiffer) {
            ASSERT_NE(whole.pageList->rect.right, whole.pageList->next()->rect.right);
        }
        std::string error;
        ASSERT_EQ(writeDocument(whole, dir.path("whole.ztv"), 1, &error), DocumentWritten) << error;
        const std::vector<std::string> wholeMessages = host.messages;

        pictureSequenceNumber() = 0;
        host.messages.clear();
        CTabvane32Doc streamed("*");
        DocumentFileStream sink(streamed);
        ASSERT_TRUE(openDocument(streamed, tab, nullptr, &sink));
        EXPECT_EQ(streamed.pageList, nullptr);
        EXPECT_GT(sink.spillBytes(), 0u);
        ASSERT_EQ(sink.finish(dir.path("streamed.ztv"), &error), DocumentWritten) << error;

        EXPECT_EQ(host.messages, wholeMessages);
        EXPECT_EQ(streamed.GetPathName(), dir.path("streamed.ztv"));
        const std::string bytes = readBytes(dir.path("streamed.ztv"));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == readBytes(dir.path("whole.ztv")));
        EXPECT_EQ(spillFilesInTempFolder(), 0);
    }
}

TEST_F(DocumentFileStreamTest, PagesBeyondTheSpillsMemoryGoToItsFileAndComeBackTheSame) {
    // Held in memory, wholly in the file, and cut between the two inside a
    // page's record.
    const std::string tab = dir.write("t.tab", surveyText());
    std::string inMemory;
    const std::size_t whole = std::size_t(1) << 20;
    for (const std::size_t memory : {whole, std::size_t(0), std::size_t(700), std::size_t(1500)}) {
        SCOPED_TRACE(memory);
        pictureSequenceNumber() = 0;
        CTabvane32Doc doc("*");
        DocumentFileStream sink(doc, memory);
        ASSERT_TRUE(openDocument(doc, tab, nullptr, &sink));
        const bool held = memory == whole;
        ASSERT_GT(sink.spillBytes(), 1500u) << "every budget but the whole cuts the pages";
        EXPECT_EQ(sink.spillFileBytes(), held ? 0u : sink.spillBytes() - memory);
        EXPECT_EQ(spillFilesInTempFolder(), held ? 0 : 1);
        std::string error;
        ASSERT_EQ(sink.finish(dir.path("t.ztv"), &error), DocumentWritten) << error;
        EXPECT_EQ(spillFilesInTempFolder(), 0);
        const std::string bytes = readBytes(dir.path("t.ztv"));
        if (held) inMemory = bytes;
        EXPECT_TRUE(bytes == inMemory);
    }
}

TEST_F(DocumentFileStreamTest, AStreamLeftUnfinishedOrFailingLeavesNoSpillAndTheOldFile) {
    // No memory for the spill: every page goes to its file.
    const std::string tab = dir.write("t.tab", surveyText());
    {
        CTabvane32Doc doc("*");
        DocumentFileStream sink(doc, 0);
        ASSERT_TRUE(openDocument(doc, tab, nullptr, &sink));
        EXPECT_EQ(spillFilesInTempFolder(), 1);
    }
    EXPECT_EQ(spillFilesInTempFolder(), 0);

    // The target cannot be replaced (read-only for everyone): the old file
    // stays as it was.
    const std::string old = dir.write("old.ztv", "old bytes");
    ::chmod(old.c_str(), 0444);
    CTabvane32Doc doc("*");
    DocumentFileStream sink(doc, 0);
    ASSERT_TRUE(openDocument(doc, tab, nullptr, &sink));
    std::string error;
    EXPECT_EQ(sink.finish(old, &error), DocumentWriteFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes(old), "old bytes");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"old.ztv", "t.tab"}));
    EXPECT_EQ(spillFilesInTempFolder(), 0);
}

}  // namespace
