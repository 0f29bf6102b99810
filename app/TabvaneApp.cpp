#include "app/TabvaneApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>

#include <algorithm>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/Views.h"
#include "baselib/FileName.h"
#include "baselib/History.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaSymbol.h"
#include "platform/Cp1252.h"
#include "views/AppPrinter.h"
#include "views/StyleSheet.h"
#include "windoc/CustomColours.h"
#include "windoc/WaitCursor.h"
#include "windoc/WaitCursor_qt.h"

namespace {
const char kTabTemplate[] = "\nTabvane\nTables\nTable Files (*.tab)\n.tab\nTabvane.Document\nTabvane Document";
const char kZtvTemplate[] = "\nTabvane\nTables\nSave Files (*.ztv)\n.ztv\nTabvane.Document\nTabvane Document";
constexpr int kTabTemplateId = 129;
constexpr int kStartTemplateId = 187;
constexpr int kZtvTemplateId = 130;

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

TabvaneApp::TabvaneApp() {
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &TabvaneApp::onIdleTimer);
    connect(&m_actions, &CommandActions::commandTriggered, this, &TabvaneApp::runCommand);
    connect(&m_actions, &CommandActions::menuAboutToShow, this, &TabvaneApp::updateRecentMenu);
    m_actions.setRouteSource([this] { return activeRoute(); });
    addAppCommands();
}

TabvaneApp::~TabvaneApp() {
    if (m_main) {
        m_main->area()->closeAllSubWindows();
        m_main.reset();
    }
    m_documents.clear();
    if (prompter() == m_prompter.get()) setPrompter(nullptr);
}

bool TabvaneApp::start(int argc, const char* const* argv) {
    m_useRegistry = 0;
    initProfilePath(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tabvane 5"));
    createHistories();
    loadCustomColours(profile());
    installQtWaitCursor();

    addDocTemplate(DocTemplate::fromResource(kTabTemplateId, kTabTemplate));
    // The start page: registered, so its frame and view exist, and never opened.
    addDocTemplate(DocTemplate::fromResource(kStartTemplateId, "NULL"));
    addDocTemplate(DocTemplate::fromResource(kZtvTemplateId, kZtvTemplate));

    m_main = std::make_unique<MainFrame>(m_actions);
    m_main->setWindowTitle(QStringLiteral("Tabvane 5"));
    m_main->target.onCommand(cmd::FileClose, [this] {
        if (QMdiSubWindow* w = m_main->area()->activeSubWindow()) w->close();
    });
    connect(m_main->area(), &QMdiArea::subWindowActivated, this, &TabvaneApp::childActivated);
    connect(m_main.get(), &MainFrame::closeRequested, this, &TabvaneApp::mainClosing);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TabvaneApp::applicationStateChanged);
    if (!prompter()) {
        m_prompter = std::make_unique<QtPrompter>(m_main.get());
        setPrompter(m_prompter.get());
    }
    m_main->resize(1024, 700);
    m_main->applyWindowPos(GetProfileString("Settings", "WindowPos", ""));
    m_main->show();

    loadProfileSettings();
    InitInstance();
    m_restoreWindows = 1;

    for (int i = 1; i < m_args.argc(); ++i) {
        const char* arg = m_args.argv(i);
        if (arg[0] == '-') continue;  // switches are never opened
        queueFile(arg);
    }
    armIdle();
    return true;
}

void TabvaneApp::addAppCommands() {
    target.onCommand(cmd::FileOpen, [this] {
        OpenFileRequest request{"Open", docManager().openFilters(), docManager().m_initialDir};
        std::vector<std::string> paths;
        if (!prompter() || !prompter()->chooseOpenFiles(request, paths)) return;
        for (const std::string& p : paths) queueFile(p);
        docManager().m_initialDir = folderOf(paths.front());
    });
    target.onCommand(cmd::AppExit, [this] {
        if (m_main) m_main->close();
    });
    // The one printer object of the application, edited in place.
    target.onCommand(cmd::FilePrintSetup, [] { runPrintSetup(); });
    // Documents and the main window handle Close first.
    target.onCommand(cmd::FileClose, [] {});
    for (int id = cmd::FileMruFirst; id <= cmd::FileMruLast; ++id) {
        const int index = id - cmd::FileMruFirst;
        target.onCommand(id, [this, index] {
            const std::vector<std::string> files = recentFiles().files();
            if (index < static_cast<int>(files.size())) queueFile(files[static_cast<std::size_t>(index)]);
        });
        target.onUpdate(id, [this, index](CommandUpdate& u) {
            u.enable(index < static_cast<int>(recentFiles().files().size()));
        });
    }
}

void TabvaneApp::updateRecentMenu(QMenu* menu) {
    // The recent files take the place of the one "Recent File" item.
    QList<QAction*> items = menu->actions();
    auto isRecent = [](QAction* a) {
        const int id = a->data().toInt();
        return id >= cmd::FileMruFirst && id <= cmd::FileMruLast;
    };
    auto first = std::find_if(items.begin(), items.end(), isRecent);
    if (first == items.end()) return;
    QAction* before = nullptr;
    for (auto it = first; it != items.end(); ++it)
        if (!isRecent(*it)) {
            before = *it;
            break;
        }
    for (QAction* a : items)
        if (isRecent(a)) menu->removeAction(a);
    const std::vector<std::string> files = recentFiles().files();
    const int shown = std::max<int>(1, static_cast<int>(files.size()));
    for (int i = 0; i < shown && i <= cmd::FileMruLast - cmd::FileMruFirst; ++i) {
        QAction* a = m_actions.action(cmd::FileMruFirst + i);
        if (i < static_cast<int>(files.size())) {
            const std::string shownName =
                m_documentFolder.empty() ? files[i] : MakeRelativePath(files[i], m_documentFolder, true);
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(q(shownName)));
        } else {
            a->setText(QStringLiteral("Recent File"));
        }
        a->setIcon(QIcon());
        menu->insertAction(before, a);
    }
}

void TabvaneApp::queueFile(const std::string& path) {
    m_pendingFiles.add(path);
    armIdle();
}

void TabvaneApp::armIdle() {
    if (!m_idle.isActive()) m_idle.start();
}

bool TabvaneApp::anyDocumentBusy() const {
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const auto& d) { return d->doc->opening && !d->frames.empty(); });
}

void TabvaneApp::onIdleTimer() {
    // While a document opens the idle work waits; the open arms it again.
    if (anyDocumentBusy()) return;
    OnIdle();
}

void TabvaneApp::onIdleUpdate() {
    if (!m_main) return;
    m_main->onIdleUpdate();
    retitleWindows();
}

CommandRoute TabvaneApp::activeRoute() const {
    CommandRoute route;
    ChildFrame* child = m_main ? m_main->activeChild() : nullptr;
    route.push_back(child && child->view() ? &child->view()->target : nullptr);
    route.push_back(child ? &child->document().target : nullptr);
    route.push_back(child ? &child->target : nullptr);
    route.push_back(m_main ? &m_main->target : nullptr);
    route.push_back(&target);
    return route;
}

void TabvaneApp::runCommand(int id) {
    routeCommand(activeRoute(), id);
    armIdle();
}

bool TabvaneApp::OpenDocumentFile(const std::string& name) {
    if (name.empty()) return false;
    FileName full;
    full.make(name.c_str(), m_startDir.c_str(), nullptr);
    full.makeFull();
    const std::string path = full.path;

    for (const auto& d : m_documents)
        if (d->doc->GetPathName() == path && !d->frames.empty()) {
            m_main->area()->setActiveSubWindow(d->frames.front());
            return true;
        }

    const DocTemplate* t = docManager().templateForPath(path);
    auto document = std::make_unique<OpenDocument>();
    document->templateId = t ? t->id : kTabTemplateId;
    document->kind = document->templateId == kZtvTemplateId ? WindowKind::ZtvDocument : WindowKind::TabDocument;
    document->doc = std::make_unique<CTabvane32Doc>();
    bool read = false;
    PendingPaneLayout pendingLayout;  // the splitter layout a document file carries
    {
        WaitCursor wait;
        document->doc->contentsView = &pendingLayout;
        read = document->doc->OnOpenDocument(path);
        document->doc->contentsView = nullptr;
    }
    if (!read) {
        // The document told the user why; nothing else changes.
        armIdle();
        return false;
    }
    document->doc->SetPathName(path);
    OpenDocument& d = *document;
    d.target.onCommand(cmd::FileClose, [this, &d] { closeDocument(d); });
    d.target.onCommand(cmd::FileSave, [&d] {
        WaitCursor wait;
        d.doc->DoFileSave();
    });
    d.target.onUpdate(cmd::FileSave, [&d](CommandUpdate& u) { u.enable(d.doc->IsModified()); });
    d.target.onCommand(cmd::WindowNew, [this, &d] { newWindow(d); });
    // The style sheet of the document; a table view that knows its page and
    // selection handles these first.
    for (int id : {cmd::DocumentProperties, cmd::FormatStyles})
        d.target.onCommand(id, [this, &d, id] {
            runDocumentProperties(m_main.get(), *d.doc, StyleSheetTarget{true, 0, {}}, id == cmd::FormatStyles);
        });
    addDocument(d.doc.get());
    recentFiles().add(path);
    m_documents.push_back(std::move(document));
    ChildFrame* frame = createFrame(d);
    if (pendingLayout.layout >= 0) frame->setSplitOrientation(pendingLayout.layout);
    if (m_restoring) {
        const WindowPlacementRecord& p = m_placement;
        if (p.flags & WindowPlacementRecord::PositionValid) {
            frame->setGeometry(p.x, p.y, p.cx, p.cy);
            frame->setNormalRect(QRect(p.x, p.y, p.cx, p.cy));
        }
        if (p.flags & WindowPlacementRecord::Maximised) frame->showMaximized();
        if (p.flags & WindowPlacementRecord::Minimised) frame->showMinimized();
    }
    armIdle();
    return true;
}

ChildFrame* TabvaneApp::createFrame(OpenDocument& document) {
    auto* view = new TableView(*document.doc, nullptr);
    view->contextMenu = [this, view](const QPoint& at) {
        const auto& popup = menuResource(kMenuViewContext);
        if (popup.empty()) return;
        QMenu* menu = m_actions.makePopup(popup.front(), view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        m_actions.updateMenu(menu);
        menu->popup(at);
    };
    // The style sheet opened from the view knows its page and the style of
    // the selected element.
    for (int id : {cmd::DocumentProperties, cmd::FormatStyles})
        view->target.onCommand(id, [this, view, id] {
            ZunaList* selected = view->selectedItem();
            StyleSheetTarget at{true, view->currentIndex(),
                                selected && selected->style && selected->style->name ? selected->style->name : ""};
            runDocumentProperties(m_main.get(), view->document(), at, id == cmd::FormatStyles);
        });
    auto* frame = new ChildFrame(document, view, document.kind);
    document.frames.push_back(frame);
    connect(frame, &ChildFrame::closing, this, &TabvaneApp::frameClosing);
    m_main->area()->addSubWindow(frame);
    frame->show();
    m_main->area()->setActiveSubWindow(frame);
    retitleWindows();
    return frame;
}

ChildFrame* TabvaneApp::newWindow(OpenDocument& document) { return createFrame(document); }

bool TabvaneApp::closeDocument(OpenDocument& document) {
    if (!document.doc->SaveModified()) return false;
    WaitCursor wait;
    // The last frame's close removes the document.
    document.doc->SetModifiedFlag(false);
    std::vector<ChildFrame*> frames = document.frames;
    for (ChildFrame* f : frames) f->close();
    return true;
}

void TabvaneApp::frameClosing(ChildFrame* frame, bool& allowed) {
    OpenDocument& d = frame->document();
    if (d.frames.size() == 1 && d.doc->IsModified() && !d.doc->SaveModified()) {
        allowed = false;
        return;
    }
    d.frames.erase(std::remove(d.frames.begin(), d.frames.end(), frame), d.frames.end());
    if (d.frames.empty()) {
        removeDocument(d.doc.get());
        // The view goes with the frame; the document after it, once Qt has
        // let go of the window.
        auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const auto& p) { return p.get() == &d; });
        if (it != m_documents.end()) {
            std::shared_ptr<OpenDocument> gone(std::move(*it));
            m_documents.erase(it);
            connect(frame, &QObject::destroyed, this, [gone] {});
        }
    }
    armIdle();
}

void TabvaneApp::childActivated() {
    ChildFrame* child = m_main->activeChild();
    m_main->showMenusFor(child);
    if (child) {
        const std::string path = child->document().doc->GetPathName();
        if (isAbsolutePath(path.c_str())) {
            const std::string folder = folderOf(path);
            if (folder != m_documentFolder) {
                m_documentFolder = folder;
                retitleWindows();
            }
        }
        const std::string title = platform::cp1252ToUtf8(child->windowTitle().toStdString());
        m_main->setWindowTitle(QStringLiteral("Tabvane 5 - ") + child->windowTitle());
    } else {
        m_main->setWindowTitle(QStringLiteral("Tabvane 5"));
    }
    armIdle();
}

void TabvaneApp::retitleWindows() {
    for (const auto& d : m_documents) {
        const std::string path = d->doc->GetPathName();
        if (isAbsolutePath(path.c_str()) && !m_documentFolder.empty()) {
            const bool modified = d->doc->IsModified();
            d->doc->SetTitle(MakeRelativePath(path, m_documentFolder, true));
            if (modified) d->doc->SetModifiedFlag(true);
        }
        const std::string title = platform::cp1252ToUtf8(d->doc->GetTitle());
        for (std::size_t i = 0; i < d->frames.size(); ++i) {
            QString t = QString::fromUtf8(title.c_str());
            if (d->frames.size() > 1) t += QStringLiteral(":%1").arg(i + 1);
            d->frames[i]->setWindowTitle(t);
        }
    }
}

void TabvaneApp::checkDocumentsChanged(bool ask) {
    // A question about one file must not start a second check.
    if (m_checking || anyDocumentBusy()) return;
    m_checking = true;
    ++m_changeChecks;
    {
        WaitCursor wait;
        CBaseApp::checkDocumentsChanged(ask);
    }
    m_checking = false;
    armIdle();
}

void TabvaneApp::applicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (active && !m_appActive) checkDocumentsChanged(true);
    m_appActive = active;
}

void TabvaneApp::mainClosing(bool& allowed) {
    for (const auto& d : m_documents)
        if (!d->doc->SaveModified()) {
            allowed = false;
            return;
        }
    saveSettingsAtExit();
    for (const auto& d : m_documents) d->doc->SetModifiedFlag(false);
    m_main->area()->closeAllSubWindows();
}

void TabvaneApp::saveSettingsAtExit() {
    WriteProfileString("Settings", "WindowPos", m_main->windowPos());
    if (m_restoreWindows) {
        std::vector<std::pair<WindowPlacementRecord, std::string>> windows;
        for (ChildFrame* c : m_main->children(QMdiArea::StackingOrder)) {
            WindowPlacementRecord r;
            r.flags = WindowPlacementRecord::PositionValid;
            QRect g = c->geometry();
            if (c->isMinimized()) r.flags |= WindowPlacementRecord::Minimised, g = c->normalRect();
            if (c->isMaximized()) r.flags |= WindowPlacementRecord::Maximised, g = c->normalRect();
            r.x = g.x();
            r.y = g.y();
            r.cx = g.width();
            r.cy = g.height();
            windows.push_back({r, c->document().doc->GetPathName()});
        }
        writePositions(profile(), windows);
    }
    recentFiles().write(profile());
    saveCustomColours(profile());
    deleteHistories();
}
