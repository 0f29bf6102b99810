// The table document as the console converter and the tests meet it: built in
// its batch form by a program that links only the window-free libraries.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"

namespace {

// A batch host that notes what it was asked.
struct NotingHost : platform::BatchHost {
    // Covers the batch form of the table document as a program linked without window libraries
    // builds it. The document is checked for no Qt library, its storage pools, its template lookup
    // and reading through a replaceable reader, a profile setting read at construction, title
    // marks, refusing a blank document, routing a save through save-as, and resetting storage.
    // NotingHost records each message and save-file request and answers a save request with a
    // preset path. DocumentTest installs the host and a fresh profile before any document is
    // built. UserFolder points XDG_CONFIG_HOME at a temporary folder and restores the variable
    // afterwards.
    int messageBox(const platform::UserText& text, unsigned) override {
        messages.push_back(text.utf8());
        return platform::IDOK;
    }
    // The request is recorded either way; an empty answer stands for the user cancelling the
    // choice.
    bool chooseSaveFile(const platform::SaveFileRequest& r, std::string& chosen) override {
        saveRequests.push_back(r);
        if (answer.empty()) return false;
        chosen = answer;
        return true;
    }
    std::vector<std::string> messages;
    std::vector<platform::SaveFileRequest> saveRequests;
    std::string answer;
};

// Installs a host and a profile for one test and puts the process-wide
// state back afterwards.
struct DocumentTest : ::testing::Test {
    // Host and profile are installed before the tests construct documents, so messages during
    // construction reach this host.
    DocumentTest() {
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    // A fresh profile, so edits made by one test never reach the next.
    ~DocumentTest() override {
        platform::setHost(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
        resetDocumentDefaults();
    }
    NotingHost host;
};

// A private user folder (XDG_CONFIG_HOME) for tests that put support files
// there; removed with its files afterwards.
struct UserFolder {
    UserFolder() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/tabvane-doc-test-XXXXXX";
        root = ::mkdtemp(pattern);
        // Keeps any earlier value so the destructor can restore it, or unset the variable when
        // there was none.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) saved = old, hadOld = true;
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        // The user folder now lies under the new root; the tests show it as root + "/tabvane".
        platform::makeUserFolder();
    }
    ~UserFolder() {
        if (hadOld)
            ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // Removes the whole temporary tree with its files.
        std::string cmd = "rm -rf '" + root + "'";
        (void)std::system(cmd.c_str());
    }
    std::string write(const std::string& name, const std::string& text) {
        // The file goes in the user folder, under the temporary root.
        std::string path = platform::userFilePath(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string root, saved;
    bool hadOld = false;
};

bool qtLoaded() {
    // Reads the process's memory maps on Linux and reports whether any mapped path contains
    // "libQt".
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libQt") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(DocumentTest, BatchFormNeedsNoWindowAndKeepsQuietAboutTheGlobalTemplate) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    CTabvane32Doc doc("*");
    // Building the batch document must not load a Qt library.
    EXPECT_FALSE(qtLoaded());
    EXPECT_TRUE(host.messages.empty());

    // Storage and tables are ready for a loader.
    ASSERT_TRUE(doc.symbolTable && doc.cellPool && doc.strings && doc.arrayPool && doc.pagePool);
    EXPECT_EQ(doc.symbolTable->maxKey(), 64u);
    EXPECT_EQ(doc.cellPool->perBlock, 290u);
    EXPECT_EQ(doc.arrayPool->perBlock, 64u);
    EXPECT_EQ(doc.pagePool->perBlock, 64u);
    EXPECT_EQ(doc.strings->perBlock, 32512u);
    // The contents table points at the document's own contents member.
    EXPECT_EQ(doc.contentsTable, &doc.contents);
    EXPECT_EQ(doc.pageList, nullptr);

    // Construction state.
    EXPECT_TRUE(doc.templateArgument.empty());
    EXPECT_TRUE(doc.templatePath.empty());
    EXPECT_EQ(doc.templateLoaded, 0);
    EXPECT_EQ(doc.opening, 1);
    EXPECT_EQ(doc.pageCount, 0);
    EXPECT_EQ(doc.readingPath, nullptr);
    EXPECT_EQ(doc.zoom, 1.0);

    // The console's documents keep the lettered values "until loaded".
    EXPECT_EQ(doc.paperSize, 9);
    EXPECT_EQ(doc.frameBorder, 1);
    EXPECT_EQ(doc.renderBorder, 2);
    EXPECT_EQ(doc.smartFooters, 0);

    // The contents fields come from the installed CONTENTS.DFN.
    EXPECT_GT(doc.contentsColumns.fields.argc(), 0);
}

TEST_F(DocumentTest, MissingGlobalTemplateIsReportedOncePerDocumentWithoutArgument) {
    UserFolder user;  // holds no TABVANE.DFN, and neither does the program folder
    // Neither folder holds the global template, so the lookup finds nothing.
    ASSERT_EQ(CTabvane32Doc::globalTemplatePath(), "");
    // Built with no argument, unlike the "*" documents, and this form reports the missing template
    // with exactly one message.
    CTabvane32Doc doc;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can't find global TABVANE.DFN file.");
    EXPECT_EQ(doc.templateLoaded, 0);
}

namespace {
// The arguments one call to the template reader received; -1 means a flag was never set.
struct TemplateCall {
    std::string path;
    int templateOnly = -1, isGlobal = -1;
    std::string patternSeen;
};
// The reader lambda captures nothing, so it reports through these namespace-scope variables.
std::vector<TemplateCall> templateCalls;
int templateResult = 0;
}  // namespace

TEST_F(DocumentTest, GlobalTemplateIsReadIntoTheDocumentAtConstruction) {
    UserFolder user;
    const std::string path = user.write("TABVANE.DFN", ";Tabrine Template\r\n");
    // Notes its arguments and the total pattern as found, then overwrites that pattern and the
    // zoom factor. It returns templateResult, where 0 counts as a successful read.
    setTemplateReader([](CTabvane32Doc& d, const std::string& p, void*, int only, int global) {
        templateCalls.push_back({p, only, global, d.patterns[PatternTotal].str()});
        d.patterns[PatternTotal] = "GESAMT";
        d.zoomFactor = 0.8;
        return templateResult;
    });

    templateCalls.clear();
    templateResult = 0;
    {
        CTabvane32Doc doc;
        ASSERT_EQ(templateCalls.size(), 1u);
        EXPECT_EQ(templateCalls[0].path, path);
        EXPECT_EQ(templateCalls[0].templateOnly, 1);
        EXPECT_EQ(templateCalls[0].isGlobal, 1);
        EXPECT_EQ(templateCalls[0].patternSeen, "TOTAL");  // the defaults are in place
        EXPECT_EQ(doc.patterns[PatternTotal], "GESAMT");
        EXPECT_EQ(doc.zoom, 0.8);  // the zoom in force follows the template's K25
        EXPECT_EQ(doc.templatePath, path);
        EXPECT_EQ(doc.templateIsGlobal, 1);
        EXPECT_EQ(doc.templateLoaded, 1);
        EXPECT_EQ(doc.templateFolder, user.root + "/tabvane");
        EXPECT_TRUE(host.messages.empty());
    }

    // A template that cannot be read leaves the document as the defaults made it.
    templateResult = 1;
    CTabvane32Doc doc;
    EXPECT_TRUE(doc.templatePath.empty());
    EXPECT_EQ(doc.templateIsGlobal, 0);
    EXPECT_EQ(doc.templateLoaded, 0);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, ConstructionReadsNoAutoFirstSpan) {
    // Parsed before construction, so the constructor reads the value.
    platform::profile().parse("[Preferences]\r\nNoAutoFirstSpan=1\r\n");
    CTabvane32Doc doc("*");
    EXPECT_EQ(doc.noAutoFirstSpan, 1);
}

namespace {
// Counts only Title notifications; other kinds are ignored.
struct TitleWatcher : DocumentObserver {
    void documentChanged(DocumentChange change, int) override {
        if (change == DocumentChange::Title) ++titles;
    }
    int titles = 0;
};
}  // namespace

TEST_F(DocumentTest, TitleMarksFollowTheModifiedStateAndPrintPreview) {
    struct Case {
        const char* title;
        bool modified, preview;
        const char* want;
    };
    const Case cases[] = {
        {"sales.tab", true, false, "sales.tab *"},
        {"sales.tab *", false, false, "sales.tab"},
        {"sales.tab", true, true, "sales.tab * <Print Preview>"},
        {"sales.tab * <Print Preview>", false, true, "sales.tab <Print Preview>"},
        {"sales.tab * <Print Preview>", true, false, "sales.tab *"},
        // An own " *" at the end is taken for the mark; one elsewhere stays.
        {"stars *", true, false, "stars *"},
        {"stars *", false, false, "stars"},
        {"a * b", false, false, "a * b"},
        {"", true, false, " *"},
    };
    for (const Case& c : cases) {
        // The print-preview startup setting is global, so it is put back to 0 after the loop.
        startupSettings().printPreview = c.preview ? 1 : 0;
        CTabvane32Doc doc("*");
        TitleWatcher watcher;
        doc.observers.add(&watcher);
        doc.SetTitle(c.title);
        doc.SetModifiedFlag(c.modified);
        EXPECT_EQ(doc.GetTitle(), c.want) << c.title;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.title;
        // Exactly one Title notification arrives across the SetTitle and SetModifiedFlag calls.
        EXPECT_EQ(watcher.titles, 1) << c.title;
        doc.SetModifiedFlag(doc.IsModified());  // refreshes without doubling a mark
        EXPECT_EQ(doc.GetTitle(), c.want) << c.title;
    }
    startupSettings().printPreview = 0;
}

TEST_F(DocumentTest, NoBlankDocument) {
    CTabvane32Doc doc("*");
    // Creating a new blank document is refused.
    EXPECT_FALSE(doc.OnNewDocument());
}

namespace {
// A document whose save only notes where it was asked to write.
struct SavingDoc : CTabvane32Doc {
    SavingDoc() : CTabvane32Doc("*") {}
    // Records the path instead of writing and returns the preset result.
    bool OnSaveDocument(const std::string& path) override {
        saved.push_back(path);
        return result;
    }
    std::vector<std::string> saved;
    bool result = true;
};
}  // namespace

TEST_F(DocumentTest, SaveGoesThroughSaveAsWhenTheFileIsReadOnlyOrGone) {
    UserFolder folder;
    const std::string writable = folder.write("a.ztv", "x");
    const std::string readOnly = folder.write("b.ztv", "x");
    ::chmod(readOnly.c_str(), 0444);
    // Never written, so this file doesn't exist.
    const std::string gone = folder.root + "/tabvane/gone.ztv";
    const std::string chosen = folder.root + "/tabvane/copy.ztv";

    {
        SavingDoc doc;
        doc.SetPathName(writable);
        EXPECT_TRUE(doc.DoFileSave());
        EXPECT_EQ(doc.saved, std::vector<std::string>{writable});
        EXPECT_TRUE(host.saveRequests.empty());
    }
    // Both the read-only file and the missing file make the save ask for a new name and write
    // there, while the document keeps its own path name.
    for (const std::string& own : {readOnly, gone}) {
        host.saveRequests.clear();
        host.answer = chosen;
        SavingDoc doc;
        doc.SetPathName(own);
        EXPECT_TRUE(doc.DoFileSave()) << own;
        EXPECT_EQ(host.saveRequests.size(), 1u) << own;
        EXPECT_EQ(doc.saved, std::vector<std::string>{chosen}) << own;
        EXPECT_EQ(doc.GetPathName(), own);  // the document keeps its own name
    }
    // Cancelling the choice saves nothing; a failed write is no success.
    host.answer.clear();
    SavingDoc cancelled;
    cancelled.SetPathName(readOnly);
    EXPECT_FALSE(cancelled.DoFileSave());
    EXPECT_TRUE(cancelled.saved.empty());
    SavingDoc failing;
    failing.result = false;
    failing.SetPathName(writable);
    EXPECT_FALSE(failing.DoFileSave());
}

TEST_F(DocumentTest, NewStorageReplacesPagesPoolsAndContents) {
    CTabvane32Doc doc("*");
    ZunaPage* p = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 100, 100});
    p->appendItem(ZunaCell::create(*doc.cellPool, ZunaRect{0, 0, 10, 10}, *doc.strings, "x",
                                   ZI_TEXT, nullptr, nullptr));
    doc.appendPage(p);
    doc.appendPage(ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 100, 100}));
    doc.contents.add(nullptr, new ContentsObject("1", "T1", "Title", "", "100", 0, 0, 0));
    doc.contentsColumns.display.add(nullptr, (0 << 8) | 1);
    // Kept only to compare pointers once the storage is reset.
    const FreeList* oldCells = doc.cellPool.get();
    ASSERT_EQ(doc.pageListSize(), 2);

    doc.resetStorage();
    EXPECT_EQ(doc.pageList, nullptr);
    EXPECT_EQ(doc.pageListSize(), 0);
    EXPECT_EQ(doc.pageAt(0), nullptr);
    // The reset built a new cell pool instead of keeping the old one.
    EXPECT_NE(doc.cellPool.get(), oldCells);
    EXPECT_EQ(doc.contents.argc(), 0);
    EXPECT_EQ(doc.contentsColumns.display.argc(), 0);

    // The fresh storage takes new pages, which go with the document.
    doc.appendPage(ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 100, 100}));
    EXPECT_EQ(doc.pageListSize(), 1);
}
