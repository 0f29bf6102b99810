#include "app/ChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "app/OpenDocument.h"
#include "app/PlaceholderView.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "platform/Profile.h"
#include "platform/TypedNumber.h"
#include "views/document/EditingTableView.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/MainFrameUi.h"
#include "windoc/MenuResources.h"

namespace {
constexpr int kMinimumPane = 50;
}

// ---- the frame ----------------------------------------------------------------------

double ChildFrame::readPercent(const char* key) {
    const std::string text = platform::profile().getString("Preferences", key, "0.3333");
    const double v = platform::atofC(text);
    return v >= 0.1 && v <= 0.9 ? v : 0.3333;
}

ChildFrame::ChildFrame(OpenDocument& document, DocumentView* view, WindowKind kind)
    : m_document(document), m_view(view), m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The window menu keeps its items but not Qt's keys for them (Ctrl+F4
    // and Ctrl+W close the window): a document window's keys are its key
    // table's alone.
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions()) a->setShortcuts({});
    m_tableView = dynamic_cast<TableView*>(view);
    if (m_tableView) {
        m_horzPercent = readPercent("HorzPercent");
        m_vertPercent = readPercent("VertPercent");
        m_splitOrientation =
            platform::profile().getInt("Preferences", "SplitOrientation", SplitLeft);
        buildSplitter();
    } else {
        setWidget(view);
    }
    // Made the window in front (by a click anywhere in it, a key or the
    // Window menu): the status bar shows its pages, which the windows
    // behind it leave alone.
    m_activeWatch =
        connect(this, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates was, Qt::WindowStates now) {
                    if (m_tableView && !(was & Qt::WindowActive) && (now & Qt::WindowActive))
                        m_tableView->updateStatus();
                });
    target.onCommand(cmd::ChangeSplitter, [this] { changeSplitter(); });
    target.onCommand(cmd::ViewContents, [this] { showContents(); });
    target.onCommand(cmd::FormatContents, [this] {
        if (m_contents) m_contents->openProperties();
    });
    target.onUpdate(cmd::FormatContents,
                    [this](CommandUpdate& u) { u.enable(m_contents != nullptr); });
    target.onUpdate(cmd::ViewContents, [this](CommandUpdate& u) {
        u.enable(m_tableView && m_splitOrientation == SplitHidden);
    });
}

ChildFrame::~ChildFrame() {
    // The view outlives this part of the frame: the sub-window's own
    // destructor takes the focus from it, and the view would then ask a
    // frame that is half gone whether it is closing.
    if (m_tableView) m_tableView->frame = nullptr;
    // The panes go before the frame's own connections do; the sub-window's
    // destructor changes its state once more, when this part is gone.
    disconnect(m_focusWatch);
    disconnect(m_activeWatch);
    if (m_contents) {
        CTabvane32Doc& doc = *m_document.doc;
        doc.observers.remove(m_contents);
        if (doc.contentsView == m_contents) doc.contentsView = nullptr;
    }
}

void ChildFrame::buildSplitter() {
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    CTabvane32Doc& paneDoc = *m_document.doc;
    m_contents = new ContentsView(paneDoc, m_splitter);
    m_contents->setMinimumSize(kMinimumPane, kMinimumPane);
    m_contents->layoutGetter = [this] { return splitOrientation(); };
    m_contents->layoutSetter = [this](int layout) { setSplitOrientation(layout); };
    m_contents->tableView = m_tableView;
    m_splitter->addWidget(m_contents);
    m_splitter->addWidget(m_tableView);
    m_splitter->setStretchFactor(1, 1);
    setWidget(m_splitter);
    CTabvane32Doc& doc = *m_document.doc;
    doc.contentsView = m_contents;
    doc.observers.add(m_contents);
    m_tableView->frame = this;
    // Ctrl+F in either pane opens the main window's Find dialog; the pane's
    // menus carry the commands of the active pane's route.
    auto openFind = [] {
        if (MainFrameUi* ui = mainFrameUi()) ui->requestFind();
    };
    m_contents->openFindDialog = openFind;
    if (!m_tableView->openFindDialog) m_tableView->openFindDialog = openFind;
    m_contents->contextMenu = [](int resource, const QPoint& at) {
        if (MainFrameUi* ui = mainFrameUi()) ui->popupMenu(resource, at.x(), at.y());
    };
    // The pane a click gave the focus stays the active pane until the table
    // view takes it (a menu or a dialog taking the focus changes nothing).
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_tableView && (now == m_tableView || m_tableView->isAncestorOf(now)))
            m_contentsActive = false;
    });
    m_contents->installEventFilter(this);
    m_splitter->installEventFilter(this);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this](int pos, int index) { splitterMoved(pos, index); });
    applyLayout();
}

void ChildFrame::applyLayout() {
    if (!m_splitter) return;
    m_sizing = true;
    if (m_splitOrientation == SplitHidden) {
        m_contents->hide();
    } else {
        m_splitter->setOrientation(m_splitOrientation == SplitTop ? Qt::Vertical : Qt::Horizontal);
        m_contents->show();
    }
    applySizes();
    m_sizing = false;
    activateTablePane();
}

void ChildFrame::applySizes() {
    if (!m_splitter || m_splitOrientation == SplitHidden) return;
    const bool top = m_splitOrientation == SplitTop;
    const int extent = top ? m_splitter->height() : m_splitter->width();
    if (extent <= 0) return;
    const int pane =
        std::max(kMinimumPane, static_cast<int>(extent * (top ? m_vertPercent : m_horzPercent)));
    const bool wasSizing = m_sizing;
    m_sizing = true;
    m_splitter->setSizes({pane, std::max(kMinimumPane, extent - pane - m_splitter->handleWidth())});
    m_sizing = wasSizing;
}

// Only a drag of the bar records the share; a zero client size records nothing.
void ChildFrame::splitterMoved(int pos, int) {
    if (m_sizing || m_splitOrientation == SplitHidden) return;
    const bool top = m_splitOrientation == SplitTop;
    const int extent = top ? m_splitter->height() : m_splitter->width();
    if (extent <= 0) return;
    const double share = static_cast<double>(pos) / extent;
    char text[32];
    std::snprintf(text, sizeof text, "%g", share);
    if (top) {
        m_vertPercent = share;
        platform::profile().writeString("Preferences", "VertPercent", text);
    } else {
        m_horzPercent = share;
        platform::profile().writeString("Preferences", "HorzPercent", text);
    }
}

void ChildFrame::setSplitOrientation(int layout) {
    if (layout < SplitHidden || layout > SplitTop) return;
    m_splitOrientation = layout;
    applyLayout();
}

void ChildFrame::changeSplitter() {
    if (!m_splitter) return;
    const int next = m_splitOrientation == SplitHidden ? SplitLeft
                     : m_splitOrientation == SplitLeft ? SplitTop
                                                       : SplitHidden;
    setSplitOrientation(next);
    platform::profile().writeInt("Preferences", "SplitOrientation", next);
}

void ChildFrame::showContents() {
    if (m_splitOrientation == SplitHidden) changeSplitter();
}

// The table pane already active changes nothing: the focus stays where it
// is, in a toolbar box the user types in as anywhere else. From the contents
// pane the focus goes on to the table view, as a box's choice gives it.
void ChildFrame::activateTablePane() {
    const bool fromContents = m_contentsActive;
    m_contentsActive = false;
    if (fromContents && m_tableView && m_tableView->isVisible()) m_tableView->takeFocusFromBox();
}

void ChildFrame::contentsFocused(QFocusEvent* event) {
    // A click makes the pane the active pane. The focus Qt hands out when the
    // window is activated goes on to the table view unless the pane was the
    // active pane already: the table view is the window's first pane.
    if (event->reason() == Qt::MouseFocusReason) {
        m_contentsActive = true;
    } else if (!m_contentsActive && m_tableView && m_tableView->isVisible()) {
        QMetaObject::invokeMethod(
            m_tableView, [table = m_tableView] { table->setFocus(); }, Qt::QueuedConnection);
    }
}

bool ChildFrame::contentsActive() const {
    return m_contentsActive && m_contents && m_splitOrientation != SplitHidden;
}

std::vector<const CommandTarget*> ChildFrame::viewTargets() {
    if (contentsActive()) return m_contents->routeTargets();
    return {m_view ? &m_view->target : nullptr};
}

void ChildFrame::setZoom(int percent) {
    activateTablePane();
    if (m_tableView) m_tableView->setZoom(percent);
}

FormatCommands* ChildFrame::formatting() {
    auto* view = dynamic_cast<EditingTableView*>(m_view);
    if (!view) return nullptr;
    activateTablePane();
    return &view->formatting();
}

bool ChildFrame::insertPicture(const std::string& path) {
    activateTablePane();
    return m_tableView && m_tableView->hooks.elements &&
           m_tableView->hooks.elements->placePicture(path);
}

void ChildFrame::setCenterMargin(int margin) {
    activateTablePane();
    if (m_tableView) m_tableView->setCenterMargin(margin);
}

void ChildFrame::setCurrentPage(int tablePage) {
    if (!m_tableView) return;
    m_tableView->gotoPage(m_tableView->navigation().indexOfTablePage(tablePage));
}

bool ChildFrame::isCurrent() const {
    // Current also while another program has the focus: the status bar
    // then still shows this window's page.
    return (windowState() & Qt::WindowActive) ||
           (mdiArea() && mdiArea()->currentSubWindow() == this);
}

void ChildFrame::pageShown(int listIndex) {
    if (m_contents) m_contents->selectListIndex(listIndex);
}

// ---- window events --------------------------------------------------------------------

void ChildFrame::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    emit closing(this, allowed);
    if (allowed) {
        m_closing = true;
        // The status is the active window's: one closed behind it, or never
        // shown (a file the read refused), leaves it alone.
        const bool active = mdiArea() && mdiArea()->currentSubWindow() == this;
        if (MainFrameUi* ui = mainFrameUi(); ui && active) ui->setStatusText(0, "");
        event->accept();
        QMdiSubWindow::closeEvent(event);
    } else {
        event->ignore();
    }
}

void ChildFrame::rememberNormal() {
    if (!isMinimized() && !isMaximized()) m_normalRect = geometry();
}

void ChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    rememberNormal();
}

void ChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    rememberNormal();
}

bool ChildFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_contents && event->type() == QEvent::FocusIn)
        contentsFocused(static_cast<QFocusEvent*>(event));
    // The pane keeps its share of the window; nothing is recorded.
    if (watched == m_splitter && event->type() == QEvent::Resize) applySizes();
    return QMdiSubWindow::eventFilter(watched, event);
}
