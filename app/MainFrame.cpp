#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QSysInfo>
#include <QUrl>
#include <QWindow>

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/AppSettings.h"
#include "app/ChildFrame.h"
#include "app/WindowFit.h"
#include "baselib/ArgcArgv.h"
#include "engine/model/StartupSettings.h"
#include "platform/Cp1252.h"
#include "platform/Profile.h"
#include "platform/TypedNumber.h"
#include "views/controls/ColorCombo.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/EditableCombo.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/dialogs/FindDialog.h"
#include "views/document/EditingTableView.h"
#include "views/stylesheet/CStyleDialog.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/FormatChoices.h"
#include "windoc/ListSinks_qt.h"
#include "windoc/MenuResources.h"
#include "windoc/Prompter.h"
#include "windoc/Prompter_qt.h"
#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"

namespace {

// Selects the first item whose text begins with text, ignoring case; no
// such item leaves the box as it is.
void selectByPrefix(QComboBox& box, const std::string& text) {
    if (text.empty()) return;
    const int i = box.findText(wordsToQt(text), Qt::MatchStartsWith);
    if (i >= 0) box.setCurrentIndex(i);
}

const char* const kZoomChoices[] = {"50%",  "60%",  "70%",  "80%",  "90%",  "100%",
                                    "110%", "122%", "130%", "144%", "160%", "180%",
                                    "200%", "240%", "270%", "300%", "350%", "400%"};
const char* const kMarginChoices[] = {"5%",  "10%", "15%", "20%", "25%",
                                      "30%", "35%", "40%", "45%", "50%"};

// The boxes' calls for a document window that does not take them itself yet:
// zoom and centre margin go to its forwarders, the rest waits for theirs.
class ChildFrameBoxes : public ToolbarTarget {
public:
    ChildFrame* frame = nullptr;
    void setZoom(int percent) override { frame->setZoom(percent); }
    void setCenterMargin(int percent) override { frame->setCenterMargin(percent); }
    void setForegroundColour(int index, std::uint32_t custom) override {
        if (FormatCommands* f = formatting()) f->setForegroundColour(index, custom);
    }
    void setBackgroundColour(int index, std::uint32_t custom) override {
        if (FormatCommands* f = formatting()) f->setBackgroundColour(index, custom);
    }
    void setPointSize(double size) override {
        if (FormatCommands* f = formatting()) f->setPointSize(size);
    }
    void setFontName(const std::string& face) override {
        if (FormatCommands* f = formatting()) f->setFontName(face);
    }
    void applyStyle(const std::string& name) override {
        if (FormatCommands* f = formatting()) f->applyStyle(name);
    }
    void applyOrDefineStyle(const std::string& name) override {
        if (FormatCommands* f = formatting()) f->applyOrDefineStyle(name);
    }
    void showSelectionInBoxes() override {
        if (TableView* view = frame ? frame->tableView() : nullptr) view->syncSelectionBoxes();
    }
    void insertPicture(const std::string& path) override {
        if (frame) frame->insertPicture(path);
    }

private:
    // The formatting boxes act on the selection of the window's table view,
    // which becomes the active pane first.
    FormatCommands* formatting() const { return frame ? frame->formatting() : nullptr; }
};

// The lock key panes of the status bar, in their order.
const char* const kLockKeyNames[] = {"CAP", "NUM", "SCRL"};

// The toolbar colours: 0x00BBGGRR values of the design as RGB.
const char kUpperColour[] = "#04abdf";
const char kLowerColour[] = "#e6e6e6";
}  // namespace

DocumentArea::DocumentArea(QWidget* parent)
    : QMdiArea(parent), m_picture(QStringLiteral(":/images/picture209.png")) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DocumentArea::holdWindow(QMdiSubWindow* window) {
    window->hide();
    // A child of the main window, not of the area: any child of the area
    // that goes (a refused file's window) makes it activate another window.
    window->setParent(this->window(), window->windowFlags());
}

void DocumentArea::takeHeldWindow(QMdiSubWindow* window) {
    if (window->mdiArea() != this) addSubWindow(window);
}

void DocumentArea::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    p.fillRect(r, Qt::white);
    p.drawPixmap((r.width() - m_picture.width()) / 2, (r.height() - m_picture.height()) / 2,
                 m_picture);
}

bool DocumentArea::eventFilter(QObject* watched, QEvent* event) {
    // The area watches every key of the program to catch its own.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return false;
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    if (!window) return QMdiArea::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::WindowStateChange:
            // The state change reaches the area before the window itself:
            // its state says maximised, yet it still stands at its old
            // place and size. The bars must not change now: the viewport
            // would change size, the area would give the window that size,
            // and a resize outside a state change takes the maximised state
            // away again, so that the window, handling its own change after
            // this, finds none and stays a normal window of the area's size
            // at its old place. The bars follow when it hides and shows
            // again to take its maximised place (below).
            if (const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                !change->isOverride() && window->isMaximized() &&
                !(change->oldState() & Qt::WindowMaximized))
                scrollToOrigin();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            // A window maximising or restoring hides while it takes its
            // new place and shows again; a closed one hides. The bars
            // follow before the window is placed and the area lays out.
            fitScrollBarsToWindows();
            break;
        default:
            break;
    }
    return QMdiArea::eventFilter(watched, event);
}

// The area scrolled away from its origin moves its windows by the scrolled
// amount, and a window maximised takes the area's rectangle less that
// amount, to be put right when the bars are next laid out. With no bars
// beside a maximised window they never are: back at the origin first, the
// window about to maximise keeps its restored place where the others stand
// and maximises at the area's top left.
void DocumentArea::scrollToOrigin() {
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // The window maximising moved with the others, but its state already
    // says maximised and it kept no new normal place: the place it will be
    // restored to (and saved with) moves as it did.
    for (QMdiSubWindow* w : subWindowList())
        if (auto* child = dynamic_cast<ChildFrame*>(w); child && child->isMaximized())
            child->setNormalRect(child->normalRect().translated(scrolled));
}

bool DocumentArea::viewportEvent(QEvent* event) {
    const bool handled = QMdiArea::viewportEvent(event);
    // A closed window has left the area's windows.
    if (event->type() == QEvent::ChildRemoved) fitScrollBarsToWindows();
    return handled;
}

// A maximised window fills the area, so there is nothing to scroll. Scroll
// bars "as needed" beside it feed a loop: the bars go, the window grows to
// the larger area and moves, its state is set again, the bars come back,
// and so on within one turn of the event loop that never returns. The
// other windows then wait behind the maximised one; restored, they are
// scrolled to as before.
void DocumentArea::fitScrollBarsToWindows() {
    // A window maximising is hidden for a moment while it takes the area's
    // size: it counts as the maximised window all the same.
    bool maximised = false;
    for (QMdiSubWindow* w : subWindowList()) maximised = maximised || w->isMaximized();
    const Qt::ScrollBarPolicy policy = maximised ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

MainFrame::MainFrame(CommandActions& actions)
    : m_actions(actions),
      m_area(new DocumentArea(this)),
      m_showToolbars(platform::profile().getInt("General", "Toolbars", 1) != 0) {
    setCentralWidget(m_area);
    setAcceptDrops(true);
    m_childBoxes = std::make_unique<ChildFrameBoxes>();
    m_targetSource = [this]() -> ToolbarTarget* {
        ChildFrame* child = activeChild();
        if (!child) return nullptr;
        if (auto* own = dynamic_cast<ToolbarTarget*>(child)) return own;
        static_cast<ChildFrameBoxes*>(m_childBoxes.get())->frame = child;
        return m_childBoxes.get();
    };
    buildToolbars();
    connectBoxes();
    buildStatusBar();
    addCommandHandlers();
    showMenusFor(nullptr);
    setMainFrameUi(this);
}

MainFrame::~MainFrame() {
    if (mainFrameUi() == this) setMainFrameUi(nullptr);
}

ChildFrame* MainFrame::activeChild() const {
    // The window activated last, also while another program has the focus
    // (the area then has no active window, yet commands, toolbar states and
    // the title still belong to that document).
    return dynamic_cast<ChildFrame*>(m_area->currentSubWindow());
}

QList<ChildFrame*> MainFrame::children(QMdiArea::WindowOrder order) const {
    QList<ChildFrame*> out;
    for (QMdiSubWindow* w : m_area->subWindowList(order))
        if (auto* c = dynamic_cast<ChildFrame*>(w)) out << c;
    return out;
}

FindDialog* MainFrame::openFindDialog() {
    auto* dialog = new FindDialog(QString(), this);
    m_findDialog = dialog;
    connect(dialog, &FindDialog::findNext, this, &MainFrame::forwardFind);
    dialog->show();
    return dialog;
}

FindDialog* MainFrame::lastFindDialog() const {
    return m_findDialog.data();
}

void MainFrame::forwardFind(const QString& text, bool matchCase, bool down) {
    if (ChildFrame* child = activeChild()) {
        // The contents pane searches its rows while it is the active pane.
        FindReceiver* receiver = child->contentsActive()
                                     ? child->contentsPane()
                                     : dynamic_cast<FindReceiver*>(child->view());
        if (receiver) receiver->findReplace(qtToCp1252(text), matchCase, down);
    }
    emit findForwarded(text, matchCase, down);
}

void MainFrame::showMenusFor(ChildFrame* child) {
    const WindowKind kind = child ? child->kind() : WindowKind::Main;
    const int resource = kind == WindowKind::TabDocument   ? 129
                         : kind == WindowKind::ZtvDocument ? 130
                                                           : 128;
    if (menuBar()->property("resource").toInt() != resource) {
        m_actions.fillMenuBar(menuBar(), resource);
        menuBar()->setProperty("resource", resource);
    }
    m_actions.applyKeys(kind, child);
}

QComboBox* MainFrame::addCombo(QToolBar* bar, int id, int width, bool editable) {
    QComboBox* box = editable ? new EditableCombo(bar) : new QComboBox(bar);
    box->setMinimumWidth(width);
    box->setToolTip(wordsToQt(commandName(id)));
    box->setObjectName(QStringLiteral("box%1").arg(id));
    bar->addWidget(box);
    return box;
}

void MainFrame::buildToolbars() {
    m_upper = addToolBar(QStringLiteral("Standard"));
    m_upper->setObjectName(QStringLiteral("upper"));
    m_upper->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kUpperColour));
    for (int id :
         std::initializer_list<int>{cmd::FileOpen, cmd::FileSave, cmd::ToolbarPrint, 0,
                                    cmd::PreviousWindow, cmd::NextWindow, cmd::WindowCascade,
                                    cmd::WindowTileHorz, cmd::WindowTileVert, cmd::ChangeSplitter})
        id ? (void)m_upper->addAction(m_actions.action(id)) : (void)m_upper->addSeparator();
    m_upper->addSeparator();
    m_zoom = addCombo(m_upper, cmd::Zoom, 65, false);
    for (const char* z : kZoomChoices) m_zoom->addItem(z);
    m_zoom->setCurrentIndex(5);
    m_upper->addSeparator();
    m_margin = addCombo(m_upper, cmd::CenterMargin, 65, false);
    for (const char* m : kMarginChoices) m_margin->addItem(m);
    m_margin->setCurrentIndex(4);
    m_upper->addSeparator();
    m_style = addCombo(m_upper, cmd::Style, 120, true);

    addToolBarBreak();
    m_lower = addToolBar(QStringLiteral("Format"));
    m_lower->setObjectName(QStringLiteral("lower"));
    m_lower->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kLowerColour));
    m_font = addCombo(m_lower, cmd::Font, 140, false);
    m_size = addCombo(m_lower, cmd::FontSize, 45, true);
    for (const char* s : fontSizeNames) m_size->addItem(s);
    m_lower->addSeparator();
    for (int id : std::initializer_list<int>{cmd::Bold, cmd::Italic, cmd::Underline, 0,
                                             cmd::LeftJustify, cmd::Center, cmd::RightJustify})
        id ? (void)m_lower->addAction(m_actions.action(id)) : (void)m_lower->addSeparator();
    m_lower->addSeparator();
    // The colour boxes: swatches, the custom entry in its custom colour.
    auto colourBox = [this](int id, const std::vector<std::string>& names, int customIndex,
                            std::uint32_t custom) {
        auto* box = new ColorCombo(m_lower);
        box->setMinimumWidth(100);
        box->setToolTip(wordsToQt(commandName(id)));
        box->setObjectName(QStringLiteral("box%1").arg(id));
        for (const std::string& n : names) box->addItem(wordsToQt(n));
        box->setCustomIndex(customIndex);
        box->setCustomColour(custom);
        m_lower->addWidget(box);
        return box;
    };
    m_fore = colourBox(cmd::Foreground, foregroundColourNames(), kForegroundOtherIndex, 0);
    m_lower->addSeparator();
    m_back = colourBox(cmd::Background, backgroundColourNames(), kBackgroundOtherIndex, 0xFFFFFF);

    m_page = addToolBar(QStringLiteral("Page"));
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(kLowerColour));
    m_page->addAction(m_actions.action(cmd::PreviousPage));
    m_page->addAction(m_actions.action(cmd::NextPage));

    setFontNameBox(false, {});
    setFontSizeBox(false, 0);
    setStyleBox(nullptr, {});
    setForegroundBox(-1, 0);
    setBackgroundBox(-1, 0xFFFFFF);
    for (QToolBar* bar : {m_upper, m_lower, m_page}) bar->setVisible(m_showToolbars);
}

ToolbarTarget* MainFrame::toolbarTarget() const {
    return m_targetSource ? m_targetSource() : nullptr;
}

void MainFrame::fillFontBox(const ListData& faces) {
    ComboBoxSink sink(*m_font);
    faces.fillComboBox(sink, 0);
    setFontNameBox(false, {});
}

// The boxes listen to the user's own choices only (activated, textEdited):
// the views fill them from the selection without applying anything.
void MainFrame::connectBoxes() {
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0) t->setZoom(std::atoi(kZoomChoices[i]));
    });
    connect(m_margin, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->setCenterMargin(std::atoi(kMarginChoices[i]));
    });
    connect(m_fore, &QComboBox::activated, this, [this](int i) {
        ToolbarTarget* t = toolbarTarget();
        if (!t || i < 0 || !chooseCustomColour(m_fore, i)) return;
        t->setForegroundColour(i, m_fore->customColour());
    });
    connect(m_back, &QComboBox::activated, this, [this](int i) {
        ToolbarTarget* t = toolbarTarget();
        if (!t || i < 0 || !chooseCustomColour(m_back, i)) return;
        t->setBackgroundColour(i, m_back->customColour());
    });
    connect(m_size, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            if (const auto points = platform::typedNumber(m_size->itemText(i).toStdString()))
                t->setPointSize(*points);
    });
    // Every keystroke in the size field applies at once; text that is not
    // a number yet (or at all) applies nothing.
    connect(m_size->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (ToolbarTarget* t = toolbarTarget())
            if (const auto points = platform::typedNumber(text.left(256).toStdString()))
                t->setPointSize(*points);
    });
    connect(m_font, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->setFontName(qtToCp1252(m_font->itemText(i)));
    });
    connect(m_style, &QComboBox::activated, this, [this](int i) {
        if (ToolbarTarget* t = toolbarTarget(); t && i >= 0)
            t->applyStyle(qtToCp1252(m_style->itemText(i)));
    });
    // A style name ends in the document: letters Windows-1252 lacks are
    // refused as in the Find field.
    DocumentTextValidator::install(m_style->lineEdit());
    // Enter in the Style box is caught by the application-wide filter of
    // buildStatusBar: a key the user types goes to the box itself, which
    // hands it to its line edit by a direct call no filter on that sees.
}

bool MainFrame::chooseCustomColour(ColorCombo* box, int index) {
    if (index != box->customIndex()) return true;
    std::uint32_t chosen = 0;
    if (!prompter() || !prompter()->chooseColour(box->customColour(), chosen)) return false;
    box->setCustomColour(chosen);
    return true;
}

ColorCombo* MainFrame::foregroundBox() const {
    return m_fore;
}
ColorCombo* MainFrame::backgroundBox() const {
    return m_back;
}

QComboBox* MainFrame::boxHolding(const QWidget* widget) const {
    if (!widget) return nullptr;
    for (QComboBox* box : std::initializer_list<QComboBox*>{m_zoom, m_margin, m_style, m_font,
                                                            m_size, m_fore, m_back})
        if (box == widget || box->isAncestorOf(widget)) return box;
    return nullptr;
}

bool MainFrame::isEditableBox(const QObject* object) const {
    for (const QComboBox* box : {m_style, m_size})
        if (object == box || object == box->lineEdit()) return true;
    return false;
}

bool MainFrame::keyboardInBox() const {
    return m_keysInBox && boxHolding(QApplication::focusWidget());
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Whether the user works a box with the keys: a key pressed while a box
    // has the focus, and no button pressed since (a click into the box, or a
    // choice from its list, is the mouse's). Any key or click of the user's
    // also ends a notice in the status bar.
    if (event->type() == QEvent::KeyPress) {
        m_keysInBox = boxHolding(QApplication::focusWidget()) != nullptr;
        m_noticeShown = false;
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        m_keysInBox = false;
        m_noticeShown = false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        noteLockKeys(watched, *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress && isEditableBox(watched) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // What was typed and not applied goes: the box shows the value
        // that applies, ready to be typed over.
        if (ToolbarTarget* t = toolbarTarget()) t->showSelectionInBoxes();
        QComboBox* box = watched == m_size || watched == m_size->lineEdit() ? m_size : m_style;
        box->lineEdit()->selectAll();
        return true;
    }
    if ((watched == m_style || watched == m_style->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter confirms the name and leaves the box: the view takes
            // the keyboard back.
            m_keysInBox = false;
            if (ToolbarTarget* t = toolbarTarget())
                t->applyOrDefineStyle(qtToCp1252(m_style->currentText().left(256)));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Pane 0 the message, pane 1 the page, then the three lock keys; a lock
// key's pane shows its name while the key is on.
void MainFrame::buildStatusBar() {
    m_pane0 = new QLabel(this);
    m_pane1 = new QLabel(this);
    m_pane1->setMinimumWidth(150);
    statusBar()->addWidget(m_pane0, 1);
    statusBar()->addPermanentWidget(m_pane1);
    for (std::size_t i = 0; i < m_lockPanes.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QString::fromLatin1(kLockKeyNames[i]));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL ")));
        pane->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(pane);
        m_lockPanes[i] = pane;
    }
    qApp->installEventFilter(this);
}

void MainFrame::noteLockKeys(QObject* receiver, const QKeyEvent& key) {
    // Each key event reaches the filter once for every widget it passes on
    // to: it counts only at the widget it was sent to first.
    QWidget* focus = QApplication::focusWidget();
    if (receiver != (focus ? static_cast<QObject*>(focus) : QApplication::activeWindow())) return;
    static constexpr Qt::Key kKeys[] = {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};
    bool changed = false;
    for (std::size_t i = 0; i < m_lockOn.size(); ++i)
        if (key.key() == kKeys[i] && key.type() == QEvent::KeyPress && !key.isAutoRepeat()) {
            m_lockOn[i] = !m_lockOn[i];
            changed = true;
        }
    // On X11 every other key carries the lock state of Caps Lock (LockMask)
    // and Num Lock (Mod2Mask), which also puts right a key pressed in
    // another program.
    if (!changed && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const quint32 state = key.nativeModifiers();
        m_lockOn[0] = (state & 0x02) != 0;
        m_lockOn[1] = (state & 0x10) != 0;
    }
    for (std::size_t i = 0; i < m_lockPanes.size(); ++i)
        m_lockPanes[i]->setText(m_lockOn[i] ? QString::fromLatin1(kLockKeyNames[i]) : QString());
}

void MainFrame::addCommandHandlers() {
    // Document Properties with no document: the global styles.
    target.onCommand(cmd::DocumentProperties, [this] { GlobalStyles::run(this); });
    target.onCommand(cmd::Options, [this] {
        if (!runOptions(this)) return;
        // Outlines, their colour and the rulers' units change in every
        // document window: each view paints again, not only its frame.
        for (ChildFrame* c : children())
            if (TableView* view = c->tableView()) {
                view->update();
                if (c == activeChild()) view->updateStatus();
            }
    });
    target.onCommand(cmd::NextWindow, [this] { m_area->activateNextSubWindow(); });
    target.onCommand(cmd::PreviousWindow, [this] { m_area->activatePreviousSubWindow(); });
    for (int id : {cmd::NextWindow, cmd::PreviousWindow})
        target.onUpdate(id, [this](CommandUpdate& u) { u.enable(m_childCount >= 2); });
    target.onCommand(cmd::WindowCascade, [this] { cascade(); });
    target.onCommand(cmd::WindowTileHorz, [this] { tile(Qt::Vertical); });
    target.onCommand(cmd::WindowTileVert, [this] { tile(Qt::Horizontal); });
    // Icons are not arranged on this desktop: the command does nothing.
    target.onCommand(cmd::WindowArrange, [] {});
    // As the framework's window commands: greyed with no document window to
    // arrange (the toolbar shows them also then).
    for (int id :
         {cmd::WindowCascade, cmd::WindowTileHorz, cmd::WindowTileVert, cmd::WindowArrange})
        target.onUpdate(id, [this](CommandUpdate& u) { u.enable(m_childCount > 0); });
    target.onCommand(cmd::FileClose, [this] {
        if (ChildFrame* w = activeChild()) w->close();
    });
    target.onUpdate(cmd::AppAbout,
                    [](CommandUpdate& u) { u.setText("About " + productTitle().toStdString()); });
    target.onCommand(cmd::EditFind, [this] { openFindDialog(); });
    target.onUpdate(cmd::EditFind, [this](CommandUpdate& u) { u.enable(!children().isEmpty()); });
    connect(this, &MainFrame::findRequested, this, [this] { openFindDialog(); });
    target.onCommand(cmd::Toolbars, [this] {
        m_showToolbars = !m_showToolbars;
        appSettings().toolbars = m_showToolbars ? 1 : 0;
        platform::profile().writeInt("General", "Toolbars", appSettings().toolbars);
        for (QToolBar* bar : {m_upper, m_lower, m_page}) bar->setVisible(m_showToolbars);
    });
    // Help: the page's top, through the help every Help button uses.
    for (int id : {cmd::Help, cmd::HelpFinder}) target.onCommand(id, [] { showHelpTopic(0); });
    target.onUpdate(cmd::Toolbars, [this](CommandUpdate& u) { u.check(m_showToolbars); });
    target.onCommand(cmd::ViewStatusBar,
                     [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    target.onUpdate(cmd::ViewStatusBar,
                    [this](CommandUpdate& u) { u.check(statusBar()->isVisible()); });
    // Without a document the formatting buttons are unchecked and disabled;
    // with one the view decides.
    for (int id :
         {cmd::Bold, cmd::Italic, cmd::Underline, cmd::LeftJustify, cmd::Center, cmd::RightJustify})
        target.onUpdate(id, [this](CommandUpdate& u) {
            if (m_childCount == 0) {
                u.enable(false);
                u.check(false);
            }
        });
}

// Tile Horizontally puts the windows one above the other, each as wide as
// the area (strips stacked vertically); Tile Vertically side by side.
// Minimised windows keep their place.
void MainFrame::tile(Qt::Orientation stacking) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized() && w->isVisible()) windows.prepend(w);
    if (windows.isEmpty()) return;
    const QRect area = m_area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized()) w->showNormal();
        if (stacking == Qt::Vertical) {
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            w->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            w->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void MainFrame::onIdleUpdate() {
    m_childCount = static_cast<int>(children().size());
    const bool any = m_childCount > 0;
    for (QComboBox* box : {m_zoom, m_margin}) box->setEnabled(any);
    // The boxes and panes are emptied once while no document window is
    // open: a box set again repaints even when nothing changed, and that
    // repaint would wake the queue the idle work runs on, again and again.
    if (any) {
        m_boxesEmptied = false;
    } else if (!m_boxesEmptied) {
        m_boxesEmptied = true;
        for (QComboBox* box : {m_zoom, m_margin}) box->setCurrentIndex(-1);
        m_pane0->clear();
        m_pane1->clear();
        setFontNameBox(false, {});
        setFontSizeBox(false, 0);
        setStyleBox(nullptr, {});
        setForegroundBox(-1, 0);
        setBackgroundBox(-1, 0xFFFFFF);
    }
    for (QToolBar* bar : {m_upper, m_lower, m_page})
        for (QAction* a : bar->actions()) {
            bool ok = false;
            const int id = a->data().toInt(&ok);
            if (ok && id) m_actions.updateAction(id);
        }
    // A key fires only while its action is enabled: the window's keys follow
    // the route as the buttons do, not only when a menu last showed them.
    for (const KeyBinding& k : keysFor(m_actions.keyKind())) m_actions.updateAction(k.id);
}

namespace {
// The frame the platform reports around a window: none before the window
// exists, and on X11 none until the window manager has adopted it.
QMargins frameOf(const QWidget& w) {
    const QWindow* handle = w.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool placesWindows() {
    // Wayland lets no program place its own windows.
    return QGuiApplication::platformName() != QStringLiteral("wayland");
}
}  // namespace

// x and y place the window's frame (as pos() reads), cx and cy are the size
// of its inside (as resize() and size()): what is written comes back
// unchanged. The window stays on the available part of the screen whatever
// the file holds.
void MainFrame::applyWindowPos(const std::string& value) {
    // Up to five numbers; each kept to a million so the sums below hold.
    long n[5] = {};
    int read = 0;
    for (const char* p = value.c_str(); read < 5;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        n[read++] = std::clamp(v, -1000000L, 1000000L);
        if (*end != ',') break;
        p = end + 1;
    }
    if (read < 4) return;
    const QRect wanted(static_cast<int>(n[0]), static_cast<int>(n[1]),
                       static_cast<int>(std::max(1L, n[2])), static_cast<int>(std::max(1L, n[3])));
    QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize least(std::min(200, avail.width()), std::min(150, avail.height()));
    const QRect fit = fitOnScreen(wanted, avail, frameOf(*this), least);
    m_given = wanted;
    m_placed = fit;
    resize(fit.size());
    if (placesWindows()) placeFrame(fit.topLeft());
    if (read == 5 && n[4] == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainFrame::placeFrame(const QPoint& at) {
    // A window shown already moves its frame as move() says; the frame of
    // one that was never shown goes where WindowPos put it through the
    // window system, which places frames by their outside.
    if (QWindow* handle = windowHandle(); handle && isVisible())
        handle->setFramePosition(at);
    else
        move(at);
}

void MainFrame::keepOnScreen() {
    if (isMaximized() || isMinimized() || isFullScreen()) return;
    const QRect frame = frameGeometry();
    QScreen* s = QGuiApplication::screenAt(frame.center());
    if (!s) s = screen();
    if (!s) return;
    const QRect fit = fitOnScreen(QRect(frame.topLeft(), size()), s->availableGeometry(),
                                  frameOf(*this), minimumSizeHint());
    if (fit.size() != size()) {
        resize(fit.size());
        m_placed.setSize(fit.size());
    }
    if (placesWindows() && fit.topLeft() != frame.topLeft()) {
        placeFrame(fit.topLeft());
        m_placed.moveTopLeft(fit.topLeft());
    }
}

void MainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window was placed with the frame known at the time, which on X11
    // is none: once the window manager's frame is there, place it again.
    if (!m_frameSeen && isVisible() && !frameOf(*this).isNull()) {
        m_frameSeen = true;
        keepOnScreen();
    }
}

std::string MainFrame::windowPos() const {
    // A maximised or minimised window keeps its normal place for next time.
    const bool normal = !isMaximized() && !isMinimized();
    const QRect inside = normal || !normalGeometry().isValid() ? geometry() : normalGeometry();
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    const QPoint at = normal ? pos() : inside.topLeft() - frameOffset;
    // A place or a size the screen made is not the user's: the one read goes back.
    const QRect kept = placeToKeep(m_given, m_placed, QRect(at, inside.size()));
    return std::to_string(kept.x()) + "," + std::to_string(kept.y()) + "," +
           std::to_string(kept.width()) + "," + std::to_string(kept.height()) + "," +
           (isMaximized() ? "3" : "1");
}

QRect MainFrame::cascadeSlot(int slot, QMdiSubWindow* sample) const {
    QStyleOptionTitleBar title;
    title.initFrom(sample);
    const int step = sample->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, sample);
    return cascadeRect(slot, m_area->viewport()->size(), step);
}

void MainFrame::cascade() {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_area->subWindowList(QMdiArea::StackingOrder))
        if (!w->isMinimized() && w->isVisible()) windows << w;
    // Bottom of the stack first and the active window last: it ends on top,
    // wholly seen, with every other title bar showing above it.
    if (QMdiSubWindow* active = m_area->activeSubWindow(); active && windows.removeOne(active))
        windows << active;
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized()) w->showNormal();
        w->setGeometry(cascadeSlot(i, w));
        w->raise();
    }
}

void MainFrame::placeNewChild(QMdiSubWindow* child) {
    int others = 0;
    for (QMdiSubWindow* w : m_area->subWindowList())
        if (w != child && w->isVisible() && !w->isMinimized()) ++others;
    child->setGeometry(cascadeSlot(others, child));
}

namespace {
// Each path with its own bytes, as the dragging program percent-encoded
// them: toLocalFile would put U+FFFD in place of a name that is not UTF-8,
// and the file would then not be found.
// A file URL's host that names this machine: none, "localhost" or the
// machine's own name (RFC 8089); any other host is a share.
bool onThisMachine(const QString& host) {
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        if (!onThisMachine(url.host())) {  // a share: the system names it by its text
            files.push_back(url.toLocalFile().toStdString());
            continue;
        }
        files.push_back(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    }
    return files;
}

// A dropped file is only read, so the drop is always a copy whatever the
// source proposes: a source told its file was moved may delete it.
void acceptAsCopy(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
}  // namespace

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).empty()) acceptAsCopy(event);
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (!localFiles(event->mimeData()).empty()) acceptAsCopy(event);
}

void MainFrame::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = localFiles(event->mimeData());
    if (files.empty()) return;
    acceptAsCopy(event);
    emit filesDropped(files);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    emit closeRequested(allowed);
    allowed ? event->accept() : event->ignore();
}

void MainFrame::setStatusText(int pane, const std::string& text) {
    if (pane == 0 && !m_noticeShown) m_pane0->setText(cp1252ToQt(text));
    if (pane == 1) m_pane1->setText(cp1252ToQt(text));
}

void MainFrame::setStatusNotice(const std::string& text) {
    m_pane0->setText(cp1252ToQt(text));
    m_noticeShown = true;
}

void MainFrame::setStatusMessage(const platform::UserText& text) {
    // The status bar's temporary message covers pane 0, not the permanent
    // panes, and gives pane 0 back when cleared.
    if (text.empty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(utf8ToQt(text));
}

// The views send the bare number ("100"); the item that begins with it is
// chosen ("100%"), as a list box selects by a typed prefix.
void MainFrame::setZoomText(const std::string& text) {
    selectByPrefix(*m_zoom, text);
}

void MainFrame::setCenterMarginText(const std::string& text) {
    selectByPrefix(*m_margin, text);
}

void MainFrame::setFontSizeBox(bool valid, double size) {
    m_size->setEnabled(valid);
    if (valid) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", size);
        m_size->setEditText(QString::fromLatin1(text));
    } else {
        m_size->setCurrentIndex(-1);
        m_size->setEditText({});
    }
}

void MainFrame::setFontNameBox(bool valid, const std::string& face) {
    m_font->setEnabled(valid);
    m_font->setCurrentIndex(valid ? m_font->findText(cp1252ToQt(face)) : -1);
}

void MainFrame::setStyleBox(const ListData* styles, const std::string& name) {
    m_style->setEnabled(styles != nullptr);
    if (!styles) {
        m_style->clear();
        return;
    }
    ComboBoxSink sink(*m_style);
    styles->fillComboBox(sink, 0);
    m_style->setCurrentIndex(m_style->findText(cp1252ToQt(name)));
}

void MainFrame::setForegroundBox(int index, std::uint32_t custom) {
    m_fore->setEnabled(index >= 0);
    if (index >= 0) m_fore->setCustomColour(custom);
    m_fore->setCurrentIndex(index);
}

void MainFrame::setBackgroundBox(int index, std::uint32_t custom) {
    m_back->setEnabled(index >= 0);
    if (index >= 0) m_back->setCustomColour(custom);
    m_back->setCurrentIndex(index);
}

std::string MainFrame::fontSizeText() const {
    return m_size->currentText().toStdString();
}

void MainFrame::popupMenu(int resource, int screenX, int screenY) {
    m_actions.popupMenu(resource, this, QPoint(screenX, screenY));
}
