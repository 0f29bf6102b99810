// Opening a TAB file or a .ztv document with its templates and template
// pictures, saving it, and the offers made when it is closed.

#include <utime.h>

#include <cstdio>
#include <ctime>

#include "DocFileFixture.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TemplateFile.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/FormatCode.h"
#include "platform/Folders.h"
#include "tests/common/FileSizeLimit.h"

using namespace docfiles_test;

namespace {

// Each test gets its own user folder, a scratch folder and an answering host installed as the
// platform host. The destructor uninstalls that host and resets the document defaults again, so no
// template, profile or default set by one test leaks into the next.
struct OpenSaveTest : ::testing::Test {
    OpenSaveTest() {
        // The global template lives in our own user folder.
        platform::makeUserFolder();
        // Defaults are reset before the host and a fresh profile are installed, so each test opens
        // documents from the same starting settings whatever ran before it.
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~OpenSaveTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    // Writes the user folder's TABVANE.DFN as the ";Tabrine Template" header line followed by the
    // given lines, and returns its path. Test lines pass CRLF-terminated lines, e.g. "K22=10\r\n".
    std::string globalTemplate(const std::string& lines) {
        return writeFile(platform::userFilePath("TABVANE.DFN"), ";Tabrine Template\r\n" + lines);
    }
    static std::string writeFile(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned and the file is opened.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Copies the shared survey.tab into the scratch folder, so a template written into that folder
    // sits beside the table file.
    std::string survey() {
        return dir.write("survey.tab", readBytes(std::string(TABVANE_TEST_DATA) +
                                                 "/engine/data/loader/survey.tab"));
    }
    // A saved document of `pages` pages, one title each.
    std::string savedDocument(const std::string& name, int pages) {
        CTabvane32Doc d("*");
        // Width 11905 and height 16837 make a portrait page.
        d.pageWidth = 11905;
        d.pageHeight = 16837;
        for (int i = 0; i < pages; ++i) {
            ZunaPage* page = ZunaPage::create(*d.pagePool, {0, 0, 11905, 16837});
            d.appendPage(page);
            page->appendItem(ZunaCell::create(*d.cellPool, {720, 720, 5000, 1000}, *d.strings,
                                              ("Table " + std::to_string(i + 1)).c_str(), ZI_TEXT,
                                              nullptr, nullptr));
        }
        // The count is set by hand to the number of pages appended above.
        d.pageCount = pages;
        EXPECT_EQ(writeDocument(d, dir.path(name), 1), DocumentWritten);
        return dir.path(name);
    }
    // Counts the picture items on one page whose text is the given path. Tests use it to check
    // that a template picture was added exactly once.
    static int pictures(const ZunaList* page, const std::string& path) {
        int n = 0;
        for (const ZunaList* e = static_cast<const ZunaPage*>(page)->items(); e; e = e->next())
            if (e->type == ZI_PICTURE && path == e->textOrEmpty()) ++n;
        return n;
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
};

}  // namespace

TEST_F(OpenSaveTest, ATableFileOpensWithItsTemplatesOnTopOfTheGlobalOne) {
    globalTemplate("K21=1\r\nK22=10\r\n");
    // Per the comment further down, the "*" prefix opens in batch mode.
    const std::string path = "*" + survey();
    CTabvane32Doc doc;
    // A fresh document starts marked as using the global template.
    EXPECT_EQ(doc.templateIsGlobal, 1);
    EXPECT_TRUE(host.messages.empty());

    ASSERT_TRUE(openDocument(doc, path));
    const int pages = doc.pageCount;
    EXPECT_GT(pages, 1);
    EXPECT_EQ(doc.fromDocumentFile, 0);
    EXPECT_EQ(doc.opening, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.sideTextFixed, 1);
    EXPECT_EQ(doc.templateIsGlobal, 1);
    EXPECT_EQ(doc.templatePath, platform::userFilePath("TABVANE.DFN"));

    // A template beside the document, in any case, comes on top.
    const std::string own = dir.write("TabVane.DFN", ";Tabrine Template\r\nK22=55\r\n");
    // Layering shown by numbers: the global template gives K21=1 and K22=10, and the template
    // beside the file overrides only K22=55. So sideTextFixed stays 1, sideTextWidth becomes 55,
    // and the document now counts as having its own template.
    ASSERT_TRUE(openDocument(doc, path));
    EXPECT_EQ(doc.sideTextFixed, 1);
    EXPECT_EQ(doc.sideTextWidth, 55);
    EXPECT_EQ(doc.templateIsGlobal, 0);
    EXPECT_EQ(doc.templatePath, own);

    // A template the caller names is applied from any folder.
    ScratchFolder elsewhere;
    doc.templateArgument = elsewhere.write("house.dfn", ";Tabrine Template\r\nK22=77\r\n");
    ASSERT_TRUE(openDocument(doc, path));
    EXPECT_EQ(doc.sideTextWidth, 77);
    // Cleared so that the reload below is not steered by the named template.
    doc.templateArgument.clear();

    // Reloading with the styles kept reads no template.
    doc.sideTextWidth = 5;
    // With the styles kept, the 5 set by hand survives the reload instead of becoming 77 or 55.
    doc.keepStylesOnReload = 1;
    ASSERT_TRUE(openDocument(doc, path));
    EXPECT_EQ(doc.sideTextWidth, 5);
    EXPECT_EQ(doc.pageCount, pages);
}

TEST_F(OpenSaveTest, OpeningFailsWithAWordForFilesItCannotUse) {
    globalTemplate("");
    const std::string good = savedDocument("good.ztv", 1);
    std::string damaged = readBytes(good);
    // Flips the bits of the byte four from the end, so the file keeps its length but its contents
    // no longer read back.
    damaged[damaged.size() - 4] ^= 0x55;
    const struct {
        const char* name;
        std::string path;
        bool message;  // the user is told (refused extensions are not opened at all)
    } cases[] = {
        {"template", dir.write("x.DFN", ";Tabrine Template\r\n"), false},
        {"picture", dir.write("x.bmp", "BM"), false},
        {"missing document", dir.path("none.ztv"), true},
        {"damaged document", dir.write("bad.ztv", damaged), true},
        {"missing table file", dir.path("none.tab"), true},
        {"empty table file", dir.write("empty.tab", ""), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTabvane32Doc doc;
        host.messages.clear();
        EXPECT_FALSE(openDocument(doc, c.path));
        EXPECT_EQ(!host.messages.empty(), c.message);
        // For refused extensions this check always passes; for the cases that tell the user, the
        // open must also leave the opening flag back at 0.
        EXPECT_EQ(doc.opening, c.message ? 0 : doc.opening);
    }

    // A global template that is there but is no template stops every open.
    globalTemplate("");
    // Overwrites the file without the header line, so it exists but is not a template.
    writeFile(platform::userFilePath("TABVANE.DFN"), "not a template\r\n");
    CTabvane32Doc doc("*");
    EXPECT_FALSE(openDocument(doc, good));
    EXPECT_EQ(doc.opening, 0);
}

TEST_F(OpenSaveTest, ATableFileOpensThroughTheLoaderAndIsSavedBesideItAsADocument) {
    globalTemplate("");
    CTabvane32Doc doc;
    ASSERT_TRUE(openDocument(doc, "*" + survey()));
    EXPECT_GT(doc.pageCount, 1);
    EXPECT_EQ(doc.fromDocumentFile, 0);
    const int pages = doc.pageCount;

    doc.SetModifiedFlag(true);
    // Saving under the .tab name writes the document beside it with the .ztv extension and clears
    // the modified flag.
    ASSERT_TRUE(saveDocument(doc, dir.path("survey.tab")));
    EXPECT_EQ(doc.GetPathName(), dir.path("survey.ztv"));
    EXPECT_FALSE(doc.IsModified());

    CTabvane32Doc again;
    ASSERT_TRUE(openDocument(again, dir.path("survey.ztv")));
    EXPECT_EQ(again.pageCount, pages);
    // The reopened document must have as many pages and contents entries as the one that was
    // saved.
    EXPECT_EQ(again.contents.argc(), doc.contents.argc());
}

TEST_F(OpenSaveTest, TemplatePicturesGoOnEveryPageOnceAndMissingOnesAreToldOnce) {
    const std::string logo = dir.write("logo.bmp", "BM");
    // Two picture lines: one names an existing file, the other a file that does not exist.
    globalTemplate("I=0,0,1000,500," + logo + "\r\nI=0,0,10,10," + dir.path("gone.bmp") + "\r\n");
    const std::string path = survey();
    CTabvane32Doc doc;
    ASSERT_TRUE(openDocument(doc, path));
    for (ZunaList* page = doc.pageList; page; page = page->next()) {
        EXPECT_EQ(pictures(page, logo), 1);
        const ZunaList* pic = static_cast<ZunaPage*>(page)->pictures();
        ASSERT_TRUE(pic);
        EXPECT_EQ(toBits(pic->flags()) & 0x8000u, 0x8000u);
        // Portrait: x = 16837 / 11905; left = 0 / x + left margin, top = 0 * x + top margin.
        EXPECT_EQ(pic->rect.left, doc.margins[MarginLeft]);
        EXPECT_EQ(pic->rect.top, doc.margins[MarginTop]);
        EXPECT_EQ(pic->rect.right - pic->rect.left, 1000);
    }
    // Although every page gets the logo, the missing picture is reported once for the whole open.
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Can't find file 'gone.bmp', picture not added."});

    // A document file carries its own pictures: the template's are not added.
    CTabvane32Doc saved;
    ASSERT_TRUE(openDocument(saved, savedDocument("plain.ztv", 2)));
    // The second page of a two-page saved document is checked, so the absence is not limited to
    // the first page.
    EXPECT_EQ(pictures(saved.pageList->next(), logo), 0);

    // Opened again, the pages are new and get the picture again, once; in
    // batch mode the missing one is printed instead of shown.
    host.messages.clear();
    // Reopened in batch mode, each page still gets the logo once and the host is told nothing.
    ASSERT_TRUE(openDocument(doc, "*" + path));
    for (ZunaList* page = doc.pageList; page; page = page->next())
        EXPECT_EQ(pictures(page, logo), 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(OpenSaveTest, SavingAsksBeforeReplacingAndAFailedSaveKeepsTheModifiedState) {
    globalTemplate("");
    CTabvane32Doc doc;
    const std::string target = dir.write("d.ztv", "old");
    doc.SetModifiedFlag(true);
    // Answering no to the replace question refuses the save silently and leaves the document
    // modified.
    host.yesNo = platform::IDNO;
    EXPECT_FALSE(saveDocument(doc, target));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(doc.IsModified());

    // A folder that cannot be written: the save fails with a message.
    host.yesNo = platform::IDYES;
    ::chmod(dir.root.c_str(), 0500);
    const bool writable = ::access(dir.root.c_str(), W_OK) == 0;  // root may write anyway
    if (!writable) {
        EXPECT_FALSE(saveDocument(doc, target));
        EXPECT_EQ(host.messages.size(), 1u);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(readBytes(target), "old");
    }
    ::chmod(dir.root.c_str(), 0700);
    // Once the folder is writable again, the save succeeds and the file it replaced is kept under
    // the .zb1 name.
    EXPECT_TRUE(saveDocument(doc, target));
    EXPECT_EQ(readBytes(dir.path("d.zb1")), "old");
}

// A save that hits the system's file-size limit (a full disk alike) says
// what is left there: the old file, or, under a new name, no file at all.
TEST_F(OpenSaveTest, AFailedSaveSaysWhetherAFileWasThere) {
    globalTemplate("");
    // A picture far larger than the limit, so that the save must hit it.
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 3);
    const std::string picture = dir.write("big.bmp", bytes);
    CTabvane32Doc doc;
    ZunaPage* page = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.appendPage(page);
    page->appendItem(ZunaCell::create(*doc.cellPool, {0, 0, 100, 100}, *doc.strings,
                                      picture.c_str(), ZI_PICTURE, nullptr, nullptr));
    dir.write("old.ztv", "old");
    struct Case {
        std::string name;
        std::string ending;
    } const cases[] = {
        {"old.ztv", "The file there is unchanged."},
        {"new.ztv", "No file was made there."},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        bool saved = false;
        {
            // The limit lives only in this block, so it is lifted again before the messages are
            // checked and the files are read.
            FileSizeLimit small(4096);
            saved = saveDocument(doc, dir.path(c.name));
        }

        EXPECT_FALSE(saved) << c.name;
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        const std::string& text = host.messages[0];
        // rfind from position 0 returning 0 checks that the message starts with this text.
        EXPECT_EQ(text.rfind("The document could not be saved as " + dir.path(c.name) + " (", 0),
                  0u)
            << text;
        // The message must end with the sentence saying whether the old file is still there or no
        // file was made.
        EXPECT_EQ(text.substr(text.size() - c.ending.size()), c.ending) << text;
    }
    EXPECT_EQ(readBytes(dir.path("old.ztv")), "old");
    EXPECT_FALSE(exists(dir.path("new.ztv")));
}

TEST_F(OpenSaveTest, ClosingOffersFollowTheirDecisionTable) {
    const std::string globalPath = platform::userFilePath("TABVANE.DFN");
    const std::string logoLine = "I=1,2,3,4,/pictures/logo.png";
    const struct {
        const char* name;
        int isGlobal;
        int propertiesChanged;
        int stylesChanged;
        int answer;          // to the yes/no question
        int questions;       // questions asked (the final save question not counted)
        bool globalWritten;  // TABVANE.DFN rewritten
        bool freshStyles;    // ... with the global styles, not the document's
    } cases[] = {
        {"global, nothing changed", 1, 0, 0, platform::IDYES, 0, false, false},
        {"global, saved without asking", 1, -1, 1, platform::IDNO, 0, true, false},
        {"global, properties only", 1, 1, 0, platform::IDNO, 0, true, false},
        {"global, styles too, yes", 1, 1, 1, platform::IDYES, 1, true, false},
        {"global, styles too, no", 1, 1, 1, platform::IDNO, 1, true, true},
        {"own template, no", 0, 1, 0, platform::IDNO, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The global template is rewritten for each case, so the snapshot taken next is the file
        // before this case's close.
        globalTemplate("S1=Title,J1\r\n" + logoLine + "\r\n");
        const std::string before = readBytes(globalPath);
        CTabvane32Doc doc;
        ASSERT_TRUE(openDocument(doc, savedDocument("c.ztv", 1)));  // its own picture list: none
        // The document's Title style is changed from the template's J1 to J2, and K22 to 4321.
        // Afterwards the rewritten global file shows which styles were written: J2 means the
        // document's, J1 the global ones.
        doc.symbolTable->findStyle("Title")->format->justification = 2;
        doc.sideTextWidth = 4321;
        // The flags are forced after opening, so each case's row alone decides which questions are
        // asked on close.
        doc.templateIsGlobal = c.isGlobal;
        doc.propertiesChanged = c.propertiesChanged;
        doc.stylesChanged = c.stylesChanged;
        host.questions.clear();
        host.yesNo = c.answer;
        EXPECT_TRUE(saveModified(doc));
        EXPECT_EQ(static_cast<int>(host.questions.size()), c.questions);
        const std::string after = readBytes(globalPath);
        // E.g. "global, saved without asking" (properties -1, styles 1) asks nothing yet rewrites
        // the file with the document's J2.
        EXPECT_EQ(after != before, c.globalWritten);
        if (c.globalWritten) {
            EXPECT_NE(after.find("\r\nK22=4321\r\n"), std::string::npos);
            EXPECT_NE(after.find("=Title,J" + std::string(c.freshStyles ? "1" : "2")),
                      std::string::npos);
            // Whatever styles are written, the global template's picture line must come through
            // unchanged.
            EXPECT_NE(after.find("\r\n" + logoLine + "\r\n"), std::string::npos)
                << "the global template lost its pictures";
        }
    }
}

TEST_F(OpenSaveTest, PropertiesOfADocumentWithItsOwnTemplateGoWhereTheUserSays) {
    globalTemplate("");
    CTabvane32Doc doc;
    doc.templatePath = dir.path("own.dfn");
    doc.templateIsGlobal = 0;
    doc.propertiesChanged = 1;
    doc.sideTextWidth = 999;
    host.yesNo = platform::IDYES;
    // The user chooses "chosen" and the template is written as chosen.DFN, so the extension is
    // added.
    host.chosenPath = dir.path("chosen");
    doc.SetModifiedFlag(true);
    // Cancelling the final save-changes question makes the close fail, but the properties have
    // already been written by then.
    host.yesNoCancel = platform::IDCANCEL;
    EXPECT_FALSE(saveModified(doc)) << "cancelling the save question keeps the document open";
    ASSERT_EQ(host.saveRequests.size(), 1u);
    EXPECT_EQ(host.saveRequests[0].title, "Save Template As");
    EXPECT_EQ(host.saveRequests[0].initialName, "own.dfn");
    EXPECT_EQ(host.saveRequests[0].initialFolder, dir.root);
    EXPECT_NE(readBytes(dir.path("chosen.DFN")).find("\r\nK22=999\r\n"), std::string::npos);
    EXPECT_EQ(doc.propertiesChanged, 0);
    // Two questions: first whether to save the properties, then whether to save the document's
    // changes.
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[1].rfind("Save changes to ", 0), 0u);
}

TEST_F(OpenSaveTest, ATemplatePictureOnALandscapeDocumentStandsAtTheOffsetsAsWritten) {
    // The template's frame is the landscape page: offsets from the top and
    // right margins, whatever shape the page the template came from.
    const std::string logo = dir.write("logo.bmp", "BM");
    // K27=1 is expected to open the file in landscape, which the next assertion checks.
    globalTemplate("K27=1\r\nI=100,200,1100,700," + logo + "\r\n");
    CTabvane32Doc doc;
    ASSERT_TRUE(openDocument(doc, survey()));
    ASSERT_LT(doc.pageHeight, doc.pageWidth) << "the table file did not open in landscape";
    const ZunaList* pic = static_cast<ZunaPage*>(doc.pageList)->pictures();
    ASSERT_TRUE(pic);
    // I=100,200,1100,700 gives left = top margin + 100, top = right margin + 200, right = top
    // margin + 1100 and bottom = right margin + 700.
    EXPECT_EQ(pic->rect, (ZunaRect{doc.margins[MarginTop] + 100, doc.margins[MarginRight] + 200,
                                   doc.margins[MarginTop] + 1100, doc.margins[MarginRight] + 700}));
}

TEST_F(OpenSaveTest, ADocumentBesideTheGlobalTemplateTakesItAgainAsItsOwn) {
    globalTemplate("K22=10\r\n");
    // The table file is copied into the user folder, so the global TABVANE.DFN is also the
    // template beside it.
    const std::string path =
        writeFile(platform::userFilePath("survey.tab"),
                  readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab"));
    CTabvane32Doc doc;
    EXPECT_EQ(doc.templateIsGlobal, 1);
    ASSERT_TRUE(openDocument(doc, path));
    // The width of 10 comes from that file, but it is now taken as the document's own template.
    EXPECT_EQ(doc.sideTextWidth, 10);
    EXPECT_EQ(doc.templateIsGlobal, 0) << "so closing asks the document-properties question";
    EXPECT_EQ(doc.templatePath, platform::userFilePath("TABVANE.DFN"));
}

TEST_F(OpenSaveTest, ASavedDocumentIsNotTakenForOneChangedOnDisk) {
    globalTemplate("");
    CTabvane32Doc doc;
    const std::string path = savedDocument("t.ztv", 1);
    // Opened as a file of an hour ago, so that the save's new time shows.
    const struct utimbuf past { std::time(nullptr) - 3600, std::time(nullptr) - 3600 };
    // The file's access and modification times are set an hour back before it is opened.
    ASSERT_EQ(::utime(path.c_str(), &past), 0);
    ASSERT_TRUE(openDocument(doc, path));
    doc.SetPathName(path);  // as the program names a document it opened
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(saveDocument(doc, doc.GetPathName()));
    host.questions.clear();
    // After a save, the time recorded must be the new file's, so the check sees no outside change
    // and asks nothing.
    doc.checkFileChanged(true);
    EXPECT_TRUE(host.questions.empty()) << "the time recorded is that of the file just written";
}
