// The table view's document and element commands in the running program,
// offscreen, with the scripted prompter and scripted element dialogs: a
// sample gets a picture, an annotation and an attachment, is saved as a
// .ztv and opened again with everything in it; the attachment opens through
// the desktop as a file URL. Files whose names have letters of their own are
// named right in the question, the status bar and after opening again.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QImage>
#include <QUrl>

#include <deque>
#include <filesystem>
#include <fstream>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/TabvaneApp.h"
#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "platform/Profile.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/StartupTest.h"
#include "tests/app/TestApp.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"
#include "windoc/QtText_qt.h"

namespace {

using testsupport::readFile;

// Answers the annotation and comment dialogs from queues; an empty queue
// cancels.
struct ScriptedDialogs : ElementDialogs {
    std::deque<AnnotationChoice> annotations;
    std::deque<std::string> comments;
    std::vector<AnnotationChoice> shown;  // what each annotation dialog opened with
    bool askAnnotation(AnnotationChoice& choice) override {
        shown.push_back(choice);
        if (annotations.empty()) return false;
        choice = annotations.front();
        annotations.pop_front();
        return true;
    }
    bool askComment(std::string& text) override {
        if (comments.empty()) return false;
        text = comments.front();
        comments.pop_front();
        return true;
    }
};

template <typename Pred>
ZunaList* findItem(ZunaPage* page, Pred pred) {
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        if (pred(e)) return e;
    return nullptr;
}
ZunaList* itemOfType(ZunaPage* page, int type) {
    return findItem(page, [type](ZunaList* e) { return e->type == type; });
}

// The widget as drawn, kept as an artefact.
QImage shotOf(QWidget& widget, const char* artefact) {
    const QImage shot = widget.grab().toImage();
    EXPECT_TRUE(shot.save(artefactPath(artefact)));
    return shot;
}

// The pixels of the widget that are clearly red.
int redPixels(QWidget& widget, const char* artefact) {
    const QImage shot = shotOf(widget, artefact);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    return red;
}

class DocumentCommandsApp : public AppTest {
protected:
    ScriptedDialogs dialogs;
    // Starts the program on a copy of the demo sample; its window's view.
    TableView* startOnSample() {
        const std::string tab = folder.write(
            "demo.tab", readFile(std::string(TABVANE_SOURCE_DIR) + "/samples/demo.tab"));
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        const char* argv[] = {"Tabvane5", tab.c_str()};
        app->start(2, argv);
        settle();
        prompter.asked.clear();  // the notices about the global template
        prompter.unexpected = 0;
        return lastView();
    }
    // The table view of the document opened last.
    TableView* lastView() {
        if (app->documents().empty() || app->documents().back()->frames.empty()) return nullptr;
        ChildFrame* frame = app->documents().back()->frames.front();
        if (!frame->tableView()) return nullptr;
        if (auto* h = frame->tableView()->findChild<DocumentCommandHandlers*>())
            h->setDialogs(&dialogs);
        return frame->tableView();
    }
    CommandState stateOf(int id) { return routeUpdate(app->activeRoute(), id, CommandState{}); }
};

}  // namespace

TEST_F(DocumentCommandsApp, PictureAnnotationAndAttachmentSurviveSaveAsAndOpenAgain) {
    TableView* view = startOnSample();
    ASSERT_NE(view, nullptr);
    CTabvane32Doc& doc = view->document();
    ASSERT_GE(doc.pageCount, 2);
    view->gotoPage(1);
    const int pageIndex = view->currentIndex();

    // Insert Picture: any-case filters, names without a dot under All Files,
    // placed at the content corner at 15 twips a pixel on this page only.
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string png = folder.file("logo.png");
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    prompter.files = {png};
    prompter.answers = {platform::IDNO};
    app->runCommand(cmd::InsertPicture);
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].title, "Open Picture");
    EXPECT_EQ(prompter.openRequests[0].filters.back().pattern, "*");
    // Every picture type it reads is offered first.
    EXPECT_EQ(chooserFilterText(prompter.openRequests[0].filters[0]),
              "All Pictures (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff *.ico *.wmf *.emf)");
    ASSERT_EQ(prompter.asked.back().text,
              "Do you want the image 'logo.png' to be placed on all pages?");
    ZunaList* picture = itemOfType(view->shownPage(), ZI_PICTURE);
    ASSERT_NE(picture, nullptr);
    const platform::Rect pictureRect = picture->rect;
    EXPECT_EQ(pictureRect.left, doc.printArea.left);
    EXPECT_EQ(pictureRect.width(), 1440);
    EXPECT_EQ(pictureRect.bottom - pictureRect.top, 720);

    // Insert Annotation with the profile's line choice; the entry is marked.
    platform::profile().writeInt("Settings", "LineStyle", 1);
    dialogs.annotations = {{"Look here", 2, 1}};
    app->runCommand(cmd::InsertAnnotation);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].lineStyle, 1);
    ZunaList* box = itemOfType(view->shownPage(), ZI_ANNOTATION);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->textOrEmpty(), "Look here");

    // Delete names what is selected.
    view->selectElement(box, HitState::WholeElement);
    EXPECT_EQ(stateOf(cmd::DeletePicture).text, "&Delete Annotation\tDelete");
    view->selectElement(picture, HitState::WholeElement);
    EXPECT_EQ(stateOf(cmd::DeletePicture).text, "&Delete Picture\tDelete");
    view->clearSelection(false);

    // An attachment, straight through the document.
    const std::string notes = folder.write("notes.txt", "minutes of the meeting\n");
    ASSERT_EQ(addAttachment(doc, notes.c_str(), "the notes"), 0);
    settle();

    // Save As proposes the document's name with "ztv" and writes the name
    // with the extension forced.
    prompter.files = {folder.file("saved.doc")};
    app->runCommand(cmd::FileSaveAs);
    ASSERT_FALSE(prompter.saveRequests.empty());
    EXPECT_EQ(prompter.saveRequests.back().initialName, "demo.ztv");
    EXPECT_EQ(prompter.saveRequests.back().initialFolder, folder.path());
    const std::string saved = folder.file("saved.ztv");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(prompter.unexpected, 0);

    EXPECT_EQ(doc.GetPathName(), saved);
    EXPECT_FALSE(doc.IsModified());

    // Closed and opened again: everything is there.
    ASSERT_TRUE(app->closeDocument(*app->documents().back()));
    settle();
    ASSERT_TRUE(app->documents().empty());
    std::filesystem::remove(notes);  // the document carries its own copy
    ASSERT_TRUE(app->OpenDocumentFile(saved));
    settle();
    TableView* again = lastView();
    ASSERT_NE(again, nullptr);
    CTabvane32Doc& reread = again->document();
    ASSERT_TRUE(reread.hasAttachments);
    ZunaPage* page = reread.pageAt(pageIndex + 1);  // the Attachments page came first
    ZunaList* picture2 = itemOfType(page, ZI_PICTURE);
    ASSERT_NE(picture2, nullptr);
    EXPECT_EQ(picture2->rect, pictureRect);
    ZunaList* box2 = itemOfType(page, ZI_ANNOTATION);
    ASSERT_NE(box2, nullptr);
    EXPECT_STREQ(box2->textOrEmpty(), "Look here");
    ASSERT_NE(box2->link(), nullptr);
    EXPECT_EQ(static_cast<ZunaCell*>(box2->link())->indentWord, 1 * 4 + 2);
    bool annotatedEntry = false;
    for (int i = 0; i < reread.contents.argc(); ++i)
        if (reread.contents.object(i)->annotated == 1) annotatedEntry = true;
    EXPECT_TRUE(annotatedEntry);

    // The page as the reader sees it again: the red picture is drawn.
    for (int i = 0; i < reread.pageListSize() && again->shownPage() != page; ++i)
        again->gotoPage(i);
    ASSERT_EQ(again->shownPage(), page);
    settle();
    EXPECT_GT(redPixels(*again, "picture-annotation-reopened.png"), 0);

    // The attachment opens through the desktop, as a file URL of its copy.
    ZunaList* file = findItem(reread.pageList, [](ZunaList* e) {
        return e->type == ZI_ATTACHMENT_FILE && *e->textOrEmpty();
    });
    ASSERT_NE(file, nullptr);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    again->gotoPage(0);
    again->selectElement(file, HitState::WholeElement);
    EXPECT_EQ(stateOf(cmd::DeletePicture).text, "&Delete Attachment\tDelete");
    again->leftDoubleClick(QPoint(), {});
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls[0].isLocalFile());
    EXPECT_EQ(catcher.urls[0].fileName().toLower(), QStringLiteral("notes.txt"));
    EXPECT_EQ(readFile(catcher.urls[0].toLocalFile().toStdString()), "minutes of the meeting\n");
}

TEST_F(DocumentCommandsApp, CommandsAskBeforeTheyLoseOrOverwriteAndRefuseBadFiles) {
    TableView* view = startOnSample();
    ASSERT_NE(view, nullptr);
    CTabvane32Doc& doc = view->document();
    ZunaPage* const pages = doc.pageList;

    // A modified document: No to the orientation question keeps it as it is.
    doc.SetModifiedFlag(true);
    prompter.answers = {platform::IDNO};
    app->runCommand(cmd::Landscape);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(
        prompter.asked[0].text,
        "Changing the orientation of your document WILL LOSE ALL YOUR CHANGES. Proceed anyway?");
    EXPECT_EQ(doc.pageList, pages);
    EXPECT_TRUE(doc.IsModified());
    // Yes reads it again in the new orientation.
    prompter.answers = {platform::IDYES};
    app->runCommand(cmd::Landscape);
    EXPECT_NE(doc.pageList, nullptr);
    EXPECT_NE(doc.pageList, pages);
    EXPECT_EQ(doc.orientation, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_LT(view->currentIndex(), view->pageListSize());
    EXPECT_TRUE(stateOf(cmd::Landscape).checked);

    // Save Template: the extension is forced, and the forced name is what
    // the overwrite question names.
    prompter.asked.clear();
    prompter.files = {folder.file("house"), folder.file("house")};
    prompter.answers = {platform::IDNO};
    app->runCommand(cmd::SaveTemplate);
    ASSERT_TRUE(std::filesystem::exists(folder.file("house.DFN")));
    EXPECT_EQ(prompter.saveRequests.back().initialName, "TABVANE.DFN");
    app->runCommand(cmd::SaveTemplate);
    ASSERT_EQ(prompter.asked.back().kind, "yesno");
    EXPECT_EQ(prompter.asked.back().text,
              folder.file("house.DFN") + " already exists.\nDo you want to replace it?");

    // Apply Template, after the properties changed with the orientation,
    // asks first; it refuses what is not a template, and Insert Picture what
    // is not a picture.
    prompter.files = {folder.write("notes.DFN", "just text\r\n")};
    prompter.answers = {platform::IDYES, platform::IDOK};
    app->runCommand(cmd::ApplyTemplate);
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests.back().title, "Apply Template");
    EXPECT_EQ(prompter.asked.back().text, "The file is not a template file, or is corrupted.");
    prompter.files = {folder.write("broken.png", "not a picture")};
    prompter.answers = {platform::IDOK};
    app->runCommand(cmd::InsertPicture);
    EXPECT_EQ(prompter.asked.back().text,
              "The file 'broken.png' is not in a supported image format.");
    EXPECT_EQ(itemOfType(view->shownPage(), ZI_PICTURE), nullptr);
    EXPECT_EQ(prompter.unexpected, 0);
}

TEST_F(DocumentCommandsApp, ADoubleClickEditsAnAnnotationAndAnAttachmentComment) {
    TableView* view = startOnSample();
    ASSERT_NE(view, nullptr);
    CTabvane32Doc& doc = view->document();
    dialogs.annotations = {{"first", 0, 2}};
    app->runCommand(cmd::InsertAnnotation);
    ZunaList* box = itemOfType(view->shownPage(), ZI_ANNOTATION);
    ASSERT_NE(box, nullptr);
    box->setText("one\rtwo", *doc.strings);
    doc.SetModifiedFlag(false);

    // Opened with line breaks whole; an unchanged answer changes nothing.
    view->selectElement(box, HitState::WholeElement);
    dialogs.annotations = {{"one\r\ntwo", 0, 2}};
    view->leftDoubleClick(QPoint(), {});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "one\r\ntwo");
    EXPECT_FALSE(doc.IsModified());
    // A new line style goes to the line and the profile.
    dialogs.annotations = {{"one\r\ntwo", 1, 0}};
    view->leftDoubleClick(QPoint(), {});
    EXPECT_EQ(static_cast<ZunaCell*>(box->link())->indentWord, 0 * 4 + 1);
    EXPECT_EQ(platform::profile().getInt("Settings", "LineStyle", -1), 0);
    EXPECT_TRUE(doc.IsModified());

    addAttachment(doc, folder.write("a.txt", "a").c_str(), "old");
    ZunaList* comment = itemOfType(doc.pageList, ZI_ATTACHMENT_COMMENT);
    ASSERT_NE(comment, nullptr);
    view->gotoPage(0);
    view->selectElement(comment, HitState::WholeElement);
    const std::string longComment(5000, 'c');
    dialogs.comments = {longComment};
    view->leftDoubleClick(QPoint(), {});
    EXPECT_EQ(std::string(comment->textOrEmpty()), longComment);
}

TEST_F(DocumentCommandsApp, NamesInTheirOwnLettersShowRightAndSurviveSaveAndOpenAgain) {
    struct Case {
        const char* picture;  // the file system's names, UTF-8
        const char* attached;
        const char* shownPicture;  // what the user reads
        const char* shownAttached;
        const char* savedPicture;  // what the user reads after saving
        const char* savedAttached;
        const char* extracted;  // the attachment's copy, by the file system's name
    };
    const Case cases[] = {
        {"caf\u00E9.png", "caf\u00E9.txt", "caf\u00E9.png", "caf\u00E9.txt", "CAF\u00E9.PNG",
         "CAF\u00E9.TXT", "CAF\u00E9.TXT"},
        {"\u03BB.png", "\u03BB.txt", "?.png", "?.txt", "?.PNG", "?.TXT", "\u03BB.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        TableView* view = startOnSample();
        ASSERT_NE(view, nullptr);
        MainFrame& main = *app->mainFrame();
        // The message pane ends with the selected element's path.
        const auto statusEndsWith = [&](const char* name) {
            settle();
            const QString pane0 = main.statusPane(0)->text();
            EXPECT_TRUE(pane0.endsWith(QStringLiteral("/") + QString::fromUtf8(name)))
                << pane0.toStdString();
        };

        // Add Attachment: the Attachments page shows, its row selected names
        // the file in the status bar.
        const std::string attached = folder.write(c.attached, "minutes\n");
        {
            AttachmentAnswered answer(attached);
            app->runCommand(cmd::AddAttachment);
        }
        settle();
        CTabvane32Doc& doc = view->document();
        ASSERT_TRUE(doc.hasAttachments);
        ZunaList* file = findItem(doc.pageList, [](ZunaList* e) {
            return e->type == ZI_ATTACHMENT_FILE && *e->textOrEmpty();
        });
        ASSERT_NE(file, nullptr);
        view->selectElement(file, HitState::WholeElement);
        statusEndsWith(c.shownAttached);
        shotOf(*view, "names-attachments.png");
        view->clearSelection(false);

        // Insert Picture: the question names the file on disk in its own
        // letters, the status bar the element's text; it is drawn.
        view->gotoPage(1);
        QImage image(96, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string png = folder.file(c.picture);
        ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
        prompter.files = {png};
        prompter.answers = {platform::IDNO};
        app->runCommand(cmd::InsertPicture);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(utf8ToQt(prompter.asked.back().said),
                  QStringLiteral("Do you want the image '%1' to be placed on all pages?")
                      .arg(QString::fromUtf8(c.picture)));
        ZunaList* picture = itemOfType(view->shownPage(), ZI_PICTURE);
        ASSERT_NE(picture, nullptr);
        view->selectElement(picture, HitState::WholeElement);
        statusEndsWith(c.shownPicture);
        view->clearSelection(false);
        settle();
        EXPECT_GT(redPixels(*view, "names-picture.png"), 0);

        // Saved, closed, the files gone from their folder, opened again.
        prompter.files = {folder.file("names.ztv")};
        app->runCommand(cmd::FileSaveAs);
        const std::string saved = folder.file("names.ztv");
        ASSERT_TRUE(std::filesystem::exists(saved));
        EXPECT_EQ(prompter.unexpected, 0);
        ASSERT_TRUE(app->closeDocument(*app->documents().back()));
        settle();
        std::filesystem::remove(png);
        std::filesystem::remove(attached);
        ASSERT_TRUE(app->OpenDocumentFile(saved));
        settle();
        TableView* again = lastView();
        ASSERT_NE(again, nullptr);
        again->gotoPage(1);
        settle();
        ZunaList* picture2 = itemOfType(again->shownPage(), ZI_PICTURE);
        ASSERT_NE(picture2, nullptr);
        again->selectElement(picture2, HitState::WholeElement);
        statusEndsWith(c.savedPicture);
        again->clearSelection(false);
        settle();
        EXPECT_GT(redPixels(*again, "names-picture-reopened.png"), 0);

        again->gotoPage(0);
        ZunaList* file2 = findItem(again->document().pageList, [](ZunaList* e) {
            return e->type == ZI_ATTACHMENT_FILE && *e->textOrEmpty();
        });
        ASSERT_NE(file2, nullptr);
        again->selectElement(file2, HitState::WholeElement);
        statusEndsWith(c.savedAttached);
        // It opens as its extracted copy, under its own name.
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        again->leftDoubleClick(QPoint(), {});
        QDesktopServices::unsetUrlHandler("file");
        ASSERT_EQ(catcher.urls.size(), 1);
        EXPECT_EQ(catcher.urls[0].fileName(), QString::fromUtf8(c.extracted));
        EXPECT_EQ(readFile(catcher.urls[0].toLocalFile().toStdString()), "minutes\n");
        app.reset();
        std::filesystem::remove(saved);
    }
}
