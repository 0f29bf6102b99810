// Every command in every state: with the real main window and a document of
// several pages that holds a picture, an annotation and an attachment, each
// enabled command of the menus, the toolbars and the context menus is
// triggered through its real action, once with every question answered with
// its first answer and once with Cancel, and after each the program must
// still run, its event queue must run dry, and the document must still save
// and read back with its pages.
//
// The commands are read from the menu tables (the main window's, the
// document window's, the table view's context menu and the contents pane's
// two), the toolbars' actions and the toolbars' boxes, so a new command is
// swept without a new test. Nothing is left out: printing goes to a PDF file
// (the application's printer is pointed at one), and the pages and files the
// desktop would open (Help, the exports that open their result) go to a
// stand-in for the desktop's opener, so no command starts another program or
// reaches a printer. Exit ends the session, so it comes last in each state.
//
// One test a state, so that CTest runs the states side by side.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <set>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/model/ElementView.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/SessionFixture.h"
#include "views/controls/ColorCombo.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/MenuResources.h"

namespace {

enum class State {
    NoDocument,
    NothingSelected,
    CellSelected,
    PictureSelected,
    AnnotationSelected,
    PictureInTwoWindows,  // the same picture selected in two windows of the document
    AttachmentsPage,      // shown, with the attachment selected
    ContentsFocused,
    PrintPreview,
    MaximisedInactive,  // a maximised window while another program has the focus
};

struct StateCase {
    State state;
    const char* name;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

const StateCase kStates[] = {
    {State::NoDocument, "NoDocument"},
    {State::NothingSelected, "NothingSelected"},
    {State::CellSelected, "CellSelected"},
    {State::PictureSelected, "PictureSelected"},
    {State::AnnotationSelected, "AnnotationSelected"},
    {State::PictureInTwoWindows, "PictureInTwoWindows"},
    {State::AttachmentsPage, "AttachmentsPage"},
    {State::ContentsFocused, "ContentsFocused"},
    {State::PrintPreview, "PrintPreview"},
    {State::MaximisedInactive, "MaximisedInactive"},
};

// A command of the menus or toolbars (its action), or a toolbar box.
struct Command {
    int id = 0;
    QComboBox* box = nullptr;
    std::string name() const {
        return (box ? "box " : "") + commandName(id) + " (" + std::to_string(id) + ")";
    }
};

void addMenuIds(const std::vector<MenuItem>& items, std::vector<int>& ids) {
    for (const MenuItem& item : items) {
        if (item.isSubmenu()) addMenuIds(item.items, ids);
        if (item.id != 0) ids.push_back(item.id);
    }
}

// The menus' commands, the toolbars' actions and their boxes, each once, in
// the order the tables give them. Exit is left to the end of a state.
std::vector<Command> sweptCommands(MainFrame& main) {
    std::vector<int> ids;
    for (int menu : {kMenuMain, kMenuTabDocument, kMenuZtvDocument, kMenuViewContext,
                     kMenuContentsColumn, kMenuContentsHeading})
        for (const MenuItem& popup : menuResource(menu)) addMenuIds(popup.items, ids);
    std::vector<QComboBox*> boxes;
    for (QToolBar* bar : {main.upperBar(), main.lowerBar(), main.pageBar()}) {
        for (QAction* a : bar->actions())
            if (const int id = a->data().toInt()) ids.push_back(id);
        for (QComboBox* box : bar->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
            if (box->objectName().startsWith(QStringLiteral("box"))) boxes.push_back(box);
    }
    std::vector<Command> out;
    std::set<int> seen{cmd::AppExit};
    for (int id : ids)
        if (seen.insert(id).second) out.push_back({id, nullptr});
    for (QComboBox* box : boxes) out.push_back({box->objectName().mid(3).toInt(), box});
    return out;
}

class CommandSweep : public SessionFixture, public ::testing::WithParamInterface<StateCase> {
protected:
    State state() const { return GetParam().state; }

    // The session in the state, made again from the start when a command
    // closed, replaced or emptied what the state needs.
    void enter();
    // Runs one command with one way of answering; "" when the checks after
    // it pass, else what went wrong.
    std::string run(const Command& c, Answer answer);
    // A user's choice in a toolbar box: the next item with the first answer;
    // with Cancel, the colour boxes' "Other..." (whose chooser is cancelled)
    // and a new name typed into the Style box (whose offer is cancelled).
    bool useBox(QComboBox* box, Answer answer);

private:
    void arrangeWindows();
    void select();
    void selectIn(TableView& v, int type, double fx = 0.5, double fy = 0.5);
    void selectCell(TableView& v);
    void clearByClick(TableView& v);
    void clickToSelect(TableView& v, QPoint at);
};

void CommandSweep::enter() {
    const bool ready = app && main().isVisible() &&
                       (state() == State::NoDocument ? app->documents().empty() : documentIntact());
    if (!ready) {
        stop();
        state() == State::NoDocument ? startEmpty() : startWithDocument();
    }
    // Bars the user may have hidden come back.
    if (!main().toolbarsShown()) app->runCommand(cmd::Toolbars);
    main().statusBar()->show();
    main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
    if (state() != State::NoDocument) {
        arrangeWindows();
        select();
    }
    settleBounded();
}

void CommandSweep::arrangeWindows() {
    const std::size_t windowsWanted = state() == State::PictureInTwoWindows ? 2 : 1;
    while (document()->frames.size() > windowsWanted) {
        document()->frames.back()->close();
        settleBounded();
    }
    if (document()->frames.size() < windowsWanted) app->newWindow(*document());
    for (ChildFrame* f : document()->frames)
        if (f->isMaximized() || f->isMinimized()) f->showNormal();
    main().area()->setActiveSubWindow(frame());
    if (frame()->splitOrientation() == SplitHidden) frame()->setSplitOrientation(SplitLeft);
    const int preview = state() == State::PrintPreview ? 1 : 0;
    if (startupSettings().printPreview != preview) view()->togglePreview();
    settleBounded();
}

// A click on the element, unless it is selected already (a second click
// on a selected cell begins editing its text). Where a text lies over the
// element (the table's titles over the picture at the page's corner) the
// click takes the text, and the element is selected as the click selects
// what it hits.
void CommandSweep::selectIn(TableView& v, int type, double fx, double fy) {
    ZunaList* element = elementOn(v.shownPage(), type);
    ASSERT_NE(element, nullptr) << "no element of type " << type << " on the page";
    if (v.selectedItem() == element) return;
    clearByClick(v);
    clickToSelect(v, pointOf(v, *element, fx, fy));
    if (v.selectedItem() != element) v.selectElement(element, HitState::WholeElement);
}

// After a dialog the view takes the first click as the one that makes the
// program active again, as a user's first click: a second one selects.
void CommandSweep::clickToSelect(TableView& v, QPoint at) {
    click(&v, at);
    if (!v.selectedItem()) click(&v, at);
}

// A click beside the elements lets the selection go, as it does for a user.
void CommandSweep::clearByClick(TableView& v) {
    v.setFocus();
    if (!v.selectedItem()) return;
    clickToSelect(v, QPoint(v.width() - 25, v.height() - 25));
    EXPECT_EQ(v.selectedItem(), nullptr) << "a click beside the elements kept the selection";
}

void CommandSweep::selectCell(TableView& v) {
    auto* grid = static_cast<ZunaCellArray*>(elementOn(v.shownPage(), ZI_CELL_ARRAY));
    ASSERT_NE(grid, nullptr);
    if (v.selectedItem() == grid) return;
    clearByClick(v);
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->columns(); ++c) {
            ZunaCell* cell = grid->cell(r, c);
            if (std::string(cell->textOrEmpty()) != "120") continue;
            const platform::Point origin{grid->rect.left, grid->rect.top};
            platform::Rect d;
            cell->deviceRect(&v, d, &origin);
            v.setFocus();
            clickToSelect(v, QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
            EXPECT_EQ(v.selectedItem(), grid) << "a click did not select the cell";
            return;
        }
    ADD_FAILURE() << "no cell to select";
}

void CommandSweep::select() {
    // The picture alone is on the second table page; the annotation covers
    // it on the first.
    const int page = state() == State::AttachmentsPage ? 0
                     : state() == State::PictureSelected || state() == State::CellSelected ||
                             state() == State::PictureInTwoWindows
                         ? 2
                         : 1;
    for (ChildFrame* f : document()->frames)
        if (f->tableView()->currentIndex() != page) f->tableView()->gotoPage(page);
    settleBounded();
    TableView& v = *view();
    switch (state()) {
        case State::CellSelected:
            selectCell(v);
            break;
        case State::PictureSelected:
            selectIn(v, ZI_PICTURE);
            break;
        case State::PictureInTwoWindows:
            for (ChildFrame* f : document()->frames) {
                main().area()->setActiveSubWindow(f);
                selectIn(*f->tableView(), ZI_PICTURE);
            }
            main().area()->setActiveSubWindow(frame());
            break;
        case State::AnnotationSelected:
            // Its corner away from the picture.
            selectIn(v, ZI_ANNOTATION, 0.85, 0.8);
            break;
        case State::AttachmentsPage:
            selectIn(v, ZI_ATTACHMENT_FILE);
            break;
        case State::ContentsFocused: {
            clearByClick(v);
            QWidget* pane = frame()->contentsPane()->viewport();
            click(pane, QPoint(30, pane->height() - 5));
            EXPECT_TRUE(frame()->contentsActive());
            break;
        }
        case State::MaximisedInactive:
            clearByClick(v);
            frame()->showMaximized();
            settleBounded();
            // The focus goes to another program.
            QWindowSystemInterface::handleWindowActivated(nullptr);
            QCoreApplication::processEvents();
            EXPECT_FALSE(main().isActiveWindow());
            break;
        default:
            clearByClick(v);
            break;
    }
}

bool CommandSweep::useBox(QComboBox* box, Answer answer) {
    if (!box->isEnabled() || !box->isVisibleTo(&main())) return false;
    if (answer == Answer::First) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        return true;
    }
    if (auto* colours = qobject_cast<ColorCombo*>(box)) {
        const int other = colours->customIndex();
        colours->setCurrentIndex(other);
        emit colours->activated(other);
        return true;
    }
    if (box == main().styleBox()) {
        box->setFocus();
        box->lineEdit()->setText(QStringLiteral("Swept"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return true;
    }
    return false;
}

std::string CommandSweep::run(const Command& c, Answer answer) {
    prompter.answer = answer;
    prompter.asked.clear();
    windows.answered.clear();
    windows.stuck.clear();
    const QSet<QWidget*> before = WindowAnswerer::shownWindows();
    if (c.box) {
        if (!useBox(c.box, answer)) return {};
    } else {
        QAction* action = app->actions().action(c.id);
        app->actions().updateAction(c.id);
        if (!action->isEnabled()) return {};
    }
    std::fprintf(stderr, "sweep %s: %s, %s\n", GetParam().name, c.name().c_str(),
                 answerName(answer));
    windows.arm(answer);
    if (!c.box) app->actions().action(c.id)->trigger();
    settleBounded();
    WindowAnswerer::closeNewWindows(before);
    std::string problem = endChecks();
    windows.disarm();
    if (!windows.stuck.isEmpty())
        problem +=
            " a dialog stayed open: " + windows.stuck.join(QStringLiteral(", ")).toStdString();
    if (problem.empty()) return {};
    return c.name() + " with " + answerName(answer) + ": " + problem + "\n" + prompter.takeAsked();
}

}  // namespace

TEST_P(CommandSweep, EveryCommandKeepsTheSessionWhole) {
    enter();
    const std::vector<Command> commands = sweptCommands(main());
    ASSERT_GT(commands.size(), 50u);
    for (const Command& c : commands)
        for (Answer answer : {Answer::First, Answer::Cancel}) {
            enter();
            // Boxes are found again: a new start made new ones.
            Command now = c;
            if (c.box) now.box = main().findChild<QComboBox*>(QStringLiteral("box%1").arg(c.id));
            const std::string problem = run(now, answer);
            EXPECT_EQ(problem, "");
            // Whatever was left behind is not carried to the next command.
            if (!problem.empty()) stop();
        }
    // Exit: Cancel keeps the program, the first answer ends it.
    for (Answer answer : {Answer::Cancel, Answer::First}) {
        enter();
        prompter.answer = answer;
        windows.arm(answer);
        std::fprintf(stderr, "sweep %s: Exit, %s\n", GetParam().name, answerName(answer));
        app->actions().action(cmd::AppExit)->trigger();
        EXPECT_TRUE(settleBounded()) << "Exit with " << answerName(answer);
        windows.disarm();
        const bool modified = document() && document()->doc->IsModified();
        if (answer == Answer::Cancel && modified) {
            EXPECT_TRUE(main().isVisible()) << "Exit cancelled, yet the window closed";
            EXPECT_EQ(endChecks(), "") << "Exit with Cancel";
        }
    }
    EXPECT_FALSE(main().isVisible()) << "Exit with the first answer left the window open";
}

INSTANTIATE_TEST_SUITE_P(States, CommandSweep, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });
