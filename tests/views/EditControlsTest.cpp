// The filtering edit and the editable list on the real widgets: what is
// typed, what beeps, what the owner hears, and where the in-place editor
// goes.

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "tests/common/ScriptedPrompter.h"
#include "views/controls/CFancyEdit.h"
#include "views/controls/CSuperList.h"

namespace {

struct EditControlsTest : ::testing::Test {
    EditControlsTest() { setPrompter(&prompter); }
    ~EditControlsTest() override { setPrompter(nullptr); }
    ScriptedPrompter prompter;
};

struct FilterCase {
    CFancyEdit::Filter filter;
    const char* typed;
    const char* kept;
    int beeps;
};

TEST_F(EditControlsTest, FilteredTyping) {
    const FilterCase cases[] = {
        {1, "12a", "12", 1},
        {5, "-1.5E+3", "-1.5E+3", 0},
        {3, "1-2", "12", 1},
        {8, " x", "x", 1},
        {7, " x", " x", 0},
        {6, "a_9-", "a_9", 1},
        {std::string("ABC"), "ABCa", "ABC", 1},
        {0, "any thing", "any thing", 0},
    };
    for (const FilterCase& c : cases) {
        CFancyEdit edit;
        edit.setFilter(c.filter);
        prompter.beeps = 0;
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.kept) << c.typed;
        EXPECT_EQ(prompter.beeps, c.beeps) << c.typed;
    }
}

TEST_F(EditControlsTest, ControlKeysReturnAndHighCharactersPass) {
    CFancyEdit edit;
    edit.setFilter(1);
    int returns = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
    QTest::keyClicks(&edit, "12");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1");
    QTest::keyClick(&edit, Qt::Key_Return);  // refused with a beep, swallowed
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(returns, 0);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);  // not offered to the filter
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(returns, 1);
    // Characters above 126 are never offered to the filter.
    edit.setFilter(std::string("ABC"));
    QKeyEvent high(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\u00e9"));
    QApplication::sendEvent(&edit, &high);
    EXPECT_EQ(edit.text(), QString::fromUtf8("1\u00e9"));
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_FALSE(edit.filterChar(0x141));  // a key offered by the key handler
}

TEST_F(EditControlsTest, SelectionComesBackWithTheFocus) {
    QWidget window;
    auto* edit = new CFancyEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setText("abcdefgh");
    edit->setFocus();
    edit->setSelection(3, 5);
    other->setFocus();
    EXPECT_EQ(edit->keptStart(), 3);
    EXPECT_EQ(edit->keptEnd(), 5);
    edit->setSelection(3, 5);  // as the focus handler does
    edit->setFocus();
    EXPECT_EQ(edit->selectedText(), "de");
    edit->setSelection(-1, 0);
    EXPECT_FALSE(edit->hasSelectedText());
}

struct Owner : CSuperList {
    Owner() {
        setEditable(true);
        insertColumn("Name", 80);
        insertColumn("Value", 80);
        for (int i = 0; i < 200; ++i) addRow({QString("row %1").arg(i), QString()});
        setFixedSize(200, 150);
    }
    int editorKind(int column) override { return column == 1 ? 1 : 0; }
    int onEditChange(const std::string& text) override {
        texts.push_back(text);
        return answer;
    }
    int onMarkClick(int row) override {
        marks.push_back(row);
        return 1;
    }
    std::vector<std::string> texts;
    std::vector<int> marks;
    int answer = 0;
};

TEST_F(EditControlsTest, EditableListEditorAndMarks) {
    Owner list;
    list.show();
    QApplication::setActiveWindow(&list);
    auto click = [&](int row, int column, int dx = 0) {
        const QRect r = list.visualRect(list.model()->index(row, column));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + 3 + dx, r.center().y()));
    };
    click(2, 0, 20);  // no editor in column 0
    EXPECT_EQ(list.openEdit(), nullptr);
    EXPECT_EQ(list.currentItem(), 2);
    click(2, 1);
    ASSERT_NE(list.openEdit(), nullptr);
    list.answer = 1;
    QTest::keyClicks(list.openEdit(), "ab");
    EXPECT_EQ(list.texts, (std::vector<std::string>{"A", "AB"}));  // capitals, every keystroke
    EXPECT_EQ(list.rowImage(2), 2);
    list.answer = 0;
    QTest::keyClick(list.openEdit(), 'c');
    EXPECT_EQ(list.rowImage(2), 0);

    // Scrolled out of sight the editor goes with its row; scrolled back it
    // is in its cell again.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_GT(list.rowAt(0), 2);
    ASSERT_NE(list.openEdit(), nullptr);
    EXPECT_FALSE(list.viewport()->rect().intersects(list.openEdit()->geometry()));
    list.verticalScrollBar()->setValue(0);
    ASSERT_NE(list.openEdit(), nullptr);
    EXPECT_EQ(list.openEdit()->geometry(), list.visualRect(list.model()->index(2, 1)));

    // Another row through setCurrentItem drops the editor.
    list.setCurrentItem(4);
    EXPECT_EQ(list.openEdit(), nullptr);

    // A click at x 18 or less asks for the mark first; at 19 it does not.
    list.setRowImage(5, 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(10, list.visualRect(list.model()->index(5, 0)).center().y()));
    EXPECT_EQ(list.marks, std::vector<int>{5});
    EXPECT_EQ(list.rowImage(5), 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(19, list.visualRect(list.model()->index(6, 0)).center().y()));
    EXPECT_EQ(list.marks, std::vector<int>{5});

    // Right of the last column opens nothing.
    const QRect last = list.visualRect(list.model()->index(1, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(last.right() + 5, last.center().y()));
    EXPECT_EQ(list.openEdit(), nullptr);
}

// The open editor follows its column when the user drags the edge of the
// heading before it, wider and then narrower.
TEST_F(EditControlsTest, EditableListEditorFollowsItsColumn) {
    Owner list;
    list.show();
    QApplication::setActiveWindow(&list);
    const QRect cell = list.visualRect(list.model()->index(2, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(list.openEdit(), nullptr);
    QHeaderView* header = list.horizontalHeader();
    const auto dragEdge = [&](int column, int dx) {
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const QPoint from(edge, header->height() / 2);
        QWidget* w = header->viewport();
        QTest::mouseMove(w, from);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // A move with the button held, as the hand makes it.
        const QPoint to = from + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    };
    dragEdge(0, 30);
    ASSERT_GT(list.columnWidth(0), 80);
    ASSERT_NE(list.openEdit(), nullptr);
    EXPECT_EQ(list.openEdit()->geometry(), list.visualRect(list.model()->index(2, 1)));
    dragEdge(0, -50);
    ASSERT_LT(list.columnWidth(0), 80);
    ASSERT_NE(list.openEdit(), nullptr);
    EXPECT_EQ(list.openEdit()->geometry(), list.visualRect(list.model()->index(2, 1)));
}

TEST_F(EditControlsTest, ReadOnlyListOnlyMovesTheCurrentRow) {
    Owner list;
    list.setEditable(false);
    list.show();
    const QRect r = list.visualRect(list.model()->index(3, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(list.currentItem(), 3);
    EXPECT_EQ(list.openEdit(), nullptr);
    EXPECT_EQ(list.currentRow(), 3);  // the list selected the row itself
}

}  // namespace
