// Reading a document's file again into a fresh document: a reload that
// succeeds swaps the new pages in, one that fails leaves the document as it
// was and says why; the host hears the loading scope around every open and
// reload, whatever its end.

#include <utime.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "DocFileFixture.h"
#include "baselib/CmpFile.h"
#include "baselib/FileName.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/DocumentReload.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

// Answers, notes the messages and the loading scope, and cancels at page
// `cancelAt` of the pass whose progress lines begin with `cancelPrefix`.
struct ScriptedHost : AnsweringHost {
    void progress(const platform::UserText& text) override { texts.push_back(text.utf8()); }
    // Counts the recorded lines that begin with cancelPrefix (rfind at position 0 is a starts-with
    // test) and cancels only when one more would make cancelAt. With cancelAt 3 it answers true
    // after exactly two such lines, and false again once a third is recorded.
    bool cancelRequested() override {
        // An empty prefix, the default, never cancels.
        if (cancelPrefix.empty()) return false;
        int shown = 0;
        for (const std::string& t : texts)
            if (t.rfind(cancelPrefix, 0) == 0) ++shown;
        return shown + 1 == cancelAt;
    }
    // Begin and end are kept in one list, so a test can see that each open or reload brings
    // exactly one begin followed by one end.
    void beginLoading(const std::string& path) override { loading.push_back("begin " + path); }
    void endLoading() override { loading.push_back("end"); }

    std::vector<std::string> texts;
    std::vector<std::string> loading;
    std::string cancelPrefix;
    int cancelAt = 0;
};

// Notes every change and the head page the document had when it came.
struct ChangeRecorder : DocumentObserver {
    // The document is held by reference, so the head page can be read at the very moment
    // Everything arrives.
    explicit ChangeRecorder(CTabvane32Doc& d) : doc(d) {}
    void documentChanged(DocumentChange change, int) override {
        changes.push_back(change);
        // The head seen here shows whether the views were told before or after the new pages
        // replaced the old.
        if (change == DocumentChange::Everything) headAtEverything = doc.pageList;
    }
    CTabvane32Doc& doc;
    std::vector<DocumentChange> changes;
    ZunaPage* headAtEverything = nullptr;
};

// Page pointers rather than a count, so a comparison shows that the very same pages are still in
// the list.
std::vector<ZunaList*> pagePointers(const CTabvane32Doc& doc) {
    std::vector<ZunaList*> pages;
    for (ZunaList* p = doc.pageList; p; p = p->next()) pages.push_back(p);
    return pages;
}

// The lines of a compressed document, without its header: the same
// document as the reader takes it uncompressed.
std::string plainLines(const std::string& path) {
    // rawRead takes the header's bytes as they stand; read then yields the rest in 4096-byte
    // pieces until it returns 0 or less.
    CmpFile in(path, "rb");
    std::string skip(kCompressedDocumentHeader.size(), '\0');
    EXPECT_EQ(in.rawRead(skip.data(), static_cast<int>(skip.size())),
              static_cast<int>(skip.size()));
    std::string out;
    char buf[4096];
    for (int n; (n = in.read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

struct ReloadTest : ::testing::Test {
    // Each test starts from the same state: a user folder, default settings, this host (set before
    // any open, so the loading scope is recorded), a fresh profile and no template reader. The
    // destructor unhooks the host and resets the defaults again.
    ReloadTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~ReloadTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    std::string surveyBytes() const {
        return readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab");
    }
    // Opens path as the framework does: the open, then the path name.
    void open(const std::string& path) {
        // More than one page is required, so a shortened file has pages to lose.
        ASSERT_TRUE(openDocument(doc, path));
        doc.SetPathName(path);
        ASSERT_GT(doc.pageCount, 1);
    }
    // Replaces the document's file and dates it later than the open.
    void replaceFile(const std::string& bytes) {
        // The file keeps its leaf name, and its modification time is set to m_fileTime plus 10 so
        // that it reads as newer. For example, 1000 becomes 1010, which the successful reload
        // expects as the new m_fileTime.
        dir.write(leafOf(doc.GetPathName()), bytes);
        struct utimbuf times {};
        times.actime = times.modtime = static_cast<time_t>(doc.m_fileTime + 10);
        ASSERT_EQ(::utime(doc.GetPathName().c_str(), &times), 0);
    }
    // The document must be exactly as before the failed reload.
    void expectUnchanged(const std::vector<ZunaList*>& pages, int pageCount, std::int64_t time,
                         int entries) {
        EXPECT_EQ(pagePointers(doc), pages);
        EXPECT_EQ(doc.pageCount, pageCount);
        EXPECT_EQ(doc.m_fileTime, time);
        EXPECT_EQ(doc.contents.argc(), entries);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.opening, 0);
        for (DocumentChange c : recorder.changes) EXPECT_NE(c, DocumentChange::Everything);
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    ScriptedHost host;
    CTabvane32Doc doc{"*"};
    // Declared after doc, since members are built in order and the recorder's constructor takes
    // doc.
    ChangeRecorder recorder{doc};
};

}  // namespace

TEST_F(ReloadTest, AnEmptiedTableFileLeavesTheDocumentAsItWas) {
    open(dir.write("survey.tab", surveyBytes()));
    // Marked modified so expectUnchanged can show the flag survived; a successful reload clears
    // it.
    doc.SetModifiedFlag(true);
    const std::vector<ZunaList*> pages = pagePointers(doc);
    const int count = doc.pageCount;
    const std::int64_t time = doc.m_fileTime;
    const int entries = doc.contents.argc();
    // The observer is added, and the host's lists are cleared, only after the open, so they hold
    // only what the reload does.
    doc.observers.add(&recorder);
    host.messages.clear();
    host.loading.clear();

    replaceFile("");
    // checkFileChanged finds the newer file and reloads it. Even though the empty file fails, the
    // reload still sends one begin and one end.
    doc.checkFileChanged(false);

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("is not in a format Tabvane can read"), std::string::npos)
        << host.messages[0];
    expectUnchanged(pages, count, time, entries);
    EXPECT_EQ(host.loading, (std::vector<std::string>{"begin " + doc.GetPathName(), "end"}));
}

TEST_F(ReloadTest, ADocumentCutInsideAGridLeavesTheDocumentAsItWas) {
    open(dir.write("survey.tab", surveyBytes()));
    ASSERT_EQ(writeDocument(doc, dir.path("survey.ztv"), 1), DocumentWritten);
    ASSERT_TRUE(openDocument(doc, doc.GetPathName()));
    doc.CCoolOleDoc::OnOpenDocument(doc.GetPathName());
    doc.SetModifiedFlag(true);
    const std::vector<ZunaList*> pages = pagePointers(doc);
    const int count = doc.pageCount;
    const std::int64_t time = doc.m_fileTime;
    const int entries = doc.contents.argc();
    doc.observers.add(&recorder);
    host.messages.clear();

    // The survey's pages are mostly their grids: the last page line cut in
    // its middle stops inside one.
    const std::string lines = plainLines(doc.GetPathName());
    // Finds the last line that starts with L and keeps the text up to halfway through that line. A
    // line starting at 1000 and ending at 1200 keeps 1100 bytes.
    const std::size_t last = lines.rfind("\nL");
    ASSERT_NE(last, std::string::npos);
    const std::size_t end = lines.find('\n', last + 1);
    replaceFile(lines.substr(0, last + (end - last) / 2));
    // The reload fails, and its one message names the damaged page.
    EXPECT_FALSE(reloadDocument(doc, ReloadStyles::FromTemplates));

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("it is damaged (page "), std::string::npos) << host.messages[0];
    expectUnchanged(pages, count, time, entries);
}

TEST_F(ReloadTest, ASuccessfulReloadSwapsThePagesInAndKeepsTheViews) {
    open(dir.write("survey.tab", surveyBytes()));
    doc.SetModifiedFlag(true);
    // Kept so it can be compared with the head the recorder saw when Everything came.
    ZunaPage* oldHead = doc.pageList;
    const std::string path = doc.GetPathName();
    doc.observers.add(&recorder);

    // The file now holds its banner and first two pages only.
    const std::string survey = surveyBytes();
    std::size_t cut = 0;
    // The search starts at cut + 1, so a form feed at offset 0 is skipped. The text is cut before
    // the third form feed found, which leaves two pages.
    for (int i = 0; i < 3; ++i) cut = survey.find('\f', cut + 1);
    // Computed before replaceFile, with the same plus 10 that replaceFile applies.
    const std::int64_t newTime = doc.m_fileTime + 10;
    replaceFile(survey.substr(0, cut));
    doc.checkFileChanged(false);

    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(doc.pageCount, 2);
    EXPECT_EQ(doc.pageListSize(), 2);
    EXPECT_EQ(doc.contents.argc(), 2);
    EXPECT_EQ(doc.m_fileTime, newTime);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.opening, 0);
    // Everything came once, while the old pages were still there, and
    // nothing of the read reached the views.
    ASSERT_EQ(
        std::count(recorder.changes.begin(), recorder.changes.end(), DocumentChange::Everything),
        1);
    // Everything arrived while pageList still held the old head, and it arrived only once.
    EXPECT_EQ(recorder.headAtEverything, oldHead);
    for (DocumentChange c : recorder.changes) EXPECT_NE(c, DocumentChange::PageAdded);
    EXPECT_EQ(recorder.changes.back(), DocumentChange::Contents);
}

// Cancelling when the third "Pass 2: " line is due keeps the two pages read so far and counts as a
// reload. Cancelling at the second "Pass 1: " line fails and leaves all four pages. In both cases
// no message is shown and the loading scope still closes.
TEST_F(ReloadTest, CancellingInPassTwoIsSuccessWithFewerPagesAndInPassOneFailure) {
    const struct {
        const char* prefix;
        int at;
        bool reloaded;
        int pages;  // after the reload
    } cases[] = {
        {"Pass 2: ", 3, true, 2},
        {"Pass 1: ", 2, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // A fresh document for each case, since the first case leaves its document with two pages.
        CTabvane32Doc fresh("*");
        ASSERT_TRUE(openDocument(fresh, dir.write("survey.tab", surveyBytes())));
        fresh.SetPathName(dir.path("survey.tab"));
        ASSERT_EQ(fresh.pageCount, 4);
        host.texts.clear();
        host.messages.clear();
        host.loading.clear();
        host.cancelPrefix = c.prefix;
        host.cancelAt = c.at;
        EXPECT_EQ(reloadDocument(fresh, ReloadStyles::FromTemplates), c.reloaded);
        // Cleared at once, so that later calls are not cancelled.
        host.cancelPrefix.clear();
        EXPECT_EQ(fresh.pageCount, c.pages);
        EXPECT_EQ(fresh.pageListSize(), c.pages);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.loading, (std::vector<std::string>{"begin " + fresh.GetPathName(), "end"}));
    }
}

TEST_F(ReloadTest, KeepingTheStylesReadsNoTemplateAndKeepsAnEditedStyle) {
    open(dir.write("survey.tab", surveyBytes()));
    // The first default style's justification is edited, and sideTextWidth is set, on the open
    // document. Keep preserves both; FromTemplates brings the justification back to the value it
    // had after opening.
    const char* name = defaultStyleNames[0];
    ASSERT_NE(doc.symbolTable->findStyle(name), nullptr);
    const int justification = doc.symbolTable->findStyle(name)->format->justification;
    doc.symbolTable->findStyle(name)->format->justification = justification + 1;
    doc.sideTextWidth = 5;

    ASSERT_TRUE(reloadDocument(doc, ReloadStyles::Keep));
    EXPECT_EQ(doc.symbolTable->findStyle(name)->format->justification, justification + 1);
    EXPECT_EQ(doc.sideTextWidth, 5);

    ASSERT_TRUE(reloadDocument(doc, ReloadStyles::FromTemplates));
    EXPECT_EQ(doc.symbolTable->findStyle(name)->format->justification, justification);
}

// A good file, an empty file and a missing file each get exactly one begin and one end. The path
// is passed with a leading "*", but begin reports it without.
TEST_F(ReloadTest, EveryOpenIsInsideOneLoadingScope) {
    const std::string good = dir.write("survey.tab", surveyBytes());
    const struct {
        const char* name;
        std::string path;
        bool opened;
    } cases[] = {
        {"table file", good, true},
        {"empty table file", dir.write("empty.tab", ""), false},
        {"missing document", dir.path("none.ztv"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.loading.clear();
        CTabvane32Doc d("*");
        EXPECT_EQ(openDocument(d, "*" + c.path), c.opened);
        EXPECT_EQ(host.loading, (std::vector<std::string>{"begin " + c.path, "end"}));
    }
}
