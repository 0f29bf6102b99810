// Pages reach the document's views one at a time while any of the three
// readers loads: PageAdded for each table page in order, AttachmentsPageAdded
// for a document's Attachments page, FirstPageReady once with the host's
// first-page signal. A sink of one's own gets the pages instead of the
// document's list.

#include <functional>
#include <utility>
#include <vector>

#include "DocFileFixture.h"
#include "engine/Attachments.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/PageSink.h"
#include "engine/TabLoader.h"
#include "engine/TemplateFile.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/serial/ElementText.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

using Change = std::pair<DocumentChange, int>;

// Notes the page kinds, and the first-page signals of the host among them.
struct PageRecorder : DocumentObserver {
    void documentChanged(DocumentChange change, int page) override {
        if (change == DocumentChange::PageAdded || change == DocumentChange::FirstPageReady ||
            change == DocumentChange::AttachmentsPageAdded)
            seen.emplace_back(change, page);
    }
    std::vector<Change> seen;
};

struct SignallingHost : AnsweringHost {
    void firstPageReady() override { ++firstPages; }
    void progress(const platform::UserText& text) override { lastProgress = text.utf8(); }
    int firstPages = 0;
    std::string lastProgress;
};

// A TAB file of small tables, one a page, each `columns` wide.
std::string tablesOfWidths(const std::vector<int>& columns) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) text += "\f";
        text += "TABLE " + std::to_string(i + 1) + "\r\nBrands bought\r\n\r\n";
        std::string head = std::string(25, ' '), rule = head, base = "BASE" + std::string(21, ' '),
                    row = "Brand A" + std::string(18, ' ');
        for (int c = 0; c < columns[i]; ++c) {
            head += "   COL" + std::to_string(c % 10) + " ";
            rule += "  ----- ";
            base += "    500 ";
            row += "    120 ";
        }
        text += head + "\r\n" + rule + "\r\n\r\n" + base + "\r\n" + row + "\r\n";
    }
    return text;
}

// What a load must send: the Attachments page when there is one, page 0,
// the first-page signal, then the other pages in order.
std::vector<Change> expectedArrivals(int tablePages, bool attachments) {
    std::vector<Change> want;
    if (attachments) want.emplace_back(DocumentChange::AttachmentsPageAdded, -1);
    for (int i = 0; i < tablePages; ++i) {
        want.emplace_back(DocumentChange::PageAdded, i);
        if (i == 0) want.emplace_back(DocumentChange::FirstPageReady, -1);
    }
    return want;
}

struct PageArrivalTest : ::testing::Test {
    PageArrivalTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~PageArrivalTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    std::string survey() {
        return dir.write("survey.tab", readBytes(std::string(TABVANE_TEST_DATA) +
                                                 "/engine/data/loader/survey.tab"));
    }
    // A document of `pages` pages with one text each.
    static void addTextPages(CTabvane32Doc& d, int pages) {
        d.pageWidth = 11905;
        d.pageHeight = 16837;
        for (int i = 0; i < pages; ++i) {
            ZunaPage* page = ZunaPage::create(*d.pagePool, {0, 0, 11905, 16837});
            d.appendPage(page);
            page->appendItem(ZunaCell::create(*d.cellPool, {720, 720, 5000, 1000}, *d.strings,
                                              ("Table " + std::to_string(i + 1)).c_str(), ZI_TEXT,
                                              nullptr, nullptr));
        }
        d.pageCount = pages;
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    SignallingHost host;
    PageRecorder recorder;
};

}  // namespace

TEST_F(PageArrivalTest, ATableFileSendsEachPageAndTheFirstPageOnce) {
    CTabvane32Doc doc("*");
    doc.observers.add(&recorder);
    ASSERT_TRUE(openDocument(doc, "*" + survey()));
    ASSERT_EQ(doc.pageCount, 4);
    EXPECT_EQ(recorder.seen, expectedArrivals(4, false));
    // No window shows the document, and the host still hears of it.
    EXPECT_EQ(host.firstPages, 1);
}

TEST_F(PageArrivalTest, DocumentsAndTemplatesSendTheirPagesAndTheAttachmentsPage) {
    // A document with an Attachments page at its head, one of a single page,
    // and a template with three pages.
    std::string attached;
    {
        CTabvane32Doc d("*");
        addTextPages(d, 3);
        ASSERT_EQ(addAttachment(d, "notes.txt", "the notes"), 0);
        attached = dir.path("attached.ztv");
        ASSERT_EQ(writeDocument(d, attached, 1), DocumentWritten);
    }
    std::string single;
    {
        CTabvane32Doc d("*");
        addTextPages(d, 1);
        single = dir.path("single.ztv");
        ASSERT_EQ(writeDocument(d, single, 1), DocumentWritten);
    }
    std::string templateText = ";Tabrine Template\r\n";
    {
        CTabvane32Doc d("*");
        addTextPages(d, 3);
        for (ZunaList* page = d.pageList; page; page = page->next()) {
            std::string text;
            writeElementText(text, *page);
            ASSERT_EQ(text.substr(0, 1), "P");
            templateText += text;
        }
    }
    const std::string withPages = dir.write("pages.dfn", templateText);

    const struct {
        const char* name;
        std::function<bool(CTabvane32Doc&)> read;
        int pages;
        bool attachments;
    } cases[] = {
        {"document with attachments",
         [&](CTabvane32Doc& d) { return readDocument(d, attached, nullptr, 0); }, 3, true},
        {"one-page document", [&](CTabvane32Doc& d) { return readDocument(d, single, nullptr, 0); },
         1, false},
        {"template with pages",
         [&](CTabvane32Doc& d) { return readTemplate(d, withPages, nullptr, 0, 0) == 0; }, 3,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTabvane32Doc doc("*");
        PageRecorder seen;
        doc.observers.add(&seen);
        host.firstPages = 0;
        ASSERT_TRUE(c.read(doc));
        EXPECT_EQ(doc.pageCount, c.pages);
        EXPECT_EQ(doc.pageListSize(), c.pages + (c.attachments ? 1 : 0));
        EXPECT_EQ(seen.seen, expectedArrivals(c.pages, c.attachments));
        EXPECT_EQ(host.firstPages, 1);
    }
}

TEST_F(PageArrivalTest, ASinkOfItsOwnTakesTheTablePagesInOrder) {
    // A converter writing pages as they come: the pages never reach the
    // document's list, but its contents entries and page count do.
    struct Collecting : PageSink {
        void takePage(ZunaPage* page, int index) override {
            pages.push_back(page);
            indexes.push_back(index);
        }
        void firstPageReady() override { ++firstPages; }
        std::vector<ZunaPage*> pages;
        std::vector<int> indexes;
        int firstPages = 0;
    } sink;
    CTabvane32Doc doc("*");
    doc.observers.add(&recorder);
    const TabLoadStatus status = loadTabFile(doc, survey(), false, 0, &sink);
    EXPECT_EQ(status.pages, 4);
    EXPECT_EQ(sink.indexes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sink.firstPages, 1);
    EXPECT_EQ(doc.pageList, nullptr);
    EXPECT_EQ(doc.pageCount, 4);
    EXPECT_EQ(doc.contents.argc(), 4);
    EXPECT_TRUE(recorder.seen.empty());
    // The pages are the sink's to keep or let go.
    for (ZunaPage* page : sink.pages) doc.appendPage(page);
    EXPECT_EQ(doc.pageListSize(), 4);
}

TEST_F(PageArrivalTest, ASinkHoldingFewPagesGetsThemWholeFromStorageOfTheirOwn) {
    // The text form of every page as the document keeps it.
    std::vector<std::string> kept;
    {
        CTabvane32Doc doc("*");
        ASSERT_TRUE(openDocument(doc, "*" + survey()));
        for (ZunaList* page = doc.pageList; page; page = page->next()) {
            std::string text;
            writeElementText(text, *page);
            kept.push_back(text);
        }
    }
    ASSERT_EQ(kept.size(), 4u);

    // A writer that holds `held` pages (0: none) and writes each one only
    // when it has to let it go: the page must still be whole then, and the
    // document's own storage is never used.
    struct Holding : PageSink {
        explicit Holding(int held) : held(held) {}
        void takePage(ZunaPage* page, int) override {
            waiting.push_back(page);
            while (static_cast<int>(waiting.size()) > held) letGo();
        }
        int pagesHeld() const override { return held; }
        void endOfPages() override {
            ++ends;
            while (!waiting.empty()) letGo();
        }
        void letGo() {
            std::string text;
            writeElementText(text, *waiting.front());
            written.push_back(text);
            destroyElement(waiting.front());
            waiting.erase(waiting.begin());
        }
        int held;
        int ends = 0;
        std::vector<ZunaPage*> waiting;
        std::vector<std::string> written;
    };
    for (int held : {0, 1, 2}) {
        SCOPED_TRACE(held);
        Holding sink(held);
        CTabvane32Doc doc("*");
        const TabLoadStatus status = loadTabFile(doc, survey(), false, 0, &sink);
        EXPECT_EQ(status.pages, 4);
        EXPECT_EQ(sink.ends, 1);
        EXPECT_EQ(sink.written, kept);
        EXPECT_EQ(doc.cellPool->inUse, 0u);
        EXPECT_EQ(doc.arrayPool->inUse, 0u);
        EXPECT_EQ(doc.pagePool->inUse, 0u);
    }
}

TEST_F(PageArrivalTest, PagesLinkAtTheTailAfterAnAttachmentsPageWentToTheHead) {
    CTabvane32Doc doc("*");
    addTextPages(doc, 2);
    ZunaList* second = doc.pageList->next();
    ASSERT_EQ(addAttachment(doc, "a.txt", nullptr), 0);
    ZunaPage* third = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.addLoadedPage(third);
    EXPECT_EQ(doc.pageListSize(), 4);
    EXPECT_EQ(second->next(), third);
    doc.deletePages();
    ZunaPage* fresh = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.addLoadedPage(fresh);
    EXPECT_EQ(doc.pageList, fresh);
    EXPECT_EQ(doc.pageListSize(), 1);
}

// A window shows the first page while pass 1 still measures the file, laid
// out as the pages measured so far would have it; pass 2's first page takes
// its place, and the document ends as a load without a window leaves it.
TEST_F(PageArrivalTest, AWindowIsShownTheFirstPageWhileTheFileIsStillMeasured) {
    struct Window : DocumentObserver {
        Window(CTabvane32Doc& d, SignallingHost& h) : doc(d), host(h) {}
        void documentChanged(DocumentChange change, int page) override {
            if (change == DocumentChange::FirstPageReady) {
                // What the view would draw now, and while which pass.
                std::string text;
                writeElementText(text, *doc.pageAt(0));
                shown.push_back(text);
                passes.push_back(host.lastProgress.substr(0, 6));
                listed.push_back(doc.pageListSize());
            }
            if (change != DocumentChange::Title && change != DocumentChange::Contents)
                seen.emplace_back(change, page);
        }
        CTabvane32Doc& doc;
        SignallingHost& host;
        std::vector<Change> seen;
        std::vector<std::string> shown, passes;
        std::vector<int> listed;
    };
    // Narrow tables throughout; then a wide one after the first, which makes
    // every page smaller than the first alone would.
    const struct {
        const char* name;
        std::vector<int> columns;
        bool previewIsFinal;
    } cases[] = {{"same widths", {4, 4, 4}, true}, {"a wider page later", {4, 30, 4}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("tables.tab", tablesOfWidths(c.columns));
        CTabvane32Doc windowless("*");
        ASSERT_TRUE(openDocument(windowless, "*" + path));

        CTabvane32Doc doc("*");
        Window window(doc, host);
        doc.mainView = &window;
        doc.observers.add(&window);
        ASSERT_TRUE(openDocument(doc, "*" + path));
        using C = DocumentChange;
        EXPECT_EQ(window.seen, (std::vector<Change>{{C::Everything, -1},
                                                    {C::FirstPageReady, -1},
                                                    {C::Everything, -1},
                                                    {C::PageAdded, 0},
                                                    {C::FirstPageReady, -1},
                                                    {C::PageAdded, 1},
                                                    {C::PageAdded, 2}}));
        EXPECT_EQ(window.passes, (std::vector<std::string>{"Pass 1", "Pass 2"}));
        EXPECT_EQ(window.listed, (std::vector<int>{1, 1}));
        ASSERT_EQ(window.shown.size(), 2u);
        EXPECT_EQ(window.shown[0] == window.shown[1], c.previewIsFinal);
        ASSERT_EQ(doc.pageListSize(), 3);
        for (int i = 0; i < 3; ++i) {
            std::string a, b;
            writeElementText(a, *doc.pageAt(i));
            writeElementText(b, *windowless.pageAt(i));
            EXPECT_EQ(a, b) << "page " << i;
        }
        doc.mainView = nullptr;
    }
}
