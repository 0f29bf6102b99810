// Every save puts the file it wrote at the top of the File menu's recent
// files: a user who picks the first entry after saving gets the document
// with the work in it, not the table it was made from.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <functional>

#include "tests/app/FrameFixture.h"
#include "windoc/CommandRegistry.h"

namespace {

class RecentSaves : public Frame {
protected:
    // The recent files as the File menu lists them when the user opens it.
    std::vector<QString> recentInMenu() {
        QMenuBar* bar = main().menuBar();
        QMenu* file = bar->actions().front()->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(file->menuAction()).center());
        settle();
        std::vector<QString> out;
        for (QAction* a : file->actions()) {
            const int id = a->data().toInt();
            if (id >= cmd::FileMruFirst && id <= cmd::FileMruLast) out.push_back(a->text());
        }
        file->hide();
        settle();
        return out;
    }
};

TEST_F(RecentSaves, EverySaveTopsTheRecentFiles) {
    struct Case {
        const char* way;
        const char* first;  // the document saved, opened first
        std::function<void()> save;
        const char* saved;  // what the menu's first entry names after it
    };
    const Case cases[] = {
        {"Save As", "a.tab",
         [this] {
             prompter.files = {folder.file("a-saved")};
             app->runCommand(cmd::FileSaveAs);
         },
         "a-saved.ztv"},
        {"the first Save of a TAB document", "a.tab", [this] { app->runCommand(cmd::FileSave); },
         "a.ztv"},
        {"Save of a document file", "a.ztv",
         [this] {
             frameOf("a.ztv")->document().doc->SetModifiedFlag(true);
             // Yes to keeping the file as it was under the backup name.
             prompter.answers = {platform::IDYES};
             app->runCommand(cmd::FileSave);
         },
         "a.ztv"},
        {"Yes to saving at close", "a.tab",
         [this] {
             frameOf("a.tab")->document().doc->SetModifiedFlag(true);
             prompter.answers = {platform::IDYES};
             ASSERT_TRUE(app->closeDocument(frameOf("a.tab")->document()));
         },
         "a.ztv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const std::string first = std::string(c.first).ends_with(".ztv")
                                      ? makeZtv(c.first)
                                      : copySample("demo.tab", c.first);
        const std::string other = copySample("brands.tab", "b.tab");
        start({first, other});
        prompter.unexpected = 0;  // the build tree's missing global template, told
        ASSERT_EQ(app->documents().size(), 2u);
        EXPECT_EQ(recentInMenu().front(), QStringLiteral("&1 b.tab"));
        activate(frameOf(c.first));
        prompter.asked.clear();

        c.save();
        settle();
        const std::vector<QString> recent = recentInMenu();
        ASSERT_GE(recent.size(), 2u);
        EXPECT_EQ(recent[0], QStringLiteral("&1 ") + QString::fromUtf8(c.saved));
        EXPECT_EQ(app->recentFiles().files().front(), folder.file(c.saved));
        EXPECT_EQ(prompter.unexpected, 0);
        app.reset();
        for (const char* leaf : {c.first, c.saved, "b.tab"})
            std::filesystem::remove(folder.file(leaf));
        std::filesystem::remove(folder.file("Tabvane5.INI"));
    }
}

}  // namespace
