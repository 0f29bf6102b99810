// The reload question when the user comes back from another program that
// rewrote the document's file: with a modal dialog or question of the
// document open it waits until that closes (a reload then would free what
// the dialog points at), what the dialog did lands, and the question comes
// once; with the modeless Find open it comes at once. Through the real
// dialogs of the session's document, in the sanitizer build, where a use of
// freed memory fails the test.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <utime.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/SessionFixture.h"
#include "views/dialogs/CommentDialog.h"
#include "views/dialogs/FindDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/ReapplyStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"

namespace {

constexpr const char* kReloadQuestion = "' has changed. Do you want to reload it?";

// What the other program writes: tables of its own, as many as the
// session's file holds, the last with the word Find is asked for.
constexpr const char* kNewWord = "Zebra crossings";
constexpr int kPagesBefore = 3;  // before the last
std::string rewrittenTables() {
    return tabPages(kPagesBefore) + "\fTABLE 4\r\nQ4. Crossings\r\nBASE: ALL\r\n\r\n" +
           "                     Total    Male  Female\r\n" +
           "                     -----    ----  ------\r\n" +
           "Base                   200     100     100\r\n" + std::string(kNewWord) +
           "         120      70      50\r\n";
}

bool holds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class ReloadUnderDialogs : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The reload question gets the answer the test sets; every other
        // question its first answer.
        prompter.onAsk = [this, noted = prompter.onAsk](const std::string& text) {
            if (noted) noted(text);
            const bool reload = text.find(kReloadQuestion) != std::string::npos;
            prompter.answer = reload && !reloadYes ? Answer::Cancel : Answer::First;
            if (reload && onReloadQuestion) onReloadQuestion();
        };
    }

    bool reloadYes = true;
    std::function<void()> onReloadQuestion;

    int reloadQuestions() const {
        return static_cast<int>(std::count_if(
            prompter.asked.begin(), prompter.asked.end(),
            [](const std::string& a) { return a.find(kReloadQuestion) != std::string::npos; }));
    }

    // The other program writes the file, a few seconds later than the
    // program last saw it.
    void rewriteFile(long secondsLater) {
        folder.write("survey.tab", rewrittenTables());
        struct stat st {};
        ASSERT_EQ(::stat(tab.c_str(), &st), 0);
        const struct utimbuf times {
            st.st_atime, static_cast<time_t>(document()->doc->m_fileTime + secondsLater)
        };
        ASSERT_EQ(::utime(tab.c_str(), &times), 0);
    }

    // The user, in the window, goes to another program and comes back.
    static void leaveAndReturnTo(QWidget& window) {
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            window.windowHandle());
        QCoreApplication::processEvents();
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            nullptr);
        QCoreApplication::processEvents();
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            window.windowHandle());
        QCoreApplication::processEvents();
    }

public:
    // The ways the user opens each dialog, in the session as it starts (the
    // first table page shown, nothing selected).
    void openFormatCell() {
        selectCell("120", 1);
        triggerCommand(cmd::FormatCell);
    }
    void openInsertAnnotation() { triggerCommand(cmd::InsertAnnotation); }
    // A double click on the session's annotation, at its corner away from
    // the picture it covers.
    void openAnnotation() {
        ZunaList* note = elementOn(view()->shownPage(), ZI_ANNOTATION);
        ASSERT_NE(note, nullptr);
        const QPoint at = pointOf(*view(), *note, 0.85, 0.8);
        view()->setFocus();
        click(view(), at);
        QTest::mouseDClick(view(), Qt::LeftButton, {}, at);
    }
    // The session's third table page holds a cell formatted apart from its
    // style: its own style's name typed into the Style box asks whether to
    // redefine the style or reapply it.
    void typeOwnStyle() {
        selectCell("Satisfied", 3);
        QComboBox* box = main().styleBox();
        const QString own = box->currentText();
        ASSERT_FALSE(own.isEmpty()) << "the Style box names no style";
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), own);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    void openDocumentProperties() { triggerCommand(cmd::DocumentProperties); }

protected:
    void triggerCommand(int id) {
        app->actions().updateAction(id);
        QAction* action = app->actions().action(id);
        ASSERT_TRUE(action->isEnabled()) << commandName(id);
        action->trigger();
    }

    void selectCell(const std::string& text, int page) {
        view()->gotoPage(page);
        settleBounded();
        ZunaCell* cell = nullptr;
        const QPoint at = cellPoint(*view(), text, &cell);
        ASSERT_NE(cell, nullptr) << "no \"" << text << "\" on page index " << page;
        view()->setFocus();
        click(view(), at);
        if (!view()->selectedItem()) click(view(), at);
        ASSERT_NE(view()->selectedItem(), nullptr) << "the click took no cell";
    }
};

// ---- a modal dialog or question of the document open ------------------------------

struct DialogCase {
    const char* name;
    void (ReloadUnderDialogs::*open)();
    // The user's change in the dialog, before OK.
    void (*work)(QDialog&);
    // Text the user typed that the document must hold after OK; null for none.
    const char* typed;
    int dialogs = 1;  // the dialogs the command opens in turn
};

void typeInto(QDialog& d, const char* text) {
    auto* c = dynamic_cast<CommentDialog*>(&d);
    ASSERT_NE(c, nullptr) << d.metaObject()->className();
    c->editor()->setFocus();
    c->editor()->selectAll();
    QTest::keyClicks(c->editor(), QString::fromLatin1(text));
}

const DialogCase kDialogs[] = {
    {"FormatCell", &ReloadUnderDialogs::openFormatCell,
     [](QDialog& d) {
         auto* f = dynamic_cast<FormatCellDialog*>(&d);
         ASSERT_NE(f, nullptr) << d.metaObject()->className();
         f->boldBox()->click();
     },
     nullptr},
    {"InsertAnnotation", &ReloadUnderDialogs::openInsertAnnotation,
     [](QDialog& d) { typeInto(d, "Typed before OK"); }, "Typed before OK"},
    {"EditAnnotation", &ReloadUnderDialogs::openAnnotation,
     [](QDialog& d) { typeInto(d, "Edited before OK"); }, "Edited before OK"},
    // Redefine the style: Apply Style Changes follows, on the same pointers.
    {"ReapplyStyleQuestion", &ReloadUnderDialogs::typeOwnStyle,
     [](QDialog& d) {
         auto* r = dynamic_cast<ReapplyStyleDialog*>(&d);
         ASSERT_NE(r, nullptr) << d.metaObject()->className();
         r->choiceButton(0)->click();
     },
     nullptr, 2},
    {"DocumentProperties", &ReloadUnderDialogs::openDocumentProperties,
     [](QDialog& d) {
         auto* general = d.findChild<CStyleGeneral*>();
         ASSERT_NE(general, nullptr) << d.metaObject()->className();
         general->cellMargin->setFocus();
         QTest::keyClick(general->cellMargin,
                         general->cellMargin->currentIndex() + 1 < general->cellMargin->count()
                             ? Qt::Key_Down
                             : Qt::Key_Up);
     },
     nullptr},
};

struct DialogAnswer {
    DialogCase dialog;
    bool yes;
};

void PrintTo(const DialogAnswer& c, std::ostream* os) {
    *os << c.dialog.name << (c.yes ? ", Yes" : ", No");
}

class ReloadWithDialogOpen : public ReloadUnderDialogs,
                             public ::testing::WithParamInterface<DialogAnswer> {};

TEST_P(ReloadWithDialogOpen, AsksOnceAfterItClosesWithWhatItDidInTheDocument) {
    const DialogAnswer& c = GetParam();
    startWithDocument();
    ASSERT_FALSE(HasFatalFailure());
    CTabvane32Doc& doc = *document()->doc;
    const std::vector<std::string> before = documentContents(doc);
    const int laidOut = doc.timesLaidOutAnew;
    reloadYes = c.yes;

    // The first dialog the command opens: the file is rewritten and the user
    // comes back to the dialog. Every dialog of the command, the one that
    // follows Reapply Style among them, is answered with no question yet.
    int dialogs = 0;
    std::vector<int> questionsInDialogs;
    windows.work = [&](QDialog& d) {
        if (dialogs++ == 0) {
            rewriteFile(10);
            leaveAndReturnTo(d);
            questionsInDialogs.push_back(reloadQuestions());
            c.dialog.work(d);
        }
        questionsInDialogs.push_back(reloadQuestions());
    };
    // What the dialog did is in the document when the question comes.
    std::string atQuestion;
    std::vector<std::string> asked;
    onReloadQuestion = [&] {
        asked = documentContents(doc);
        if (asked == before) atQuestion += "the document is as before the dialog; ";
        if (c.dialog.typed && !holds(asked, c.dialog.typed))
            atQuestion += std::string("the document lacks \"") + c.dialog.typed + "\"; ";
    };
    windows.arm(Answer::First);
    (this->*c.dialog.open)();
    ASSERT_FALSE(HasFatalFailure());
    settleBounded();
    windows.disarm();
    windows.work = nullptr;

    ASSERT_EQ(dialogs, c.dialog.dialogs);
    EXPECT_EQ(questionsInDialogs, std::vector<int>(questionsInDialogs.size(), 0))
        << "the reload question came while a dialog was open";
    EXPECT_EQ(reloadQuestions(), 1) << prompter.takeAsked();
    EXPECT_EQ(atQuestion, "");
    if (c.yes) {
        EXPECT_EQ(doc.timesLaidOutAnew, laidOut + 1);
        const std::vector<std::string> now = documentContents(doc);
        EXPECT_TRUE(holds(now, kNewWord)) << "Yes kept the old pages";
        EXPECT_FALSE(holds(now, "Satisfaction with service"));
        EXPECT_FALSE(doc.IsModified());
    } else {
        EXPECT_EQ(doc.timesLaidOutAnew, laidOut);
        EXPECT_EQ(documentContents(doc), asked) << "No lost what the dialog did";
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_EQ(endChecks(), "");
}

std::vector<DialogAnswer> dialogAnswers() {
    std::vector<DialogAnswer> out;
    for (const DialogCase& d : kDialogs)
        for (bool yes : {false, true}) out.push_back({d, yes});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ReloadWithDialogOpen, ::testing::ValuesIn(dialogAnswers()),
                         [](const ::testing::TestParamInfo<DialogAnswer>& info) {
                             return std::string(info.param.dialog.name) +
                                    (info.param.yes ? "Yes" : "No");
                         });

// ---- the modeless Find, and a maximised window -------------------------------------

TEST_F(ReloadUnderDialogs, WithFindOpenTheQuestionComesAtOnceAndFindNextSearchesTheNewPages) {
    startWithDocument();
    ASSERT_FALSE(HasFatalFailure());
    triggerCommand(cmd::EditFind);
    settleBounded();
    FindDialog* find = main().lastFindDialog();
    ASSERT_TRUE(find && find->isVisible());

    rewriteFile(10);
    leaveAndReturnTo(*find);
    EXPECT_EQ(reloadQuestions(), 1) << "the question waited for the modeless Find";
    settleBounded();
    EXPECT_EQ(reloadQuestions(), 1);
    ASSERT_TRUE(find->isVisible());

    find->textEdit()->setFocus();
    find->textEdit()->selectAll();
    QTest::keyClicks(find->textEdit(), QString::fromLatin1(kNewWord));
    QTest::mouseClick(find->findNextButton(), Qt::LeftButton);
    settleBounded();
    TableView& v = *view();
    const int last = v.document().pageListSize() - 1;
    std::string found;
    if (ZunaList* e = v.selectedItem(); e && e->type == ZI_CELL_ARRAY) {
        const GridSelection at = v.cellSelection();
        if (ZunaCell* cell = static_cast<ZunaCellArray*>(e)->cell(at.firstRow, at.firstColumn))
            found = cell->textOrEmpty();
    }
    EXPECT_EQ(v.currentIndex(), last);
    EXPECT_EQ(found, kNewWord);
    EXPECT_EQ(endChecks(), "");
}

TEST_F(ReloadUnderDialogs, AfterYesTheMaximisedDocumentStaysTheActiveWindow) {
    startWithDocument();
    ASSERT_FALSE(HasFatalFailure());
    app->queueFile(folder.file("other.tab"));
    settleBounded();
    followDocuments();
    ASSERT_EQ(app->documents().size(), 2u);
    ChildFrame* mine = frame();
    main().area()->setActiveSubWindow(mine);
    mine->showMaximized();
    settleBounded();
    ASSERT_EQ(main().activeChild(), mine);
    const int laidOut = document()->doc->timesLaidOutAnew;

    rewriteFile(10);
    leaveAndReturnTo(main());
    settleBounded();
    ASSERT_EQ(reloadQuestions(), 1);
    EXPECT_EQ(document()->doc->timesLaidOutAnew, laidOut + 1);
    EXPECT_EQ(main().activeChild(), mine) << "another document's window came to the front";
    EXPECT_TRUE(mine->isMaximized());
    EXPECT_NE(main().windowTitle().indexOf(QStringLiteral("survey.tab")), -1)
        << main().windowTitle().toStdString();
}

}  // namespace
