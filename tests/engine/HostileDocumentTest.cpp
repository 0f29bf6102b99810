// Damaged and odd documents through the open flow the windowed program uses:
// a record order no writer makes, zooms that are no number above 0. Each opens with what it holds
// or is refused with a sentence that names the file and what is wrong.

#include <algorithm>
#include <cmath>

#include "DocFileFixture.h"
#include "baselib/CmpFile.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/serial/ElementText.h"
#include "engine/serial/FormatCode.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

std::string hostileFixture(const std::string& name) {
    return readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/hostile/" + name);
}

struct HostileDocumentTest : ::testing::Test {
    HostileDocumentTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~HostileDocumentTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
};

// The head page is taken for the Attachments page when it arrives, on the C50
// record read before it; a C50 that comes only after the page, whatever its
// value, leaves the page as it was read. A save and a second open keep what
// the first open read.
TEST_F(HostileDocumentTest, AttachmentsRecordAfterThePageChangesNothingOnSave) {
    const std::string late = hostileFixture("c50-after-page.ztv");
    ASSERT_EQ(late.size(), 19u);
    const std::string page = late.substr(0, late.size() - 6);  // without "\nC50=5"
    struct Case {
        const char* name;
        std::string bytes;
        int pages;
        int attachments;
    };
    const Case cases[] = {
        {"late", late, 1, 0},
        {"late and negative", page + "\nC50-" + std::string(120, '4') + "5", 1, 0},
        {"negative at the head", "\nC50=-1" + page, 1, 0},
        {"at the head", "\nC50=5" + page, 0, 1},
        {"at the head, cleared late", "\nC50=5" + page + "\nC50=0", 0, 1},
        // Read again before the next page, it still makes only one page the
        // Attachments page.
        {"at the head twice", "\nC50=5" + page + "\nC50=5" + page, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTabvane32Doc doc("*");
        ASSERT_TRUE(openDocument(doc, "*" + dir.write("in.ztv", c.bytes)))
            << ::testing::PrintToString(host.messages);
        EXPECT_EQ(doc.pageCount, c.pages);
        EXPECT_EQ(doc.hasAttachments, c.attachments);
        std::string error;
        ASSERT_EQ(writeDocument(doc, dir.path("saved.ztv"), 1, &error), DocumentWritten) << error;
        CTabvane32Doc again("*");
        ASSERT_TRUE(openDocument(again, "*" + dir.path("saved.ztv")));
        EXPECT_EQ(again.pageCount, c.pages);
        EXPECT_EQ(again.hasAttachments, c.attachments);
    }
    EXPECT_TRUE(host.messages.empty()) << ::testing::PrintToString(host.messages);
}

// Anything but a finite number above 0 as the zoom is damage, named in the
// message; a huge finite zoom opens, its style sizes clamped.
TEST_F(HostileDocumentTest, ZoomThatIsNotANumberAboveZeroIsDamage) {
    std::string page = hostileFixture("c50-after-page.ztv");
    page = page.substr(1, page.size() - 7);  // the page line alone, with its line end
    const std::string zoomDamage = ": it is damaged (a zoom that is not a number above 0).";
    struct Case {
        std::string bytes;
        std::string message;  // after "Can't open the document <path>"; "" when it opens
    };
    const Case cases[] = {
        // The reproducer's page line is empty: the zoom is fine, the page not.
        {hostileFixture("zoom-overflow.ztv"),
         ": it is damaged (page 1: a code runs past the end of its line)."},
        {"\nC15=9e9\nG\n" + page, ""},
        {"\nC15=1e308\nG\n" + page, ""},
        {"\nC15=0.0001\nG\n" + page, ""},
        {"\nC15=nan\nG\n" + page, zoomDamage},
        {"\nC15=-nan\nG\n" + page, zoomDamage},
        {"\nC15=inf\nG\n" + page, zoomDamage},
        {"\nC15=0\nG\n" + page, zoomDamage},
        {"\nC15=-2\nG\n" + page, zoomDamage},
        {"\nC15=zoom\nG\n" + page, zoomDamage},
        {"\nC25=0\nG\n" + page, zoomDamage},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        const std::string path = dir.write("z.ztv", c.bytes);
        CTabvane32Doc doc("*");
        EXPECT_EQ(openDocument(doc, "*" + path), c.message.empty()) << c.bytes;
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty()) << ::testing::PrintToString(host.messages);
            EXPECT_EQ(doc.pageCount, 1);
        } else {
            EXPECT_EQ(host.messages,
                      std::vector<std::string>{"Can't open the document " + path + c.message})
                << c.bytes;
        }
    }
}

// A zoom below what four decimals show, as a page that fitted at no scale
// leaves, is saved whole, and a zoom factor below a thousandth as one: the
// document opens again, with the same zoom.
TEST_F(HostileDocumentTest, ZoomTooSmallForFourDecimalsOpensAgainAfterASave) {
    std::string page = hostileFixture("c50-after-page.ztv");
    page = page.substr(1, page.size() - 7);
    for (const char* zoom : {"2.5517691283440039e-30", "0.00004", "0.0001", "0.8123"}) {
        SCOPED_TRACE(zoom);
        host.messages.clear();
        CTabvane32Doc doc("*");
        const std::string path = dir.write("z.ztv", std::string("\nC15=") + zoom + "\nG\n" + page);
        ASSERT_TRUE(openDocument(doc, "*" + path));
        // As a load leaves them: the factor a later load at a fixed scale uses.
        doc.zoomFactor = doc.zoom;
        std::string error;
        ASSERT_EQ(writeDocument(doc, dir.path("saved.ztv"), 1, &error), DocumentWritten) << error;
        CTabvane32Doc again("*");
        ASSERT_TRUE(openDocument(again, "*" + dir.path("saved.ztv")))
            << ::testing::PrintToString(host.messages);
        EXPECT_EQ(again.pageCount, 1);
        EXPECT_DOUBLE_EQ(again.zoom, doc.zoom);
        EXPECT_DOUBLE_EQ(again.zoomFactor, std::max(std::trunc(doc.zoom * 1000), 1.0) / 1000);
    }
}

// A document cut inside its data is refused with a sentence that reads.
TEST_F(HostileDocumentTest, DocumentCutShortSaysItIsDamaged) {
    std::string page = hostileFixture("c50-after-page.ztv");
    page = page.substr(0, page.size() - 6);  // the page line without C50
    const std::string cut[] = {page.substr(0, 8), "\nC15=1\nL" + page.substr(2, 5)};
    for (const std::string& bytes : cut) {
        host.messages.clear();
        const std::string path = dir.write("cut.ztv", bytes);
        CTabvane32Doc doc("*");
        EXPECT_FALSE(openDocument(doc, "*" + path));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].rfind(
                      "Can't open the document " + path + ": it is damaged (page 1: ", 0),
                  0u)
            << host.messages[0];
    }
}

// The lines of a saved document of `pages` pages, "Table <n>." and "Note <n>."
// on each (with `grids`, a grid of three rows between them), as the reader
// takes them uncompressed (the first line is skipped).
std::vector<std::string> savedDocumentLines(const ScratchFolder& dir, int pages,
                                            bool grids = false) {
    CTabvane32Doc d("*");
    for (int i = 0; i < pages; ++i) {
        ZunaPage* page = ZunaPage::create(*d.pagePool, {0, 0, 11905, 16837});
        d.appendPage(page);
        auto title = [&](const char* text, int top) {
            page->appendItem(ZunaCell::create(*d.cellPool, {720, top, 5000, top + 280}, *d.strings,
                                              (text + std::to_string(i + 1) + ".").c_str(), ZI_TEXT,
                                              nullptr, nullptr));
        };
        // The first element shares the page's line; the others have their own.
        title("Table ", 720);
        if (grids) {
            ZunaCellArray* grid = ZunaCellArray::create(*d.arrayPool, {720, 1200, 9000, 3000}, 3, 2,
                                                        nullptr, *d.cellPool, *d.strings);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c)
                    grid->cell(r, c)->setText(
                        ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str(), *d.strings);
            page->appendItem(grid);
        }
        title("Note ", 4000);
    }
    d.pageCount = pages;
    EXPECT_EQ(writeDocument(d, dir.path("whole.ztv"), 1), DocumentWritten);
    CmpFile in(dir.path("whole.ztv"), "rb");
    std::string skip(kCompressedDocumentHeader.size(), '\0');
    in.rawRead(skip.data(), static_cast<int>(skip.size()));
    std::string text;
    char buf[4096];
    for (int n; (n = in.read(buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    std::vector<std::string> lines{""};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
        lines.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

// A page whose first line (L) is missing cannot be read: both readers leave
// it out and say which page it was, through the host; the pages after it
// are read. The rows of a grid are lines of the page too: the titles after
// a grid are the same lost page, not another one.
TEST_F(HostileDocumentTest, APageWithoutItsFirstLineIsLeftOutAndNamed) {
    struct Case {
        int pages;
        bool grids;
        std::vector<int> missing;  // pages without their first line
        std::vector<int> read;     // the titles of the pages read
        std::string said;
    } const cases[] = {
        {4, false, {2}, {1, 3, 4}, "page 2 was left out (its first line is missing)."},
        {4, false, {2, 3}, {1, 4}, "pages 2 and 3 were left out (their first lines are missing)."},
        {4,
         false,
         {1, 2, 4},
         {3},
         "pages 1, 2 and 4 were left out (their first lines are missing)."},
        {4, true, {2}, {1, 3, 4}, "page 2 was left out (its first line is missing)."},
        {4, true, {1}, {2, 3, 4}, "page 1 was left out (its first line is missing)."},
        {4, true, {2, 3}, {1, 4}, "pages 2 and 3 were left out (their first lines are missing)."},
        {4,
         true,
         {1, 2, 4},
         {3},
         "pages 1, 2 and 4 were left out (their first lines are missing)."},
        {10,
         true,
         {10},
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         "page 10 was left out (its first line is missing)."},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = savedDocumentLines(dir, c.pages, c.grids);
        std::vector<std::size_t> pageLines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] == 'L') pageLines.push_back(i);
        ASSERT_EQ(pageLines.size(), static_cast<std::size_t>(c.pages));
        ASSERT_NE(lines[pageLines[0] + 1][0], 'N') << "a page's line of its own for an element";
        if (c.grids) {
            ASSERT_EQ(lines[pageLines[0] + 2][0] & 0xF0, 0x50) << "a grid's row on its own line";
        }
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto page = std::find(pageLines.begin(), pageLines.end(), i) - pageLines.begin();
            if (std::find(c.missing.begin(), c.missing.end(), page + 1) == c.missing.end())
                bytes += lines[i];
        }
        const std::string path = dir.write("lost.ztv", bytes);
        for (bool park : {false, true}) {
            SCOPED_TRACE(c.said + (c.grids ? " with grids" : "") + (park ? " parked" : ""));
            host.messages.clear();
            CTabvane32Doc doc("*");
            doc.parkPages = park;
            EXPECT_TRUE(readDocument(doc, path, nullptr, 0));
            EXPECT_EQ(host.messages,
                      std::vector<std::string>{"The document " + path + " is damaged: " + c.said});
            std::vector<int> read;
            for (ZunaList* p = doc.pageList; p; p = p->next()) {
                std::string text;
                writeElementText(text, *p);
                for (int n = 1; n <= c.pages; ++n)
                    if (text.find("Table " + std::to_string(n) + ".") != std::string::npos)
                        read.push_back(n);
            }
            EXPECT_EQ(read, c.read);
        }
    }
}

// A document held parked reads its pages ahead of the loop: records between
// pages, the Attachments page and a damaged page must still meet the loop in
// the order of the file, as when the pages are read one at a time.
TEST_F(HostileDocumentTest, PagesReadAheadMeetRecordsAndDamageInFileOrder) {
    const std::string late = hostileFixture("c50-after-page.ztv");
    const std::string page = late.substr(0, late.size() - 6);
    auto pages = [&](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += page;
        return out;
    };
    // A stored file between pages, whose bytes follow its line raw.
    std::string stored = "\n\x8C";
    writeCodeString(stored, "notes.txt");
    writeCodePair(stored, 10, 0);
    stored += "\nthe\nnotes\n\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"attachments flag between pages", "\nC50=5" + pages(2) + "\nC50=0" + pages(2)},
        {"a stored file between pages", pages(3) + stored + pages(2)},
        {"more pages than are read ahead", pages(40) + "\nC50=5" + pages(3)},
        {"a damaged page after others", pages(20) + "\nC15=1\nL" + page.substr(2, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("ahead.ztv", c.bytes);
        struct Read {
            bool ok = false;
            platform::UserText error;
            int pages = 0, attachments = 0;
            std::vector<std::string> texts;
        } read[2];
        for (bool park : {false, true}) {
            CTabvane32Doc doc("*");
            doc.parkPages = park;
            Read& r = read[park];
            r.ok = readDocument(doc, path, nullptr, 0, &r.error);
            r.pages = doc.pageCount;
            r.attachments = doc.hasAttachments;
            for (ZunaList* p = doc.pageList; p; p = p->next()) {
                EXPECT_EQ(static_cast<ZunaPage*>(p)->parked(), park);
                r.texts.emplace_back();
                writeElementText(r.texts.back(), *p);
            }
        }
        EXPECT_EQ(read[1].ok, read[0].ok);
        EXPECT_EQ(read[1].error, read[0].error);
        EXPECT_EQ(read[1].pages, read[0].pages);
        EXPECT_EQ(read[1].attachments, read[0].attachments);
        EXPECT_EQ(read[1].texts, read[0].texts);
    }
}

}  // namespace
