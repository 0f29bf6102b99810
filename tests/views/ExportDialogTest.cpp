// The export dialog and the Add Attachment dialog driven through their
// widgets offscreen: what they write to the profile and when, the messages
// that keep them open, and what they hand back.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/CTabvane32Doc.h"
#include "export/ExcelExportOptions.h"
#include "platform/Profile.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/dialogs/ExportDialog.h"

namespace {

using testsupport::readSample;

// A three-page document in a folder of its own, a profile there too, and a
// scripted prompter.
struct ExportDialogTest : ::testing::Test {
    // Each test gets its own folder, holding the profile file and a copy of the sample document.
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<CTabvane32Doc> doc;
    std::string tabPath;

    void SetUp() override {
        // The profile lives in the test folder, so keys the dialog writes can be read back and
        // don't outlive the test.
        platform::setProfile(std::make_unique<platform::Profile>(folder.file("Tabvane5.INI")));
        // excelExportOptions is global and the dialog writes to it on OK, so it is reset before
        // and after each test.
        excelExportOptions = ExcelExportOptions{};
        setPrompter(&prompter);
        tabPath = folder.write("survey.tab", readSample("demo.tab"));
        doc = std::make_unique<CTabvane32Doc>();
        ASSERT_TRUE(doc->OnOpenDocument(tabPath));
        doc->SetPathName(tabPath);
        doc->opening = 0;
        ASSERT_EQ(doc->pageCount, 3);
        prompter.asked.clear();  // what opening said is not the dialog's
    }
    void TearDown() override {
        // The document goes before the prompter and profile it may use are removed.
        doc.reset();
        setPrompter(nullptr);
        platform::setProfile(nullptr);
        excelExportOptions = ExcelExportOptions{};
    }

    platform::Profile& profile() { return platform::profile(); }
    // Only entries of kind "message" count; other questions, such as a folder browse, are left
    // out.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& a : prompter.asked)
            if (a.kind == "message") out.push_back(a.text);
        return out;
    }
    // A page list is read only under range button 2, which enables the list edit.
    static void listPages(ExportDialog& d, const char* text) {
        d.rangeButton(2)->click();
        d.pageListEdit()->setText(QString::fromLatin1(text));
    }
};

// Whether a control would show with its dialog.
bool shown(QWidget* w) {
    // isHidden reflects only an explicit hide, so it tells a control the format hid apart from one
    // that is merely not visible yet.
    return !w->isHidden();
}

TEST_F(ExportDialogTest, TheProfileIsWrittenOnAnAcceptedOkOnlyAndTheWordBoxAtOnce) {
    {
        ExportDialog d(*doc, 1);
        d.show();
        // RTF is chosen first because, of the formats tried, only RTF shows the Word 2000 box.
        d.formatButton(EF_RTF)->click();
        d.box(ExportDialog::WordSP3)->click();
        // The Word 2000 box writes its key the moment it is clicked.
        EXPECT_EQ(profile().getInt("Setting", "WordSP3", 0), 1);
        d.formatButton(EF_HTML)->click();
        d.box(ExportDialog::TotalsOnly)->click();
        listPages(d, "2-3");
        // Cancel drops every other choice: no ExportAs or PageRange key is written, and the global
        // options are untouched.
        d.reject();
        EXPECT_FALSE(profile().hasKey("Options", "ExportAs"));
        EXPECT_FALSE(profile().hasKey("Options", "PageRange"));
        EXPECT_EQ(excelExportOptions.TotalsOnly, 0);
        EXPECT_EQ(profile().getInt("Setting", "WordSP3", 0), 1);  // kept after Cancel
    }
    ExportDialog d(*doc, 1);
    d.show();
    EXPECT_TRUE(d.box(ExportDialog::WordSP3)->isChecked());
    d.formatButton(EF_HTML)->click();
    d.box(ExportDialog::TotalsOnly)->click();
    d.box(ExportDialog::RtfToc)->setChecked(true);
    d.titleList(0)->setCurrentIndex(2);
    listPages(d, "2-3");
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(profile().getInt("Options", "ExportAs", -1), EF_HTML);
    EXPECT_EQ(profile().getInt("Options", "PageRange", -1), 2);
    EXPECT_EQ(profile().getInt("Options", "RtfTOC", -1), 1);
    EXPECT_EQ(profile().getString("Options", "ExportTitle1"), "LeftTitle");
    // The previous path written is the folder the export goes to, which is the document's own.
    EXPECT_EQ(profile().getString("Options", "ExportPrevPath"), folder.path());
    EXPECT_EQ(excelExportOptions.TotalsOnly, 1);
    // The output name joins the folder, the document name and the format's upper-case extension.
    EXPECT_EQ(d.outcome().outputName, folder.file("survey.HTML"));
    // "2-3" expands to one entry per page.
    ASSERT_EQ(d.outcome().pages.argc(), 2);
    EXPECT_STREQ(d.outcome().pages.argv(0), "2");
    EXPECT_STREQ(d.outcome().pages.argv(1), "3");

    // The next dialog opens with those choices.
    ExportDialog again(*doc, 1);
    EXPECT_TRUE(again.formatButton(EF_HTML)->isChecked());
    EXPECT_TRUE(again.rangeButton(2)->isChecked());
    EXPECT_TRUE(again.pageListEdit()->isEnabled());
    EXPECT_TRUE(again.box(ExportDialog::TotalsOnly)->isChecked());
    EXPECT_EQ(again.titleList(0)->currentText(), QStringLiteral("LeftTitle"));
}

TEST_F(ExportDialogTest, ARefusedOkSaysWhyStaysOpenAndWritesNothing) {
    const struct {
        const char* pages;
        const char* message;
    } cases[] = {
        {"0", "Syntax error in page range, range must look like:\n1,3,5-12"},
        {"abc", "Syntax error in page range, range must look like:\n1,3,5-12"},
        {"-0", "Syntax error in page range, range must look like:\n1,3,5-12"},
        {"25", "Page 25 not in range 1 to 3"},
        {"2-9", "Page 9 not in range 1 to 3"},
        {"3,3", "Duplicate page 3 in range"},
        {"1-3,2", "Duplicate page 2 in range"},
        {"3-2", "No pages specified"},
    };
    for (const auto& c : cases) {
        prompter.asked.clear();
        ExportDialog d(*doc, 1);
        d.show();
        listPages(d, c.pages);
        d.accept();
        EXPECT_TRUE(d.isVisible()) << c.pages;
        EXPECT_NE(d.result(), QDialog::Accepted) << c.pages;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.pages;
        EXPECT_FALSE(profile().hasKey("Options", "PageRange")) << c.pages;
        // Put right, the same dialog is accepted.
        d.pageListEdit()->setText(QStringLiteral("1,3"));
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.pages;
        EXPECT_EQ(d.outcome().pages.argc(), 2) << c.pages;
        // The accepted OK wrote PageRange, so the section is deleted for the next case's check
        // that a refused OK writes nothing.
        profile().deleteSection("Options");
    }
    // The annotated-pages filter reads the document's own contents entries:
    // the sample has no annotation box, so nothing is left.
    prompter.asked.clear();
    ExportDialog d(*doc, 1);
    d.show();
    // All pages, narrowed by the annotated filter to none, is refused as an empty list.
    d.rangeButton(0)->click();
    d.box(ExportDialog::ShowAnnotated)->click();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages(), std::vector<std::string>{"No pages specified"});
}

TEST_F(ExportDialogTest, TwoEmptyTitleStylesAreRefusedWhenFilesAreNamedByStyles) {
    ExportDialog d(*doc, 1);
    d.show();
    // With one file per page and names taken from styles, the empty title-style entries count as
    // duplicates.
    d.howButton(1)->click();
    d.box(ExportDialog::UseStyles)->click();
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages(), std::vector<std::string>{"Duplicate styles are not allowed."});
}

TEST_F(ExportDialogTest, EachFormatShowsItsOwnOptions) {
    using B = ExportDialog::Box;
    // For each format: the boxes that must be shown and hidden, whether the significance and
    // percent suppression boxes are enabled, and the per-page button's label.
    const struct {
        int format;
        std::vector<B> shownBoxes, hiddenBoxes;
        bool excelGroup, excelOthers;
        const char* perPage;
    } cases[] = {
        {EF_CSV,
         {B::JoinLeft},
         {B::WordSP3, B::ColWidth, B::RtfLogos, B::RtfToc, B::RtfCenter},
         true,
         true,
         "Output one CSV file per page"},
        {EF_RTF,
         {B::WordSP3, B::RtfLogos, B::RtfToc, B::RtfCenter},
         {B::JoinLeft, B::ColWidth},
         false,
         false,
         "Output one RTF file per page"},
        {EF_HTML,
         {B::ColWidth, B::JoinLeft},
         {B::WordSP3, B::RtfLogos, B::RtfToc, B::RtfCenter},
         false,
         false,
         "Output one HTML file per page"},
        {EF_VANTEL,
         {B::JoinLeft},
         {B::WordSP3, B::ColWidth, B::RtfToc},
         true,
         false,
         "Output one CSV file per page"},
    };
    ExportDialog d(*doc, 1);
    d.show();
    for (const auto& c : cases) {
        // One dialog goes through all four formats, so each click must also undo what the previous
        // format showed.
        d.formatButton(c.format)->click();
        for (B b : c.shownBoxes) EXPECT_TRUE(shown(d.box(b))) << c.format << " box " << b;
        for (B b : c.hiddenBoxes) EXPECT_FALSE(shown(d.box(b))) << c.format << " box " << b;
        EXPECT_EQ(d.box(B::SuppressSignif)->isEnabled(), c.excelGroup) << c.format;
        EXPECT_EQ(d.box(B::SuppressPercent)->isEnabled(), c.excelOthers) << c.format;
        EXPECT_EQ(d.howButton(1)->text(), QString::fromLatin1(c.perPage)) << c.format;
    }
    // After the last format, JoinLiterally is still hidden.
    EXPECT_FALSE(shown(d.box(B::JoinLiterally)));
}

TEST_F(ExportDialogTest, NameControlsFollowPerPageStylesAndJoinedTitles) {
    ExportDialog d(*doc, 1);
    d.show();
    // For one file, the styles box and the title lists are off. For one file per page, the styles
    // box is on; checking it enables the first title list and the join box, but the second list
    // stays off until titles are joined.
    d.howButton(0)->click();
    EXPECT_FALSE(d.box(ExportDialog::UseStyles)->isEnabled());
    EXPECT_FALSE(d.titleList(0)->isEnabled());
    d.howButton(1)->click();
    EXPECT_TRUE(d.box(ExportDialog::UseStyles)->isEnabled());
    d.box(ExportDialog::UseStyles)->click();
    EXPECT_TRUE(d.titleList(0)->isEnabled());
    EXPECT_TRUE(d.box(ExportDialog::JoinTitles)->isEnabled());
    EXPECT_FALSE(d.titleList(1)->isEnabled());
    d.box(ExportDialog::JoinTitles)->click();
    EXPECT_TRUE(d.titleList(3)->isEnabled());
    // A choice made while titles are joined is cleared when they are unjoined, leaving index -1.
    d.titleList(2)->setCurrentIndex(4);
    d.box(ExportDialog::JoinTitles)->click();
    // Unjoined, the additional lists lose their choice.
    EXPECT_FALSE(d.titleList(2)->isEnabled());
    EXPECT_EQ(d.titleList(2)->currentIndex(), -1);
}

TEST_F(ExportDialogTest, ThePreviousPathAndBrowseFillTheExportPath) {
    // A previous path in the profile doesn't replace the document's folder at open; the
    // UsePrevPath box swaps it in and out.
    profile().writeString("Options", "ExportPrevPath", "/elsewhere/out");
    ExportDialog d(*doc, 1);
    d.show();
    EXPECT_EQ(d.pathEdit()->text().toStdString(), folder.path());
    EXPECT_EQ(d.prefixEdit()->text(), QStringLiteral("survey"));
    d.box(ExportDialog::UsePrevPath)->click();
    EXPECT_EQ(d.pathEdit()->text(), QStringLiteral("/elsewhere/out"));
    d.box(ExportDialog::UsePrevPath)->click();
    EXPECT_EQ(d.pathEdit()->text().toStdString(), folder.path());

    prompter.asked.clear();
    // The prompter's answers are used in order, and the empty one stands for a cancelled browse.
    prompter.files = {"", "/chosen"};
    d.browseButton()->click();  // cancelled: the path stays
    EXPECT_EQ(d.pathEdit()->text().toStdString(), folder.path());
    d.browseButton()->click();
    EXPECT_EQ(d.pathEdit()->text(), QStringLiteral("/chosen"));
    ASSERT_EQ(prompter.asked.size(), 2u);
    // The browse starts in the current path.
    EXPECT_EQ(prompter.asked[0].text, "Browse for folder");
    EXPECT_EQ(prompter.folderStarts[0], folder.path());
}

TEST_F(ExportDialogTest, TheDialogIsWhite) {
    ExportDialog d(*doc, 1);
    d.show();
    // The test waits until the window is exposed so the grab shows painted pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QImage image = d.grab().toImage();
    EXPECT_TRUE(image.save(artefactPath("export-dialog.png")));
    // The dialog's own margin, outside every control.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::white));
}

// ---- Add Attachment -----------------------------------------------------------

struct AddAttachmentDialogTest : ::testing::Test {
    TestFolder folder;
    ScriptedPrompter prompter;
    // Installs the prompter for the test and removes it afterwards.
    AddAttachmentDialogTest() { setPrompter(&prompter); }
    ~AddAttachmentDialogTest() override { setPrompter(nullptr); }
};

TEST_F(AddAttachmentDialogTest, OkIsThereOnlyWithAPath) {
    AddAttachmentDialog d;
    d.show();
    // OK follows the path text: disabled while it is empty, enabled after one character, disabled
    // again after Backspace.
    EXPECT_FALSE(d.okButton()->isEnabled());
    QTest::keyClicks(d.pathEdit(), "x");
    EXPECT_TRUE(d.okButton()->isEnabled());
    QTest::keyClick(d.pathEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(d.okButton()->isEnabled());
}

TEST_F(AddAttachmentDialogTest, AMissingFileOrAFolderIsRefusedAndTheDialogStaysOpen) {
    const std::string missing = folder.file("none.xls");
    const std::string wild = folder.file("*");
    folder.write("report.xls", "data");
    // A missing file, the folder itself and a wildcard name all get the same message naming the
    // path, even though report.xls exists there.
    for (const std::string& path : {missing, folder.path(), wild}) {
        prompter.asked.clear();
        AddAttachmentDialog d;
        d.show();
        d.pathEdit()->setText(QString::fromStdString(path));
        d.accept();
        EXPECT_TRUE(d.isVisible()) << path;
        ASSERT_EQ(prompter.asked.size(), 1u) << path;
        EXPECT_EQ(prompter.asked[0].text, "Can't find file '" + path + "'");
    }
}

TEST_F(AddAttachmentDialogTest, AnExistingFileIsTakenWithItsComment) {
    const std::string file = folder.write("report.xls", "data");
    AddAttachmentDialog d;
    d.show();
    // The browse answer is queued before the click; the request records its title and the single
    // all-files filter.
    prompter.files.push_back(file);
    d.browseButton()->click();
    EXPECT_EQ(d.pathEdit()->text().toStdString(), file);
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].title, "Add Attachment");
    EXPECT_EQ(prompter.openRequests[0].filters, (std::vector<FileFilter>{{"All Files (*)", "*"}}));
    d.commentEdit()->setPlainText(QString::fromUtf8("Caf\xC3\xA9 totals\nsecond line"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.path(), file);
    // The comment comes back in Windows-1252, with é as the one byte 0xE9 and CRLF line ends.
    EXPECT_EQ(d.comment(), "Caf\xE9 totals\r\nsecond line");
}

TEST_F(AddAttachmentDialogTest, TheCommentRefusesWhatWindows1252Lacks) {
    AddAttachmentDialog d;
    d.show();
    d.commentEdit()->setFocus();
    QTest::keyClicks(d.commentEdit(), "ok");
    // A character outside Windows-1252, sent as key text, is dropped with one beep.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x4E00)));
    QApplication::sendEvent(d.commentEdit(), &press);
    EXPECT_EQ(d.commentEdit()->toPlainText(), QStringLiteral("ok"));
    EXPECT_EQ(prompter.beeps, 1);
}

}  // namespace
