// Small things the dialogs, menus and panes of the running program get
// right: Goto Page's offered entry, the recent files' shortened names, the
// Export dialog's join settings on a refused OK, the picture forwarder's
// active pane and the contents pane's rules between rows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/ExportCommands.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "export/ExcelExportOptions.h"
#include "tests/app/FrameFixture.h"
#include "tests/common/Artefacts_qt.h"
#include "views/contents/ContentsView.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/ExportDialog.h"
#include "views/document/EditingTableView.h"
#include "windoc/RecentFileList.h"

namespace {

class DialogDetails : public Frame {
protected:
    void TearDown() override {
        setModalRunner(nullptr);
        excelExportOptions = keptOptions;
        Frame::TearDown();
    }
    EditingTableView& view() {
        return *static_cast<EditingTableView*>(main().activeChild()->view());
    }
    ExcelExportOptions keptOptions = excelExportOptions;
};

// Goto Page as the view asks it, shown rather than run: the user types 2
// and presses Enter.
struct TypedGoto : GotoPageDialog {
    QWidget* parent = nullptr;
    QString boxText;
    bool askPageNumber(int, bool, int& number) override {
        CGotoPage dialog(parent);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* typed = QApplication::focusWidget();
        EXPECT_EQ(typed, dialog.findChild<QComboBox*>());
        QTest::keyClicks(typed, "2");
        boxText = dialog.findChild<QComboBox*>()->currentText();
        QTest::keyClick(typed, Qt::Key_Return);
        number = dialog.page();
        return dialog.result() == QDialog::Accepted;
    }
};

TEST_F(DialogDetails, GotoPageOffersTheLastPageSelectedSoTypingReplacesIt) {
    std::ofstream(folder.file("Tabvane5.INI")) << "[GotoHist]\r\nGotoHist0=1500\r\n";
    start({copySample("demo.tab", "a.tab")});
    EditingTableView& table = view();
    TypedGoto typed;
    typed.parent = &table;
    table.hooks.gotoPage = &typed;
    app->runCommand(cmd::GotoPage);
    settle();
    EXPECT_EQ(typed.boxText, QStringLiteral("2"));
    EXPECT_EQ(table.currentIndex(), 1);
}

TEST_F(DialogDetails, TheFileMenuShortensLongRecentNamesToSixtyCharacters) {
    const std::string longName =
        "/data/market research/clients/acme corporation/2026 tracking/wave 3/survey results.ztv";
    const std::string shortName = "/data/wave 3/survey.ztv";
    const std::string ampersandName = "/data/R&D/survey.ztv";
    std::ofstream(folder.file("Tabvane5.INI"))
        << "[Recent File List]\r\nFile1=" << longName << "\r\nFile2=" << shortName
        << "\r\nFile3=" << ampersandName << "\r\n";
    start();
    QMenuBar* bar = main().menuBar();
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    settle();
    QStringList shown;
    for (QAction* a : file->actions())
        if (a->data().toInt() >= cmd::FileMruFirst && a->data().toInt() <= cmd::FileMruLast)
            shown << a->text();
    file->hide();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("&1 /.../2026 tracking/wave 3/survey results.ztv"));
    EXPECT_EQ(shown[1], QString::fromStdString("&2 " + shortName));
    // Doubled, so the menu shows the '&' and does not make D the entry's key.
    EXPECT_EQ(shown[2], QStringLiteral("&3 /data/R&&D/survey.ztv"));
}

TEST(RecentFileNames, AreCutAtFoldersAndNeverInsideAName) {
    const std::string name(70, 'n');
    const struct {
        std::string path;
        std::size_t length;
        std::string shown;
    } rows[] = {
        {"/a/b/c.ztv", 60, "/a/b/c.ztv"},
        {"/one/two/three/four.ztv", 20, "/.../three/four.ztv"},
        {"/one/two/three/four.ztv", 14, "/.../four.ztv"},
        {"/one/two/three/four.ztv", 10, "four.ztv"},
        {"../one/two/three/four.ztv", 20, ".../three/four.ztv"},
        {"/x/" + name, 60, name},
        // é is two bytes and one character.
        {"/\xC3\xA9\xC3\xA9/b/c.ztv", 11, "/\xC3\xA9\xC3\xA9/b/c.ztv"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RecentFileList::displayName(r.path, r.length), r.shown) << r.path;
}

// The join settings are set at OK's third step: a page range that names no
// page is refused after it, duplicate title styles before it.
TEST_F(DialogDetails, ARefusedExportStillSetsTheJoinSettingsOnceTheStylesPass) {
    start({copySample("demo.tab", "a.tab")});
    const struct {
        const char* why;
        bool useStyles;
        const char* pages;
        int joinSettings;
    } rows[] = {{"refused for its page range", false, "9", 1},
                {"refused for its styles", true, "1", 0}};
    for (const auto& r : rows) {
        excelExportOptions.JoinLeft = excelExportOptions.JoinLiterally =
            excelExportOptions.TotalsOnly = 0;
        setModalRunner([&](QDialog& dialog) {
            auto& d = static_cast<ExportDialog&>(dialog);
            d.show();
            for (ExportDialog::Box b :
                 {ExportDialog::JoinLeft, ExportDialog::JoinLiterally, ExportDialog::TotalsOnly})
                d.box(b)->setChecked(true);
            d.box(ExportDialog::UseStyles)->setChecked(r.useStyles);  // two empty styles match
            d.rangeButton(2)->click();
            d.pageListEdit()->setText(QString::fromLatin1(r.pages));
            QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << r.why;
            d.reject();
            return d.result();
        });
        prompter.asked.clear();
        prompter.answers = {platform::IDOK};
        app->runCommand(cmd::Export);
        ASSERT_EQ(prompter.asked.size(), 1u) << r.why;
        EXPECT_EQ(excelExportOptions.JoinLeft, r.joinSettings) << r.why;
        EXPECT_EQ(excelExportOptions.JoinLiterally, r.joinSettings) << r.why;
        EXPECT_EQ(excelExportOptions.TotalsOnly, r.joinSettings) << r.why;
    }
}

TEST_F(DialogDetails, APictureBroughtInMakesTheTablePaneActive) {
    start({copySample("demo.tab", "a.tab")});
    ChildFrame* child = main().activeChild();
    child->showMaximized();
    settle();
    ContentsView* contents = child->contentsPane();
    ASSERT_NE(contents, nullptr);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    settle();
    ASSERT_TRUE(child->contentsActive());
    const std::string picture = folder.file("red.png");
    std::filesystem::copy_file(
        std::string(TABVANE_SOURCE_DIR) + "/tests/fuzz/corpus/picture/red.png", picture);
    prompter.answers.push_back(platform::IDNO);  // this page only
    app->queueFile(picture);
    settle();
    EXPECT_FALSE(child->contentsActive());
    int pictures = 0;
    for (ZunaList* e = view().shownPage()->items(); e; e = e->next())
        pictures += e->type == ZI_PICTURE;
    EXPECT_EQ(pictures, 1);
}

// Rows of the image where more than a quarter of the pixels have the colour.
int linesOf(const QImage& image, QColor colour) {
    int lines = 0;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        lines += n > image.width() / 4;
    }
    return lines;
}

TEST_F(DialogDetails, TheContentsRowRulesAreTheRowBackgroundMadeDarker) {
    start({copySample("demo.tab", "a.tab")});
    ChildFrame* child = main().activeChild();
    child->showMaximized();
    child->document().doc->contentsRowLines = 1;
    view().gotoPage(1);  // the second row is the highlighted one
    settle();
    ContentsView* contents = child->contentsPane();
    const QImage shot = contents->viewport()->grab().toImage();
    shot.save(artefactPath("contents-row-rules.png"));
    // White less 47 in each part over a plain row; the highlight's colour
    // (178, 230, 244) less 47 over the highlighted one.
    EXPECT_GE(linesOf(shot, QColor(208, 208, 208)), 1);
    EXPECT_EQ(linesOf(shot, QColor(131, 183, 197)), 1);
    EXPECT_EQ(linesOf(shot, QColor(180, 180, 180)), 0);
}

}  // namespace
