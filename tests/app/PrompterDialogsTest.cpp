// The Qt prompter's dialogs as they are built (none is run), and the list
// adapters of the combo and list boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "baselib/ArgcArgv.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentCommands.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"
#include "windoc/ListSinks_qt.h"
#include "windoc/Prompter_qt.h"

namespace {

// Each style must give a box whose buttons, icon and answer match its row. A row whose clicked
// button is NoButton clicks nothing, as a close box would, so the answer comes from the style
// alone: IDOK for MB_OK, IDCANCEL where the style has Cancel, and IDNO for MB_YESNO.
TEST(PrompterDialogs, MessageBoxesHaveTheButtonsOfTheirStyleAndAnswerLikeWindows) {
    using namespace platform;
    struct Case {
        unsigned style;
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton clicked;  // NoButton: closed with the close box
        int answer;
    } cases[] = {
        {MB_OK, {QMessageBox::Ok}, QMessageBox::NoIcon, QMessageBox::Ok, IDOK},
        {MB_OK | MB_ICONSTOP,
         {QMessageBox::Ok},
         QMessageBox::Critical,
         QMessageBox::NoButton,
         IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION,
         {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Warning,
         QMessageBox::NoButton,
         IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Question,
         QMessageBox::Yes,
         IDYES},
        {MB_YESNO,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::NoIcon,
         QMessageBox::NoButton,
         IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Information,
         QMessageBox::No,
         IDNO},
        {MB_YESNOCANCEL,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::NoIcon,
         QMessageBox::NoButton,
         IDCANCEL},
    };
    for (const Case& c : cases) {
        // The text holds CRLF and what looks like a bold tag around a UTF-8 character. The box
        // must show one LF and the tag as literal plain text.
        std::unique_ptr<QMessageBox> box =
            makeMessageBox(nullptr, "Line 1\r\nLine 2 <b>\xC3\xA9</b>", c.style);
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->text(), QString::fromUtf8("Line 1\nLine 2 <b>\xC3\xA9</b>")) << c.style;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), productTitle());
        ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(c.buttons.size())) << c.style;
        for (QMessageBox::StandardButton b : c.buttons)
            EXPECT_NE(box->button(b), nullptr) << c.style;
        // The default button is the first one the style lists, for example Yes for MB_YESNOCANCEL.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(c.buttons.front()));
        if (c.clicked != QMessageBox::NoButton) box->button(c.clicked)->click();
        EXPECT_EQ(messageBoxAnswer(*box, c.style), c.answer) << c.style;
    }
}

// The Qt prompter as the program installs it, its boxes answered as Return
// answers them: with their default button.
class ReturnPressingPrompter : public QtPrompter {
public:
    // The default button of each box, in the order the boxes came, or NoButton for a box that had
    // none.
    std::vector<QMessageBox::StandardButton> defaults;

protected:
    // Runs no event loop. It records the box's default button and clicks it, so every question is
    // answered as Return would answer it.
    void runBox(QMessageBox& box) override {
        QPushButton* pressed = box.defaultButton();
        defaults.push_back(pressed ? box.standardButton(pressed) : QMessageBox::NoButton);
        if (pressed) pressed->click();
    }
};

// Return keeps a file that the replace question names; every other
// question keeps its first button as the default.
TEST(PrompterDialogs, ReturnOnTheReplaceQuestionKeepsTheFile) {
    TestFolder folder;
    const std::string existing = folder.write("house.DFN", "x");
    // A document built after setPrompter could ask about its template in a box. That box would
    // then be recorded in defaults.
    CTabvane32Doc doc;  // made before the prompter: no box about its template
    ReturnPressingPrompter p;
    setPrompter(&p);
    platform::Host& host = platform::host();
    using namespace platform;
    struct Case {
        const char* name;
        std::function<int()> ask;
        QMessageBox::StandardButton byDefault;
        int answer;
    };
    const Case cases[] = {
        {"replace",
         [&] {
             // The file exists, so saveTemplateAs asks whether to replace it. A Cancelled outcome
             // is read as IDNO, a Replace as IDYES.
             return saveTemplateAs(doc, existing, host) == CommandOutcome::Cancelled ? IDNO : IDYES;
         },
         QMessageBox::No, IDNO},
        {"yes/no", [&] { return host.askYesNo("Reload?", IDNO); }, QMessageBox::Yes, IDYES},
        {"yes/no/cancel", [&] { return host.askYesNoCancel("Save?", IDNO); }, QMessageBox::Yes,
         IDYES},
        {"yes/no box", [&] { return host.messageBox("Go?", MB_YESNO | MB_ICONQUESTION); },
         QMessageBox::Yes, IDYES},
        {"ok/cancel box", [&] { return host.messageBox("Go?", MB_OKCANCEL); }, QMessageBox::Ok,
         IDOK},
    };
    for (const Case& c : cases) {
        p.defaults.clear();
        EXPECT_EQ(c.ask(), c.answer) << c.name;
        // Each case must show exactly one box, with the expected default button.
        EXPECT_EQ(p.defaults, std::vector<QMessageBox::StandardButton>{c.byDefault}) << c.name;
    }
    // Return on the replace question answered No, so the file still holds its one byte.
    EXPECT_EQ(testsupport::readFile(existing), "x");
    setPrompter(nullptr);
}

TEST(PrompterDialogs, FileChoosersStartInTheirFolderWithAnyCaseFilters) {
    TestFolder in, out;
    in.write("SURVEY.TAB", "x");
    in.write("notes.txt", "x");
    // The filter string pairs a label with patterns, separated by '|' and ended by '||'. Its first
    // name filter becomes "Table Files (*.tab)".
    OpenFileRequest open{"Open", parseFilterString("Table Files (*.tab)|*.tab|All Files (*)|*||"),
                         in.path()};
    // The flag picks the file mode: false gives ExistingFile, true gives ExistingFiles.
    std::unique_ptr<QFileDialog> one = makeOpenDialog(nullptr, open, false);
    std::unique_ptr<QFileDialog> many = makeOpenDialog(nullptr, open, true);
    EXPECT_EQ(one->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(many->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(one->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(one->directory().absolutePath().toStdString(), in.path());
    EXPECT_EQ(one->nameFilters().front(), QStringLiteral("Table Files (*.tab)"));
    // ... which lists a table file of any case.
    auto* model = one->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(QString::fromStdString(in.path()));
    auto shown = [&] {
        QStringList names;
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex i = model->index(r, 0, root);
            if (!model->isDir(i)) names << model->fileName(i);
        }
        return names;
    };
    // The model fills in the background, so the test waits up to 5000 ms. SURVEY.TAB must match
    // the lower-case *.tab pattern, while notes.txt stays filtered out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown().contains("SURVEY.TAB"); }, 5000));
    EXPECT_FALSE(shown().contains("notes.txt"));

    // The title is left empty, so the dialog falls back to "Save As". "ztv" is the suffix added to
    // a name typed without one.
    platform::SaveFileRequest save{"", "ztv", "Save Files (*.ztv)|*.ztv||", "survey.ztv",
                                   out.path()};
    std::unique_ptr<QFileDialog> s = makeSaveDialog(nullptr, save);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(s->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(s->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(s->defaultSuffix(), QStringLiteral("ztv"));
    EXPECT_EQ(s->directory().absolutePath().toStdString(), out.path());
    EXPECT_EQ(s->nameFilters().front(), QStringLiteral("Save Files (*.ztv)"));
}

// What the user took over from the save chooser's proposal keeps its bytes,
// also those Qt reads as U+FFFD; what the user typed is the dialog's text.
TEST(PrompterDialogs, TheSaveChoosersAnswerKeepsTheBytesOfWhatWasProposed) {
    // The proposed name and folder hold the byte 0xE9, which is not valid UTF-8. The dialog shows
    // it as U+FFFD.
    const platform::SaveFileRequest request{"Save As", "ztv", "", "caf\xE9.ztv", "/d/caf\xE9"};
    const struct {
        const char* chosen;  // UTF-8, as the dialog gives it
        const char* path;    // the file system's bytes
    } cases[] = {
        {"/d/caf\uFFFD/caf\uFFFD.ztv", "/d/caf\xE9/caf\xE9.ztv"},
        {"/d/caf\uFFFD/caf\uFFFD.ztv.ztv", "/d/caf\xE9/caf\xE9.ztv.ztv"},
        {"/d/caf\uFFFD/sub/caf\uFFFD.ztv", "/d/caf\xE9/sub/caf\xE9.ztv"},
        {"/d/caf\uFFFD/\u03BB.ztv", "/d/caf\xE9/\xCE\xBB.ztv"},
        {"/d/caf\uFFFDx/a.ztv", "/d/caf\xEF\xBF\xBDx/a.ztv"},
        {"/e/caf\uFFFD.ztv", "/e/caf\xE9.ztv"},
        {"/caf\uFFFD.ztv", "/caf\xE9.ztv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenSavePath(QString::fromUtf8(c.chosen), request), c.path) << c.chosen;
    // With "/" as the start folder there is nothing to map back, so an ASCII path comes back
    // unchanged.
    platform::SaveFileRequest fromRoot = request;
    fromRoot.initialFolder = "/";
    EXPECT_EQ(chosenSavePath(QStringLiteral("/a/b.ztv"), fromRoot), "/a/b.ztv");
}

// The open and folder choosers keep the start folder's bytes the same way.
TEST(PrompterDialogs, AnOpenOrFolderChoosersAnswerKeepsTheStartFoldersBytes) {
    const struct {
        const char* chosen;
        const char* path;
    } cases[] = {
        {"/d/caf\uFFFD", "/d/caf\xE9"},
        {"/d/caf\uFFFD/sub/x.tab", "/d/caf\xE9/sub/x.tab"},
        {"/d/caf\uFFFDx", "/d/caf\xEF\xBF\xBDx"},
        {"/e/\u03BB", "/e/\xCE\xBB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenInFolder(QString::fromUtf8(c.chosen), "/d/caf\xE9/"), c.path) << c.chosen;
}

// Filling a box replaces its old items: each box ends with three entries, not four, and the empty
// string still makes an item.
TEST(ListSinks, FillComboAndListBoxesWithDocumentText) {
    ArgcArgv list;
    for (const char* t : {"Caf\xE9", "Total", ""}) list.add(t);
    QComboBox combo;
    combo.addItem("stale");
    ComboBoxSink comboSink(combo);
    list.fillComboBox(comboSink, 0);
    QListWidget box;
    box.addItem("stale");
    ListWidgetSink listSink(box);
    list.fillListBox(listSink, 0);
    ASSERT_EQ(combo.count(), 3);
    ASSERT_EQ(box.count(), 3);
    // The document's single byte 0xE9 must show as the character whose UTF-8 form is C3 A9.
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(box.item(1)->text(), QStringLiteral("Total"));
    EXPECT_EQ(combo.itemText(2), QString());
}

}  // namespace
