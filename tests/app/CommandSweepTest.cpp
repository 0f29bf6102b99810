// Every command in every state: with the real main window and a document of
// several pages that holds a picture, an annotation and an attachment, each
// enabled command of the menus, the toolbars and the context menus is
// triggered through its real action, once with every question answered with
// its first answer and once with Cancel, and after each the program must
// still run, its event queue must run dry, the document must still save and
// read back whole, and every file the program saved meanwhile must read back
// as what was open. Each state runs the number of commands it expects, so a
// command that turns grey for good is missed; each command starts from the
// state with the same settings (Auto Freeze, cell outlines, orientation and
// the rest a command changes are undone by a fresh start).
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
// The keys of each kind of window are pressed as a user presses them, to the
// widget that has the focus: a TAB document's window runs its key table's
// command whatever pane has the focus; a .ztv document's window and the main
// window with no document run none.
//
// One test a state, so that CTest runs the states side by side.
// TABVANE_SWEEP_COMMANDS ("32789,57636") runs only the commands of those ids
// in each state, and Exit, without the counts: to see one command's checks
// quickly.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "app/ChildFrame.h"
#include "app/ExportCommands.h"
#include "app/MainFrame.h"
#include "engine/model/ElementView.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "export/ExportPageList.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/ExportedRows.h"
#include "tests/app/SessionFixture.h"
#include "tests/common/Golden.h"
#include "views/contents/ContentsSheet.h"
#include "views/contents/ContentsView.h"
#include "views/controls/ColorCombo.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/dialogs/ExportDialog.h"
#include "views/dialogs/FindDialog.h"
#include "views/dialogs/FormatBordersDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/MenuResources.h"
#include "windoc/QtText_qt.h"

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
    ContentsHidden,     // the document window without its contents pane
};

struct StateCase {
    State state;
    const char* name;
    // The commands that run in the state (those enabled there): one that
    // turns grey for good, or a new one, changes the count.
    std::size_t commands;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

const StateCase kStates[] = {
    {State::NoDocument, "NoDocument", 10},
    {State::NothingSelected, "NothingSelected", 55},
    {State::CellSelected, "CellSelected", 68},
    {State::PictureSelected, "PictureSelected", 69},
    {State::AnnotationSelected, "AnnotationSelected", 69},
    {State::PictureInTwoWindows, "PictureInTwoWindows", 71},
    {State::AttachmentsPage, "AttachmentsPage", 68},
    {State::ContentsFocused, "ContentsFocused", 51},
    {State::PrintPreview, "PrintPreview", 55},
    {State::MaximisedInactive, "MaximisedInactive", 55},
    {State::ContentsHidden, "ContentsHidden", 56},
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

// ---- what a dialog's OK must change ------------------------------------------

// The lines of the document's contents that start with one of prefixes (a
// head line's name, a style's), each "" when it has none.
std::vector<std::string> linesOf(const CTabvane32Doc& doc,
                                 const std::vector<std::string>& prefixes) {
    std::vector<std::string> out(prefixes.size());
    for (const std::string& line : documentContents(doc))
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            if (line.rfind(prefixes[i] + " ", 0) == 0) out[i] = line;
    return out;
}

// A change the user made in a dialog, and where it must be seen after OK.
struct Landing {
    std::string what;
    std::function<std::string()> landed;  // "" when it is seen there
    std::shared_ptr<bool> accepted;       // whether the dialog closed with OK
};

// The word with a letter of Windows-1252 the session's last page holds, as
// the user types it into the Find dialog.
const QString kFindWord = QStringLiteral("Caf\u00e9 visits");

class CommandSweep : public SessionFixture, public ::testing::WithParamInterface<StateCase> {
protected:
    State state() const { return GetParam().state; }

    // The session in the state, made again from the start, with the
    // settings of a first start, when a command closed, replaced or emptied
    // what the state needs or changed a setting.
    void enter();
    // Runs one command with one way of answering, when it is enabled (ran
    // says so); "" when the checks after it pass, else what went wrong.
    std::string run(const Command& c, Answer answer, bool& ran);
    // A user's choice in a toolbar box: the next item with the first answer;
    // with Cancel, the colour boxes' "Other..." (whose chooser is cancelled)
    // and a new name typed into the Style box (whose offer is cancelled).
    bool useBox(QComboBox* box, Answer answer);

    // The user's change to a dialog before its OK: a control of every page
    // of Document Properties, Options, Format Cell, Format Borders, Contents
    // Properties and Goto Page set to another value; m_landings gets where
    // each must be seen.
    void workDialog(QDialog& dialog);
    // Save Template writes the pictures of the first page of the page list,
    // which in the session's document is its Attachments page, and places
    // them by the paper's shape: other.tab, a document of table pages only,
    // opened beside it, given the house template's pictures and turned
    // portrait, is the one saved. "" when it is active so.
    std::string portraitTemplateSource();
    // "" when every change of an accepted dialog landed.
    std::string landingsChecked();
    // After Find opened its dialog: the word typed and Find Next pressed; ""
    // when the view reached the word on the last page.
    std::string findChecked();

private:
    TableView* activeView() {
        ChildFrame* f = app ? main().activeChild() : nullptr;
        return f ? f->tableView() : nullptr;
    }
    bool isOpen(const CTabvane32Doc& doc) const {
        for (const auto& d : app->documents())
            if (d->doc.get() == &doc) return true;
        return false;
    }
    // A change to the document's lines of prefixes that must be seen.
    void expectLinesChange(const std::string& what, const CTabvane32Doc& doc,
                           const std::vector<std::string>& prefixes);
    void workStyleSheet(CStyleDialog& sheet);
    std::vector<Landing> m_landings;
    std::shared_ptr<bool> m_accepted;

private:
    // The settings the commands change, as a fresh start has them.
    struct Settings {
        StartupSettings startup;
        int orientation = 0, twoPage = 0, frameBorder = 0, tableLocked = 0;
        bool frozen = false;
    };
    Settings settingsNow() const;
    bool settingsAsAtStart() const;
    // Lets the program settle on the way into the state; a queue that never
    // runs dry fails the test, naming the step.
    void settleEntering(const char* step);
    void arrangeWindows();
    void select();
    void selectIn(TableView& v, int type, double fx = 0.5, double fy = 0.5);
    void selectCell(TableView& v);
    void clearByClick(TableView& v);
    void clickToSelect(TableView& v, QPoint at);

    Settings m_atStart;
};

CommandSweep::Settings CommandSweep::settingsNow() const {
    Settings s;
    s.startup = startupSettings();
    if (OpenDocument* d = document()) {
        s.orientation = d->doc->orientation;
        s.twoPage = d->doc->twoPage;
        s.frameBorder = d->doc->frameBorder;
        s.tableLocked = d->doc->tableLocked;
        for (ChildFrame* f : d->frames) s.frozen = s.frozen || f->tableView()->frozen;
    }
    return s;
}

bool CommandSweep::settingsAsAtStart() const {
    const Settings now = settingsNow();
    const StartupSettings &a = now.startup, &b = m_atStart.startup;
    // Print preview is the state's own.
    return a.defaultScale == b.defaultScale && a.cellColour == b.cellColour &&
           a.showBorder == b.showBorder && a.useMetric == b.useMetric &&
           a.noFlicker == b.noFlicker && a.autoFreeze == b.autoFreeze &&
           now.orientation == m_atStart.orientation && now.twoPage == m_atStart.twoPage &&
           now.frameBorder == m_atStart.frameBorder && now.tableLocked == m_atStart.tableLocked &&
           now.frozen == m_atStart.frozen;
}

void CommandSweep::settleEntering(const char* step) {
    std::string busy;
    if (turnsToIdle(kIdleTurns, &busy) < 0)
        ADD_FAILURE() << "entering " << GetParam().name << ", " << step
                      << ": the event queue never ran dry; the last 20 delivered:" << busy;
}

void CommandSweep::enter() {
    const bool ready = app && main().isVisible() && settingsAsAtStart() &&
                       (state() == State::NoDocument ? app->documents().empty() : documentIntact());
    if (!ready) {
        std::fprintf(stderr, "sweep %s: a fresh start\n", GetParam().name);
        stop();
        forgetSettings();
        state() == State::NoDocument ? startEmpty() : startWithDocument();
        m_atStart = settingsNow();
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
    settleEntering("at its end");
}

void CommandSweep::arrangeWindows() {
    const std::size_t windowsWanted = state() == State::PictureInTwoWindows ? 2 : 1;
    while (document()->frames.size() > windowsWanted) {
        document()->frames.back()->close();
        settleEntering("closing a window");
    }
    if (document()->frames.size() < windowsWanted) app->newWindow(*document());
    for (ChildFrame* f : document()->frames)
        if (f->isMaximized() || f->isMinimized()) f->showNormal();
    main().area()->setActiveSubWindow(frame());
    const int split = state() == State::ContentsHidden ? SplitHidden : SplitLeft;
    if (frame()->splitOrientation() != split) frame()->setSplitOrientation(split);
    const int preview = state() == State::PrintPreview ? 1 : 0;
    if (startupSettings().printPreview != preview) view()->togglePreview();
    settleEntering("arranging the windows");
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
    settleEntering("going to the page");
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
            settleEntering("maximising the window");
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

void CommandSweep::expectLinesChange(const std::string& what, const CTabvane32Doc& doc,
                                     const std::vector<std::string>& prefixes) {
    const std::vector<std::string> was = linesOf(doc, prefixes);
    m_landings.push_back({what,
                          [this, &doc, prefixes, was]() -> std::string {
                              if (!isOpen(doc)) return "its document closed";
                              const std::vector<std::string> now = linesOf(doc, prefixes);
                              for (std::size_t i = 0; i < now.size(); ++i)
                                  if (now[i] == was[i])
                                      return "the document's line stayed \"" + now[i] + "\"";
                              return {};
                          },
                          m_accepted});
}

namespace {
// A click to a control the user can reach; false when it is out of reach.
bool clickIfReachable(QAbstractButton* b) {
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    return true;
}
}  // namespace

void CommandSweep::workStyleSheet(CStyleDialog& sheet) {
    CTabvane32Doc& doc = sheet.document();
    // Global Styles works on a document of its own, which no check reads.
    if (!isOpen(doc)) return;
    for (int i = 0; i < sheet.pageCount(); ++i) {
        sheet.tabs()->setCurrentIndex(i);
        if (sheet.currentIndex() != i) return;  // the page before refused to be left
        CZtvPropertyPage* page = sheet.page(i);
        const std::string tab = "Document Properties " + page->title().toStdString() + ": ";
        if (auto* g = dynamic_cast<CStyleGeneral*>(page)) {
            g->cellMargin->setFocus();
            const bool last = g->cellMargin->currentIndex() + 1 >= g->cellMargin->count();
            expectLinesChange(tab + "Cell Margin", doc, {"head cell margin"});
            QTest::keyClick(g->cellMargin, last ? Qt::Key_Up : Qt::Key_Down);
            expectLinesChange(tab + "Smart Footers", doc, {"head smart footers"});
            if (!clickIfReachable(g->smartFooters)) m_landings.pop_back();
        } else if (auto* l = dynamic_cast<CStyleLayout*>(page)) {
            expectLinesChange(tab + "no caption stretch", doc, {"head no caption stretch"});
            if (!clickIfReachable(l->noCaptionStretch)) m_landings.pop_back();
        } else if (auto* v = dynamic_cast<CStyleValues*>(page)) {
            expectLinesChange(tab + "value ranges", doc, {"head value ranges on"});
            if (!clickIfReachable(v->enable)) m_landings.pop_back();
        } else if (auto* b = dynamic_cast<CStylesBorder*>(page)) {
            expectLinesChange(tab + "Underline Completely", doc, {"head full underline"});
            if (!clickIfReachable(b->underlineCompletely)) m_landings.pop_back();
        } else if (auto* sh = dynamic_cast<CStyleShading*>(page)) {
            expectLinesChange(tab + "Enable row shading", doc, {"head shade percent, absolute"});
            if (!clickIfReachable(sh->enable)) m_landings.pop_back();
        } else if (auto* st = dynamic_cast<CStylesString*>(page)) {
            expectLinesChange(tab + "OEM", doc, {"head OEM to ANSI"});
            if (!clickIfReachable(st->oem)) m_landings.pop_back();
        } else if (auto* style = dynamic_cast<CStylesSheet*>(page)) {
            QListWidgetItem* item = style->styleList->currentItem();
            if (!item) continue;
            expectLinesChange(tab + "Bold of " + item->text().toStdString(), doc,
                              {"style " + qtToCp1252(item->text())});
            if (!clickIfReachable(style->bold)) m_landings.pop_back();
        }
    }
}

void CommandSweep::workDialog(QDialog& d) {
    m_accepted = std::make_shared<bool>(false);
    QObject::connect(&d, &QDialog::accepted, [accepted = m_accepted] { *accepted = true; });
    TableView* v = activeView();
    if (auto* sheet = dynamic_cast<CStyleDialog*>(&d)) {
        workStyleSheet(*sheet);
    } else if (auto* options = dynamic_cast<COptionsDialog*>(&d)) {
        const bool metric = startupSettings().useMetric;
        m_landings.push_back({"Options: Use metric measurements",
                              [metric]() -> std::string {
                                  return startupSettings().useMetric != metric
                                             ? std::string()
                                             : "the setting stayed " + std::to_string(metric);
                              },
                              m_accepted});
        clickIfReachable(options->useMetric());
    } else if (auto* cell = dynamic_cast<FormatCellDialog*>(&d); cell && v && v->selectedItem()) {
        // The cell the selection starts at, or the element selected.
        ZunaList* target = v->selectedItem();
        const GridSelection at = v->cellSelection();
        if (target->type == ZI_CELL_ARRAY && at.lastRow >= at.firstRow)
            target = static_cast<ZunaCellArray*>(target)->cell(at.firstRow, at.firstColumn);
        const CellFormat was = target->format();
        // Its alignment and its weight: two ways at once.
        QAbstractButton* other = nullptr;
        for (QAbstractButton* b : cell->horizontalGroup()->buttons())
            if (!b->isChecked() && b->isEnabled()) other = b;
        if (!clickIfReachable(other) || !clickIfReachable(cell->boldBox())) return;
        m_landings.push_back({"Format Cell: alignment and Bold",
                              [this, v = QPointer<TableView>(v), target, was]() -> std::string {
                                  if (!v || !isOpen(v->document())) return "its document closed";
                                  const CellFormat& now = target->format();
                                  std::string problem;
                                  if (now.justification == was.justification)
                                      problem += "its alignment stayed; ";
                                  if (now.font.flags == was.font.flags)
                                      problem += "its weight stayed; ";
                                  return problem.empty() ? std::string()
                                                         : "the element: " + problem;
                              },
                              m_accepted});
    } else if (auto* borders = dynamic_cast<FormatBordersDialog*>(&d); borders && v) {
        // Another way of boxing the tables.
        QRadioButton* other = nullptr;
        for (int mode = 0; mode < 5; ++mode)
            if (QRadioButton* b = borders->modeButton(mode); b && !b->isChecked() && b->isEnabled())
                other = b;
        expectLinesChange("Format Borders: another boxing", v->document(),
                          {"head bordering style"});
        if (!clickIfReachable(other)) m_landings.pop_back();
    } else if (auto* contents = dynamic_cast<ContentsSheet*>(&d); contents && v) {
        for (int i = 0; i < contents->pageCount(); ++i)
            if (contents->page(i) == contents->general) contents->tabs()->setCurrentIndex(i);
        // A page that refuses to be left keeps the sheet on it.
        if (contents->page(contents->currentIndex()) != contents->general ||
            !contents->general->footer->isVisible())
            return;
        const std::string footer = "Swept footer " + std::to_string(m_landings.size());
        contents->general->footer->setFocus();
        contents->general->footer->selectAll();
        QTest::keyClicks(contents->general->footer, QString::fromStdString(footer));
        m_landings.push_back({"Contents Properties: Footer",
                              [this, v = QPointer<TableView>(v), footer]() -> std::string {
                                  if (!v || !isOpen(v->document())) return "its document closed";
                                  const std::string line =
                                      linesOf(v->document(), {"head contents footer"})[0];
                                  return line.find(footer) != std::string::npos
                                             ? std::string()
                                             : "the document's line is \"" + line + "\"";
                              },
                              m_accepted});
    } else if (auto* go = dynamic_cast<CGotoPage*>(&d); go && v) {
        const int last = v->document().pageListSize() - 1;
        const int number = v->document().hasAttachments ? last : last + 1;
        go->pageBox()->setFocus();
        go->pageBox()->lineEdit()->selectAll();
        QTest::keyClicks(go->pageBox()->lineEdit(), QString::number(number));
        m_landings.push_back({"Goto Page " + std::to_string(number),
                              [v = QPointer<TableView>(v), last]() -> std::string {
                                  if (!v) return "its window closed";
                                  return v->currentIndex() == last
                                             ? std::string()
                                             : "the view shows page index " +
                                                   std::to_string(v->currentIndex()) +
                                                   ", not the last, " + std::to_string(last);
                              },
                              m_accepted});
    }
}

std::string CommandSweep::portraitTemplateSource() {
    app->queueFile(folder.file("other.tab"));
    settleBounded();
    followDocuments();
    for (int id : {cmd::ApplyTemplate, cmd::Portrait}) {  // the chooser answers house.DFN
        app->actions().updateAction(id);
        app->actions().action(id)->trigger();
        settleBounded();
    }
    followDocuments();
    TableView* v = activeView();
    if (!v || std::filesystem::path(v->document().GetPathName()).filename() != "other.tab")
        return "other.tab is not the active document";
    const CTabvane32Doc& other = v->document();
    if (other.pageHeight <= other.pageWidth) return "other.tab did not turn portrait";
    if (templatePictureChoices(other)[1].size() != templatePictures.size())
        return "other.tab's first page lacks the template's pictures";
    return {};
}

std::string CommandSweep::landingsChecked() {
    std::string problems;
    for (const Landing& l : m_landings)
        if (*l.accepted)
            if (std::string why = l.landed(); !why.empty())
                problems += l.what + " chosen, then OK: " + why + "\n";
    m_landings.clear();
    return problems;
}

std::string CommandSweep::findChecked() {
    FindDialog* dialog = main().lastFindDialog();
    ChildFrame* f = main().activeChild();
    TableView* v = activeView();
    // In print preview a click does not let a found cell go again, so the
    // states after would start with it selected: Find is seen elsewhere.
    if (!dialog || !dialog->isVisible() || !v || f->contentsActive() ||
        startupSettings().printPreview)
        return {};
    dialog->textEdit()->setFocus();
    dialog->textEdit()->selectAll();
    // Key by key as a keyboard sends them, é among them (QTest's own
    // typing takes ASCII only).
    for (const QChar ch : kFindWord)
        for (QTest::KeyAction action : {QTest::Press, QTest::Release})
            QTest::sendKeyEvent(action, dialog->textEdit(), Qt::Key(ch.toUpper().unicode()),
                                QString(ch), Qt::NoModifier);
    QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
    settleBounded();
    const int last = v->document().pageListSize() - 1;
    std::string found;
    if (ZunaList* e = v->selectedItem(); e && e->type == ZI_CELL_ARRAY) {
        const GridSelection at = v->cellSelection();
        if (ZunaCell* c = static_cast<ZunaCellArray*>(e)->cell(at.firstRow, at.firstColumn))
            found = c->textOrEmpty();
    }
    if (v->currentIndex() == last && found == qtToCp1252(kFindWord)) return {};
    return "Find of \"" + kFindWord.toStdString() + "\" reached page index " +
           std::to_string(v->currentIndex()) + " (the word is on " + std::to_string(last) +
           ") with \"" + found + "\" selected\n";
}

std::string CommandSweep::run(const Command& c, Answer answer, bool& ran) {
    ran = false;
    prompter.answer = answer;
    prompter.asked.clear();
    windows.answered.clear();
    windows.stuck.clear();
    const QSet<QWidget*> before = WindowAnswerer::shownWindows();
    // With the first answer the document is as a save leaves it, unmarked,
    // so that a change the command makes without marking it shows; a
    // command enabled only for a changed document (Save) finds it changed.
    // With Cancel it is changed, as the session's additions left it, so
    // the questions before losing changes are asked (and cancelled). A box
    // asks nothing before it changes the document, so both its uses start
    // unmarked. Its properties start unmarked too, as a template leaves
    // them: an earlier command's mark would hide a later one's missing mark.
    CTabvane32Doc* doc = document() ? document()->doc.get() : nullptr;
    if (doc) {
        doc->SetModifiedFlag(!c.box && answer == Answer::Cancel);
        doc->propertiesChanged = 0;
    }
    if (c.box) {
        noteBeforeInput();
        if (!useBox(c.box, answer)) return {};
    } else {
        QAction* action = app->actions().action(c.id);
        app->actions().updateAction(c.id);
        if (!action->isEnabled() && doc && !doc->IsModified()) {
            doc->SetModifiedFlag(true);
            app->actions().updateAction(c.id);
        }
        if (!action->isEnabled()) return {};
        // Close All meets two changed documents, the session's and another:
        // each must be saved, not only the first.
        if (c.id == cmd::CloseAll && answer == Answer::First && doc) {
            app->queueFile(folder.file("other.tab"));
            settleBounded();
            followDocuments();
            for (const auto& d : app->documents()) d->doc->SetModifiedFlag(true);
        }
        if (c.id == cmd::SaveTemplate && answer == Answer::First && doc)
            if (std::string why = portraitTemplateSource(); !why.empty())
                return c.name() + ": " + why + "\n";
        noteBeforeInput();
    }
    ran = true;
    std::fprintf(stderr, "sweep %s: %s, %s\n", GetParam().name, c.name().c_str(),
                 answerName(answer));
    windows.arm(answer);
    m_landings.clear();
    windows.work = [this](QDialog& d) { workDialog(d); };
    if (!c.box) app->actions().action(c.id)->trigger();
    settleBounded();
    windows.work = nullptr;
    std::string problem = landingsChecked();
    if (answer == Answer::First && c.id == cmd::EditFind && !c.box) problem += findChecked();
    problem += printedChecked();
    // Two tables a page are seen where they go: on paper.
    if (answer == Answer::First && c.id == cmd::TwoTablesPerPage && !c.box && doc && document() &&
        document()->doc.get() == doc && doc->twoPage) {
        app->actions().action(cmd::PrintAllPages)->trigger();
        settleBounded();
        problem += printedChecked(true);
    }
    WindowAnswerer::closeNewWindows(before);
    problem += changesChecked() + endChecks();
    if (std::string saved = savedFilesReadBack(); !saved.empty()) problem += " " + saved;
    windows.disarm();
    if (!windows.stuck.isEmpty())
        problem +=
            " a dialog stayed open: " + windows.stuck.join(QStringLiteral(", ")).toStdString();
    if (problem.empty()) return {};
    return c.name() + " with " + answerName(answer) + ": " + problem + "\n" + prompter.takeAsked();
}

}  // namespace

namespace {
// The commands TABVANE_SWEEP_COMMANDS names, or none for every command.
std::set<int> onlyCommands() {
    std::set<int> ids;
    const char* list = std::getenv("TABVANE_SWEEP_COMMANDS");
    for (const char* p = list; p && *p;) {
        char* end = nullptr;
        const long id = std::strtol(p, &end, 10);
        if (end == p) break;
        ids.insert(static_cast<int>(id));
        p = *end ? end + 1 : end;
    }
    return ids;
}
}  // namespace

TEST_P(CommandSweep, EveryCommandKeepsTheSessionWhole) {
    enter();
    const std::set<int> only = onlyCommands();
    std::vector<Command> commands = sweptCommands(main());
    ASSERT_GT(commands.size(), 50u);
    std::string ranWith[2];  // the commands run (no boxes), with the first answer and with Cancel
    std::size_t runs[2] = {0, 0};
    if (!only.empty())
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                                      [&](const Command& c) { return !only.count(c.id); }),
                       commands.end());
    for (const Command& c : commands)
        for (Answer answer : {Answer::First, Answer::Cancel}) {
            enter();
            // Boxes are found again: a new start made new ones.
            Command now = c;
            if (c.box) now.box = main().findChild<QComboBox*>(QStringLiteral("box%1").arg(c.id));
            bool ran = false;
            const std::string problem = run(now, answer, ran);
            EXPECT_EQ(problem, "");
            const int way = answer == Answer::First ? 0 : 1;
            if (ran) ++runs[way];
            // A box is used with Cancel only where it offers a way to cancel.
            if (ran && !c.box) ranWith[way] += "  " + c.name() + "\n";
            // Whatever was left behind, a document opened beside the
            // session's among it, is not carried to the next command.
            if (!problem.empty() || (app && app->documents().size() > 1)) stop();
        }
    if (only.empty()) {
        EXPECT_EQ(runs[0], GetParam().commands) << "commands run with the first answer:\n"
                                                << ranWith[0];
    }
    EXPECT_EQ(ranWith[1], ranWith[0]) << "Cancel found other commands enabled";
    std::fprintf(stderr, "sweep %s: %zu commands run with the first answer, %zu with Cancel\n",
                 GetParam().name, runs[0], runs[1]);
    // Exit: Cancel keeps the program, the first answer ends it, saving the
    // document when it was changed.
    for (Answer answer : {Answer::Cancel, Answer::First}) {
        enter();
        // A document changed by an edit of the user's (an annotation
        // inserted), so that Exit asks to save it.
        if (document()) {
            document()->doc->SetModifiedFlag(false);  // as a save leaves it
            prompter.answer = Answer::First;
            windows.arm(Answer::First);
            noteBeforeInput();
            app->actions().action(cmd::InsertAnnotation)->trigger();
            EXPECT_TRUE(settleBounded());
            windows.disarm();
            EXPECT_EQ(changesChecked(), "");
            EXPECT_TRUE(document()->doc->IsModified()) << "the annotation left it unmarked";
        }
        prompter.answer = answer;
        noteBeforeInput();
        windows.arm(answer);
        std::fprintf(stderr, "sweep %s: Exit, %s\n", GetParam().name, answerName(answer));
        app->actions().action(cmd::AppExit)->trigger();
        EXPECT_TRUE(settleBounded()) << "Exit with " << answerName(answer);
        windows.disarm();
        EXPECT_EQ(changesChecked(), "") << "Exit with " << answerName(answer);
        EXPECT_EQ(savedFilesReadBack(), "") << "Exit with " << answerName(answer);
        if (answer == Answer::Cancel && state() != State::NoDocument) {
            EXPECT_TRUE(main().isVisible()) << "Exit cancelled, yet the window closed";
            EXPECT_EQ(endChecks(), "") << "Exit with Cancel";
        }
    }
    EXPECT_FALSE(main().isVisible()) << "Exit with the first answer left the window open";
    // Save, Save As and the save on Exit wrote files, and each was read back.
    if (state() != State::NoDocument) {
        EXPECT_GT(savedFilesRead, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(States, CommandSweep, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The keys of each kind of window, pressed as a user presses them, to the
// widget that has the focus.
class KeySweep : public SessionFixture {
protected:
    struct Pressed {
        std::vector<int> ran;  // the commands the key ran
        std::string problem;   // what the checks after it found
    };
    // Presses key to the focused widget, every question and dialog on the
    // way cancelled.
    Pressed press(const char* key);
    // The document's window of index i active, the focus in its table view
    // or in its contents pane.
    void focus(std::size_t i, bool contents);
};

KeySweep::Pressed KeySweep::press(const char* key) {
    Pressed out;
    const QMetaObject::Connection watch =
        QObject::connect(&app->actions(), &CommandActions::commandTriggered,
                         [&out](int id) { out.ran.push_back(id); });
    prompter.answer = Answer::Cancel;
    windows.arm(Answer::Cancel);
    const QSet<QWidget*> before = WindowAnswerer::shownWindows();
    noteBeforeInput();
    QWidget* target = QApplication::focusWidget();
    QTest::keySequence(target ? target : &main(), QKeySequence(QString::fromLatin1(key)));
    settleBounded();
    WindowAnswerer::closeNewWindows(before);
    out.problem = changesChecked() + endChecks() + savedFilesReadBack();
    windows.disarm();
    QObject::disconnect(watch);
    return out;
}

void KeySweep::focus(std::size_t i, bool contents) {
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    main().area()->setActiveSubWindow(frame(i));
    settleBounded();
    QWidget* pane = contents ? static_cast<QWidget*>(frame(i)->contentsPane()->viewport())
                             : static_cast<QWidget*>(view(i));
    click(pane, QPoint(30, pane->height() - 5));
    ASSERT_EQ(QApplication::focusWidget(), contents
                                               ? static_cast<QWidget*>(frame(i)->contentsPane())
                                               : static_cast<QWidget*>(view(i)))
        << "the click took the focus elsewhere";
}

// The key table of a TAB document's window, as the user is told it: each
// key and the command it runs. Written out here, not read from the program,
// so that a key the program lost is still pressed.
const KeyBinding kTabDocumentKeys[] = {
    {cmd::EditFind, "Ctrl+Shift+F"}, {cmd::FindNext, "F3"},       {cmd::FindPrevious, "Ctrl+F3"},
    {cmd::GotoPage, "Ctrl+G"},       {cmd::InsertPicture, "Ins"}, {cmd::PrintAllPages, "Ctrl+P"},
    {cmd::NextWindow, "F6"},
};

std::string ids(const std::vector<int>& list) {
    std::string out;
    for (int id : list) out += (out.empty() ? "" : ", ") + commandName(id);
    return out.empty() ? "nothing" : out;
}

TEST_F(KeySweep, ATabDocumentsWindowRunsItsKeysWhateverPaneHasTheFocus) {
    startWithDocument();
    // Two windows of the document, so that Next Window has one to go to.
    app->newWindow(*document());
    settleBounded();
    ASSERT_EQ(document()->frames.size(), 2u);
    for (bool contents : {false, true})
        for (const KeyBinding& k : kTabDocumentKeys) {
            SCOPED_TRACE(std::string(k.key) +
                         (contents ? " in the contents pane" : " in the view"));
            focus(0, contents);
            if (HasFatalFailure()) return;
            const Pressed p = press(k.key);
            EXPECT_EQ(ids(p.ran), commandName(k.id));
            EXPECT_EQ(p.problem, "");
        }
}

TEST_F(KeySweep, AZtvDocumentsWindowAndTheMainWindowAloneRunNone) {
    startWithDocument();
    // The session's TAB file as a .ztv, opened in a window of its own.
    const std::string ztv = folder.file("keys.ztv");
    {
        CTabvane32Doc doc;
        ASSERT_TRUE(doc.OnOpenDocument(tab));
        ASSERT_TRUE(doc.OnSaveDocument(ztv));
    }
    app->queueFile(ztv);
    settleBounded();
    followDocuments();
    ASSERT_EQ(app->documents().size(), 2u);
    ChildFrame* ztvFrame = app->documents()[1]->frames.front();
    std::vector<std::function<void()>> places = {
        [&] {
            main().area()->setActiveSubWindow(ztvFrame);
            settleBounded();
            ztvFrame->tableView()->setFocus();
        },
        [&] {
            main().area()->setActiveSubWindow(ztvFrame);
            settleBounded();
            if (ContentsView* pane = ztvFrame->contentsPane()) pane->setFocus();
        },
    };
    for (std::size_t place = 0; place < places.size(); ++place)
        for (const KeyBinding& k : kTabDocumentKeys) {
            SCOPED_TRACE(std::string(k.key) +
                         (place ? " in the .ztv's contents pane" : " in the .ztv's view"));
            places[place]();
            const Pressed p = press(k.key);
            EXPECT_EQ(ids(p.ran), "nothing");
            EXPECT_EQ(p.problem, "");
        }
    stop();
    startEmpty();
    for (const KeyBinding& k : kTabDocumentKeys) {
        SCOPED_TRACE(std::string(k.key) + " with no document");
        const Pressed p = press(k.key);
        EXPECT_EQ(ids(p.ran), "nothing");
        EXPECT_EQ(p.problem, "");
    }
}

// Every export format, one file and a file a page, of every page of the
// session's document, chosen in the real dialog: the files hold each page's
// grid by its rows and columns as the document's model holds it.
class ExportSweep : public SessionFixture {
protected:
    // Export, chosen in the real dialog as a user chooses it: the format,
    // one file or a file a page, the range (0 all, 1 the current page, 2 the
    // listed pages) and the list, into the folder out.
    void exportThroughDialog(int format, int how, int range, const char* list,
                             const std::string& out) {
        setModalRunner([&](QDialog& dialog) {
            auto& d = static_cast<ExportDialog&>(dialog);
            d.formatButton(format)->click();
            d.howButton(how)->click();
            d.rangeButton(range)->click();
            if (range == 2) d.pageListEdit()->setText(QString::fromLatin1(list));
            d.box(ExportDialog::OpenWhenExported)->setChecked(false);
            d.pathEdit()->setText(QString::fromStdString(out));
            d.accept();
            return d.result();
        });
        app->runCommand(cmd::Export);
        setModalRunner(nullptr);
    }
};

TEST_F(ExportSweep, EveryFormatHoldsEachPagesGrid) {
    startWithDocument();
    const struct {
        int format;
        int how;  // 0 one file, 1 a file a page
        const char* name;
    } cases[] = {
        {EF_CSV, 0, "CSV"},
        {EF_CSV, 1, "CSV a file a page"},
        {EF_SMART_CSV, 0, "smart CSV"},
        {EF_RTF, 0, "RTF"},
        {EF_RTF, 1, "RTF a file a page"},
        {EF_HTML, 0, "HTML"},
        {EF_HTML, 1, "HTML a file a page"},
        {EF_VANTEL, 0, "Vantel"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.file("export" + std::to_string(n++));
        std::filesystem::create_directory(out);
        noteBeforeInput();
        const int readBefore = savedFilesRead;
        exportThroughDialog(c.format, c.how, 0, "", out);
        EXPECT_TRUE(settleBounded());
        EXPECT_EQ(savedFilesReadBack(), "");
        EXPECT_GT(savedFilesRead, readBefore) << "nothing was exported";
    }
}

// A narrowed export (the current page, a page list) holds the grids of the
// pages the dialog's OK gave, and the check looks for those, by their places
// in the document. other.tab has two pages of one title; once another
// program changed the last count of the file and the document was read
// again, the two differ. An export of either alone passes; a file that lost
// a row of a page it was of is still caught.
TEST_F(ExportSweep, NarrowedExportsHoldTheGridsOfTheirOwnPages) {
    startWithDocument();
    prompter.answer = Answer::First;
    app->runCommand(cmd::FileOpen);  // answered with other.tab
    settleBounded();
    ASSERT_EQ(app->documents().size(), 2u);
    CTabvane32Doc& other = *app->documents()[1]->doc;
    TableView* otherView = app->documents()[1]->frames.front()->tableView();
    const std::string otherFile = other.GetPathName();
    ASSERT_EQ(std::filesystem::path(otherFile).filename(), "other.tab");
    std::string bytes = testsupport::readFile(otherFile);
    const std::size_t digit = bytes.find_last_of("0123456789");
    ASSERT_NE(digit, std::string::npos);
    bytes[digit] = bytes[digit] == '9' ? '0' : static_cast<char>(bytes[digit] + 1);
    std::ofstream(otherFile, std::ios::binary | std::ios::trunc) << bytes;
    const std::time_t later = std::time(nullptr) + 2;
    const struct utimbuf times { later, later };
    ASSERT_EQ(::utime(otherFile.c_str(), &times), 0);
    rewrittenOutside(otherFile);
    const int laidOut = other.timesLaidOutAnew;
    app->checkDocumentsChanged(true);  // Yes: read again
    settleBounded();
    ASSERT_EQ(other.timesLaidOutAnew, laidOut + 1);
    ASSERT_EQ(other.pageListSize(), 2);
    ASSERT_NE(gridRows(*other.pageAt(0)), gridRows(*other.pageAt(1)))
        << "the rewrite left the pages alike";
    const std::string otherPage = other.contents.object(0)->Title;
    ASSERT_EQ(otherPage, std::string(other.contents.object(1)->Title));

    exportsTakeEveryPage = false;
    const struct {
        const char* name;
        int range;  // 1 the current page, 2 the listed pages
        int shown;  // the page shown, by its place in the page list
        const char* list;
        const char* dropped;  // a text of the row taken out of the file; null for none
        const char* missing;  // the page the check finds missing; null for none
    } cases[] = {
        {"the first page, current", 1, 0, "", nullptr, nullptr},
        {"the second page, current", 1, 1, "", nullptr, nullptr},
        {"the second page, listed", 2, 0, "2", nullptr, nullptr},
        {"both pages, listed", 2, 0, "1-2", nullptr, nullptr},
        {"the first page without its Satisfied row", 1, 0, "", "Satisfied", "page 0 of other.tab"},
        {"both pages, the second without its changed row", 2, 0, "1-2", "51%",
         "page 1 of other.tab"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.file("narrowed" + std::to_string(n++));
        std::filesystem::create_directory(out);
        otherView->gotoPage(c.shown);
        settleBounded();
        noteBeforeInput();
        const int compared = exportGridsCompared;
        exportThroughDialog(EF_CSV, 0, c.range, c.list, out);
        EXPECT_TRUE(settleBounded());
        const std::vector<std::filesystem::path> written{std::filesystem::directory_iterator(out),
                                                         {}};
        ASSERT_EQ(written.size(), 1u) << "not one file exported";
        if (c.dropped) {
            // The line of the row taken out, as a faulty export would leave it.
            std::string csv = testsupport::readFile(written.front().string());
            const std::size_t at = csv.find(c.dropped);
            ASSERT_NE(at, std::string::npos) << csv;
            const std::size_t begin = csv.rfind('\n', at) + 1, end = csv.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            csv.erase(begin, end + 1 - begin);
            std::ofstream(written.front().string(), std::ios::binary | std::ios::trunc) << csv;
        }
        const std::string problems = savedFilesReadBack();
        if (c.missing)
            EXPECT_NE(
                problems.find(std::string("the exports do not hold the grid of ") + c.missing),
                std::string::npos)
                << problems;
        else
            EXPECT_EQ(problems, "");
        EXPECT_EQ(exportGridsCompared, compared + 1) << "no grid was compared";
    }
}

}  // namespace
