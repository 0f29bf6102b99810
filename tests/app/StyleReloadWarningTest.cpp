// A style change that reloads a changed TAB document warns first. A style's
// size changed by more than a tenth makes Apply Style Changes preselect "All
// pages, and then reload the document"; a reload reads the TAB file again
// and every edit of the user's (annotations, pictures, cell formats) is
// gone with it. Through the real dialogs of the session's document, changed
// by an annotation typed into Insert Annotation: the sheet's OK, the scope
// dialog's OK with the reload preselected, then the warning; Cancel keeps
// the document as it was, OK reloads it.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/StyleChanges.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/SessionFixture.h"
#include "views/dialogs/CommentDialog.h"
#include "views/stylesheet/ApplyStyleDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"

namespace {

constexpr const char* kTypedNote = "Kept unless the user lets it go";

bool holds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The lines of one style in a document's contents.
std::vector<std::string> styleLines(const std::vector<std::string>& lines,
                                    const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("style " + name + " ", 0) == 0) out.push_back(l);
    return out;
}

struct WarningCase {
    const char* name;
    int command;     // the command that opens the style sheet
    bool warningOk;  // the answer to the warning
};

void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

class StyleReloadWarning : public SessionFixture,
                           public ::testing::WithParamInterface<WarningCase> {
protected:
    void triggerCommand(int id) {
        app->actions().updateAction(id);
        QAction* action = app->actions().action(id);
        ASSERT_TRUE(action->isEnabled()) << commandName(id);
        action->trigger();
    }

    // The user's hand in each dialog before its OK: the annotation's text;
    // on the sheet's Style page a style's size a fifth larger; in Apply
    // Style Changes nothing but a look at what it preselects.
    void work(QDialog& d) {
        if (auto* comment = dynamic_cast<CommentDialog*>(&d)) {
            comment->editor()->setFocus();
            comment->editor()->selectAll();
            QTest::keyClicks(comment->editor(), QString::fromLatin1(kTypedNote));
        } else if (auto* sheet = dynamic_cast<CStyleDialog*>(&d)) {
            enlargeAStyle(*sheet);
        } else if (auto* scope = dynamic_cast<ApplyStyleDialog*>(&d)) {
            std::string seen = "Apply Style Changes";
            for (int choice = 0; choice < 3; ++choice)
                if (scope->choiceButton(choice)->isVisible() &&
                    scope->choiceButton(choice)->isChecked())
                    seen += ", " + scope->choiceButton(choice)->text().remove('&').toStdString();
            steps.push_back(seen);
        } else {
            steps.push_back(std::string("dialog ") + d.metaObject()->className());
        }
    }

    void enlargeAStyle(CStyleDialog& sheet) {
        CStylesSheet* page = sheet.stylePage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(sheet.selectPage(sheet.tabs()->indexOf(page)));
        QListWidgetItem* item = page->styleList->currentItem();
        ASSERT_NE(item, nullptr) << "the Style page selects no style";
        styleName = item->text().toStdString();
        const double was = page->pointSize->currentText().toDouble();
        ASSERT_GT(was, 0) << page->pointSize->currentText().toStdString();
        const long typed = std::lround(was * 1.2);
        ASSERT_GT(typed / was, 1.1) << "no change of more than a tenth";
        QLineEdit* edit = page->pointSize->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(typed));
        steps.push_back("the sheet, " + styleName + " " +
                        page->pointSize->currentText().toStdString() + " point");
    }

    std::vector<std::string> steps;  // the dialogs and questions in turn
    std::string styleName;
};

TEST_P(StyleReloadWarning, TheReloadScopeAsksBeforeAChangedDocumentIsReadAgain) {
    const WarningCase& c = GetParam();
    startWithDocument();
    ASSERT_FALSE(HasFatalFailure());
    CTabvane32Doc& doc = *document()->doc;
    prompter.onAsk = [this, noted = prompter.onAsk](const std::string& text) {
        if (noted) noted(text);
        steps.push_back("asked: " + text);
    };
    windows.work = [this](QDialog& d) { work(d); };
    windows.arm(Answer::First);

    // The user's own edit: an annotation typed into Insert Annotation.
    triggerCommand(cmd::InsertAnnotation);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settleBounded());
    const std::vector<std::string> before = documentContents(doc);
    ASSERT_TRUE(holds(before, kTypedNote)) << "the annotation did not land";
    ASSERT_TRUE(doc.IsModified());
    const int laidOut = doc.timesLaidOutAnew;
    // Its properties unmarked, as a template leaves them: a Cancel that
    // marks them would have close offer an unchanged template.
    doc.propertiesChanged = 0;

    // The sheet OK, Apply Style Changes OK with what it preselects, then
    // the warning answered as the case says.
    steps.clear();
    prompter.answer = c.warningOk ? Answer::First : Answer::Cancel;
    triggerCommand(c.command);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settleBounded());
    windows.disarm();
    windows.work = nullptr;
    prompter.answer = Answer::First;

    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(
        std::vector<std::string>(steps.begin() + 1, steps.end()),
        (std::vector<std::string>{"Apply Style Changes, All pages, and then reload the document",
                                  std::string("asked: ") + kReloadModifiedQuestion}))
        << steps.front();
    const std::vector<std::string> after = documentContents(doc);
    if (c.warningOk) {
        EXPECT_EQ(doc.timesLaidOutAnew, laidOut + 1) << "OK did not reload";
        EXPECT_FALSE(holds(after, kTypedNote)) << "the reload kept the annotation";
        EXPECT_NE(styleLines(after, styleName), styleLines(before, styleName))
            << "the style change was lost";
    } else {
        EXPECT_EQ(doc.timesLaidOutAnew, laidOut) << "Cancel reloaded the document";
        EXPECT_TRUE(holds(after, kTypedNote)) << "Cancel lost the annotation";
        EXPECT_TRUE(after == before) << "Cancel changed the document: "
                                     << contentsDifference(before, after, "before", "after");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.propertiesChanged, 0) << "Cancel marked the properties changed";
    }
    EXPECT_EQ(endChecks(), "");
}

const WarningCase kCases[] = {
    {"FormatStylesCancel", cmd::FormatStyles, false},
    {"FormatStylesOk", cmd::FormatStyles, true},
    {"DocumentPropertiesCancel", cmd::DocumentProperties, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, StyleReloadWarning, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WarningCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
