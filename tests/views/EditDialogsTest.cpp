// The small editing dialogs driven through their widgets offscreen, with
// their effect read from the model or from what they hand back.

#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "baselib/History.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaTable.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/controls/CMemDCButton.h"
#include "views/controls/ColorCombo.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/CommentDialog.h"
#include "views/dialogs/FindDialog.h"
#include "views/dialogs/FormatBordersDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "views/stylesheet/ApplyStyleDialog.h"
#include "views/stylesheet/ReapplyStyleDialog.h"

namespace {

// Wraps artefactPath so the tests below name their saved images by file name alone.
QString artefact(const char* name) {
    return artefactPath(name);
}

// Fixture that sends the dialogs' beeps, messages and colour or file questions to a
// ScriptedPrompter for one test. The destructor removes it, so no later test is left holding a
// prompter that is gone.
struct PromptedTest : ::testing::Test {
    ScriptedPrompter prompter;
    PromptedTest() { setPrompter(&prompter); }
    ~PromptedTest() override { setPrompter(nullptr); }
};

// A choice from a list, as the box reports it.
void pick(QComboBox* box, int index) {
    // setCurrentIndex alone never emits activated, which Qt sends only for a user's choice, so the
    // signal is raised by hand to reach the dialog's handler.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Types characters that have no key of their own (QTest::keyClicks knows
// only ASCII keys).
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // Key_unknown carries no key code, so the widget can act only on the event's text; each
        // character gets a press and a release, as a real keystroke would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

// ---- Apply Style Changes and Reapply Style ------------------------------------

TEST(ApplyStyleDialogTest, TheReloadChoiceOnlyBelowModeZero) {
    // Each case gives the mode passed to the dialog and what it must show: the reload button only
    // for -1, and a question opening on a line break only for mode 0.
    struct Case {
        int mode;
        bool reloadOffered;
        bool startsWithBreak;
    } cases[] = {{-1, true, false}, {0, false, true}, {1, false, false}, {5, false, false}};
    for (const Case& c : cases) {
        // The dialog starts from the value the pointer holds, so 2 must come out checked whatever
        // the mode.
        int result = 2;
        ApplyStyleDialog d(&result, c.mode);
        d.show();
        EXPECT_EQ(d.choiceButton(1)->isVisible(), c.reloadOffered) << c.mode;
        EXPECT_TRUE(d.choiceButton(0)->isVisible());
        EXPECT_TRUE(d.choiceButton(2)->isChecked());  // the caller's preset
        EXPECT_EQ(d.question()->text().startsWith('\n'), c.startsWithBreak);
        EXPECT_EQ(d.question()->text().contains("reloaded"), c.mode < 0);
    }
    // A click chooses; OK hands the choice back, Cancel keeps the caller's value.
    int result = 2;
    {
        ApplyStyleDialog d(&result, 0);
        d.show();
        d.choiceButton(0)->click();
        EXPECT_FALSE(d.choiceButton(2)->isChecked());
        // Rejected, the dialog must leave result at 2 even though button 0 was checked.
        d.reject();
    }
    EXPECT_EQ(result, 2);
    ApplyStyleDialog d(&result, 0);
    d.show();
    d.choiceButton(0)->click();
    // Accepted, the checked button's index 0 is written through the pointer.
    d.accept();
    EXPECT_EQ(result, 0);
}

TEST(ReapplyStyleDialogTest, NoChoiceReadsMinusOneAndTheNameIsShown) {
    // The name is passed as single-byte text, and the label must show the matching Unicode
    // character, compared here in its UTF-8 form. -1 means no button is checked, and choice()
    // reports it unchanged.
    ReapplyStyleDialog none("Body\xE9", -1);
    EXPECT_EQ(none.choice(), -1);
    EXPECT_EQ(none.styleLabel()->text(), QString::fromUtf8("Body\xC3\xA9"));
    ReapplyStyleDialog preset("Body", 1);
    preset.show();
    EXPECT_EQ(preset.choice(), 1);
    // Clicking another button moves the choice at once, without OK, and unchecks the preset
    // because the buttons are exclusive.
    preset.choiceButton(0)->click();
    EXPECT_EQ(preset.choice(), 0);
    EXPECT_FALSE(preset.choiceButton(1)->isChecked());
}

// ---- Goto Page ---------------------------------------------------------------------

TEST(GotoPageTest, ReadsTheLeadingNumberAndPutsItFirstInTheHistory) {
    // Twenty entries at most, newest at argv(0); with none, the page box opens empty.
    History history(20);
    {
        CGotoPage empty(nullptr, &history);
        EXPECT_EQ(empty.pageBox()->currentText(), "");
    }
    history.add("7");
    history.add("3");
    struct Case {
        const char* typed;
        int page;
        const char* first;
    } cases[] = {{"12abc", 12, "12"}, {"abc", 0, "0"}, {" -4", -4, "-4"}, {"7", 7, "7"}};
    for (const Case& c : cases) {
        CGotoPage d(nullptr, &history);
        EXPECT_EQ(d.windowTitle(), "Goto Page");
        EXPECT_EQ(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), "Goto");
        d.show();
        // The most recent page is offered first.
        EXPECT_EQ(d.pageBox()->currentText(), QString::fromLatin1(history.argv(0)));
        d.pageBox()->lineEdit()->clear();
        QTest::keyClicks(d.pageBox()->lineEdit(), c.typed);
        d.accept();
        EXPECT_EQ(d.page(), c.page) << c.typed;
        EXPECT_STREQ(history.argv(0), c.first);
    }
    // Eleven nines overflow an int, and the reading stops at the largest int rather than wrapping.
    EXPECT_EQ(CGotoPage::leadingInteger("99999999999"), 2147483647);
}

// ---- Edit Comment ------------------------------------------------------------------

TEST_F(PromptedTest, EditCommentKeepsLineTypesHiddenAndRefusesForeignCharacters) {
    // The text comes in with CRLF line ends and the editor shows LF ones; text() turns them back.
    CommentDialog d(CommentDialog::Annotation, "first\r\nsecond", nullptr);
    // Fields set before show() are what the buttons open on.
    d.lineStyle = 1;
    d.lineType = 2;
    d.show();
    EXPECT_EQ(d.editor()->toPlainText(), "first\nsecond");
    // The line-type group stays hidden for an annotation, yet its buttons still follow the line
    // style: enabled under style 1, disabled once style 0 is clicked.
    EXPECT_FALSE(d.lineTypeGroup()->isVisible());
    EXPECT_TRUE(d.lineStyleButton(1)->isChecked());
    EXPECT_TRUE(d.lineTypeButton(2)->isEnabled());
    d.lineStyleButton(0)->click();
    EXPECT_FALSE(d.lineTypeButton(2)->isEnabled());
    EXPECT_FALSE(d.lineStyleButton(1)->isChecked());

    // A typed character Windows-1252 lacks beeps; one it has is taken.
    d.editor()->moveCursor(QTextCursor::End);
    typeText(d.editor(), QString::fromUtf8("\xCE\xA9"));  // Greek Omega
    // Omega is not in Windows-1252, so it is dropped with one beep and no message; the euro sign
    // is, so it is inserted.
    EXPECT_EQ(prompter.beeps, 1);
    typeText(d.editor(), QString::fromUtf8("\xE2\x82\xAC"));  // the euro sign
    EXPECT_EQ(d.editor()->toPlainText(), QString::fromUtf8("first\nsecond\xE2\x82\xAC"));
    // Pasted text with one is refused whole, with the message.
    d.editor()->insertPlainText(QString::fromUtf8("ab\xCE\xA9"));
    // The check on inserted text may run later, so pending events are processed before the editor
    // is read back.
    QApplication::processEvents();
    EXPECT_EQ(d.editor()->toPlainText(), QString::fromUtf8("first\nsecond\xE2\x82\xAC"));
    // The one message is the refusal of the paste; the earlier beep asked nothing.
    ASSERT_EQ(prompter.asked.size(), 1u);
    d.accept();
    // On accept, text() gives Windows-1252 bytes, the euro as 0x80, with CRLF restored. lineStyle
    // keeps the clicked 0 and lineType the preset 2, though its button was disabled.
    EXPECT_EQ(d.text(), "first\r\nsecond\x80");
    EXPECT_EQ(d.lineStyle, 0);
    EXPECT_EQ(d.lineType, 2);

    // An attachment comment has no line-type group at all, so the accessor returns null.
    CommentDialog comment(CommentDialog::AttachmentComment, "", nullptr);
    EXPECT_EQ(comment.lineTypeGroup(), nullptr);
    comment.show();
    QTest::keyClicks(comment.editor(), "note");
    comment.accept();
    EXPECT_EQ(comment.text(), "note");
}

// A clipboard whose owner has gone holds nothing: pasting it changes
// nothing, and Paste is not offered.
TEST_F(PromptedTest, APasteFromAnEmptyClipboardDoesNothing) {
    // What the X clipboard offers once its owner is gone: nothing.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    CommentDialog d(CommentDialog::Annotation, "note", nullptr);
    d.show();
    d.editor()->setFocus();
    // Ctrl+V with an empty clipboard must leave the text unchanged and raise no message about
    // refused characters.
    QTest::keyClick(d.editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.editor()->toPlainText(), QStringLiteral("note"));
    EXPECT_FALSE(d.editor()->canPaste());
    EXPECT_TRUE(prompter.asked.empty());
}

// ---- Find --------------------------------------------------------------------------

TEST(FindDialogTest, StartsFromTheLastSearchSignalsAndDeletesItselfOnClose) {
    History history(20);
    history.add("older");
    history.add("Total");
    // QPointer turns null once the dialog is deleted, which is how deletion on close is observed.
    // An empty initial text makes the dialog take the newest history entry.
    QPointer<FindDialog> d = new FindDialog(QString(), nullptr, &history);
    d->show();
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->textEdit()->text(), "Total");
    EXPECT_TRUE(d->downButton()->isChecked());
    EXPECT_EQ(d->findChildren<QCheckBox*>().size(), 0);  // no match case, no whole word
    // findNext carries the text and two flags. After Up is clicked the first flag reads false, and
    // the second, with no checkbox to set it, stays false too.
    QSignalSpy spy(d.data(), &FindDialog::findNext);
    d->upButton()->click();
    d->findNextButton()->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "Total");
    EXPECT_FALSE(spy[0][1].toBool());
    EXPECT_FALSE(spy[0][2].toBool());
    // A second one may be open at the same time, with a text of its own.
    QPointer<FindDialog> second = new FindDialog("Base", nullptr, &history);
    second->show();
    EXPECT_EQ(second->textEdit()->text(), "Base");
    d->close();
    // Deletion on close is posted, so deferred deletes are run before the pointer is checked; the
    // second dialog must still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(second.isNull());
    // Reject closes the dialog too, and it is deleted the same way.
    second->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    // Searching puts the text first; the oldest beyond twenty goes.
    for (int i = 0; i < 20; ++i) history.add(("t" + std::to_string(i)).c_str());
    history.add("TOTAL");
    // Twenty t-entries and TOTAL are added on top of the entries already there; the count stays at
    // 20 and the newest is first.
    EXPECT_EQ(history.argc(), 20);
    EXPECT_STREQ(history.argv(0), "TOTAL");
}

// ---- Format Borders ------------------------------------------------------------------

TEST_F(PromptedTest, FormatBordersOpensInRangeAndRefusesBadWidths) {
    BorderChoice in;
    in.thinLine = 60;
    in.thickLine = 80;
    in.mode = 7;
    // Widths are in 1/200 of a point, as the accepted 1.0 and 1.1 giving 200 and 220 show. The 60
    // and 80 here are below what the dialog allows and open as 0.50 and 0.60 point, and mode 7
    // opens on button 2.
    FormatBordersDialog d(in);
    d.show();
    EXPECT_EQ(d.thinEdit()->text(), "0.50 point");
    EXPECT_EQ(d.thickEdit()->text(), "0.60 point");
    EXPECT_TRUE(d.modeButton(2)->isChecked());
    // The example's bitmap number follows the mode; of the two modes tried, the full-underline box
    // is enabled only for mode 4.
    EXPECT_EQ(d.exampleBitmap(), 177);
    EXPECT_FALSE(d.fullUnderlineBox()->isEnabled());
    d.example()->grab().save(artefact("format-borders-groups.png"));
    d.modeButton(4)->click();
    EXPECT_TRUE(d.fullUnderlineBox()->isEnabled());
    EXPECT_EQ(d.exampleBitmap(), 157);

    d.thinEdit()->setText("1.0");
    d.thickEdit()->setText("1.0");
    // Equal thin and thick widths are refused with a message that begins "The thick line width";
    // the dialog stays shown and result() keeps the input.
    d.accept();
    EXPECT_TRUE(d.isVisible());  // refused: the dialog stays, nothing written
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text.rfind("The thick line width", 0), 0u);
    EXPECT_EQ(d.result().thinLine, 60);

    // "1.1 point" is read with its unit, just as "1.0" is read without one.
    d.thickEdit()->setText("1.1 point");
    d.fullUnderlineBox()->setChecked(true);
    d.breakBoxingBox()->setChecked(true);
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result().thinLine, 200);
    EXPECT_EQ(d.result().thickLine, 220);
    EXPECT_EQ(d.result().mode, 4);
    EXPECT_EQ(d.result().fullUnderline, 1);
    EXPECT_EQ(d.result().breakBoxing, 1);

    // Cancel writes nothing.
    FormatBordersDialog cancelled(in);
    cancelled.show();
    cancelled.thinEdit()->setText("0.9");
    cancelled.reject();
    // reject leaves result() at the input, including the mode 7 that the dialog showed as button
    // 2.
    EXPECT_EQ(cancelled.result().thinLine, 60);
    EXPECT_EQ(cancelled.result().mode, 7);
}

// ---- Format Cell ---------------------------------------------------------------------

namespace {

// One text cell, 2000 by 400, in a table the view points at; the tests read its font as -80, eight
// points. The destructor gives the cell back to its pool.
struct FormatCellDialogTest : PromptedTest {
    FormatCellDialogTest() {
        view.table = &table;
        cell =
            ZunaCell::create(cellPool, {0, 0, 2000, 400}, strings, "x", ZI_TEXT, nullptr, nullptr);
    }
    ~FormatCellDialogTest() override { destroyElement(cell); }
    FreeList cellPool{8, sizeof(ZunaCell)};
    ZunaStrings strings;
    ZunaTable table;
    ModelView view;
    ZunaCell* cell = nullptr;
};

}  // namespace

TEST_F(FormatCellDialogTest, AChosenSizeUnderAZoomStoresBothSizes) {
    // At zoom 1.25 a chosen 10 is stored as size -100 and unscaled size -80, since 10 / 1.25 = 8
    // points, in negative tenths.
    FormatCellDialog d(*cell, &view, table, 1.25);
    d.show();
    EXPECT_EQ(d.sizeBox()->currentText(), "8");
    pick(d.sizeBox(), d.sizeBox()->findText("10"));
    d.accept();
    EXPECT_TRUE(d.applied());
    EXPECT_EQ(cell->format().font.size, -100);
    EXPECT_EQ(cell->format().font.unscaledSize, -80);
}

TEST_F(FormatCellDialogTest, StrikeoutAloneChangesNothing) {
    FormatCellDialog d(*cell, &view, table, 1.0);
    d.show();
    // Only strike-out is changed; the test expects applied() false and no strike-out set.
    d.strikeOutBox()->click();
    d.accept();
    EXPECT_FALSE(d.applied());
    EXPECT_EQ(cell->format().font.size, -80);
    EXPECT_FALSE(cell->format().font.isStrikeOut());
}

// A typed size counts as a chosen one; text that is no size from 2 to 1638
// points is refused on OK with a message, and the dialog stays.
TEST_F(FormatCellDialogTest, ATypedSizeAppliesAndABadOneIsRefused) {
    const struct {
        const char* typed;
        bool taken;
        std::int32_t size;  // the cell's after OK
    } cases[] = {{"13", true, -130}, {"2", true, -20},     {"1638", true, -16380},
                 {"1", false, -80},  {"1639", false, -80}, {"abc", false, -80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both calls put the cell back to 80 before each case, so a size accepted in the previous
        // case doesn't carry over.
        cell->setPointSize(&view, 80, 1);
        cell->setPointSize(&view, 80, 0);
        prompter.asked.clear();
        FormatCellDialog d(*cell, &view, table, 1.0);
        d.show();
        // The window must be active for the combo box's line edit to take the typed keys.
        QApplication::setActiveWindow(&d);
        d.sizeBox()->setFocus();
        d.sizeBox()->lineEdit()->selectAll();
        QTest::keyClicks(d.sizeBox(), c.typed);
        // The refusal message is answered with OK; the dialog must then still be shown.
        if (!c.taken) prompter.answers.push_back(platform::IDOK);
        d.accept();
        EXPECT_EQ(d.applied(), c.taken);
        EXPECT_EQ(d.isVisible(), !c.taken);
        EXPECT_EQ(prompter.asked.size(), c.taken ? 0u : 1u);
        EXPECT_EQ(cell->format().font.size, c.size);
    }
}

TEST_F(FormatCellDialogTest, OtherColoursComeFromThePrompterAndCancelChangesNothing) {
    // The colour packs red in the low byte and blue in bits 16 to 23, as the unpacking below
    // shows; this one matches none of the fixed entries.
    cell->setTextColor(&view, platform::rgb(16, 32, 48));
    FormatCellDialog d(*cell, &view, table, 1.0);
    d.show();
    // A colour of no entry opens on "Other..." in that colour.
    EXPECT_EQ(d.foregroundBox()->currentIndex(), 16);
    const QRect field = d.foregroundBox()->fieldRect();
    QImage shot = d.foregroundBox()->grab().toImage();
    shot.save(artefact("format-cell-other.png"));
    const std::int32_t rgb = cell->textColor(&view);
    // The swatch a few pixels in from the field's left edge must be drawn in the cell's colour.
    EXPECT_EQ(shot.pixel(field.left() + 3, field.center().y()),
              qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));

    // With no colour queued in the prompter, the colour question is cancelled; the box returns to
    // its previous entry and nothing is recorded in the edit.
    pick(d.backgroundBox(), 17);                       // "Other...", cancelled
    EXPECT_EQ(d.backgroundBox()->currentIndex(), 16);  // back on Transparent
    EXPECT_EQ(d.edit().changes(), 0u);
    prompter.colours.push_back(platform::rgb(0, 255, 0));
    pick(d.foregroundBox(), 16);
    EXPECT_EQ(d.foregroundBox()->customColour(), platform::rgb(0, 255, 0));
    d.boldBox()->click();
    d.horizontalGroup()->button(3)->click();
    d.example()->grab().save(artefact("format-cell-example.png"));
    d.accept();
    EXPECT_EQ(cell->textColor(&view), platform::rgb(0, 255, 0));
    EXPECT_EQ(cell->backColor(&view), -1);
    EXPECT_TRUE(cell->isBold(&view));
    EXPECT_EQ(cell->horzAlign(&view), 3);
    // Two questions were asked, one for each Other... pick.
    EXPECT_EQ(prompter.asked.size(), 2u);
}

TEST_F(FormatCellDialogTest, CancelLeavesTheCellAlone) {
    FormatCellDialog d(*cell, &view, table, 1.0);
    d.show();
    d.italicBox()->click();
    pick(d.backgroundBox(), 11);
    // The italic and the background chosen before Cancel must both be absent from the cell; a
    // backColor of -1 is transparent.
    d.reject();
    EXPECT_FALSE(cell->isItalic(&view));
    EXPECT_EQ(cell->backColor(&view), -1);
}
