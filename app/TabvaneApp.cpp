#include "app/TabvaneApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <utility>

#include "app/AboutDialog.h"
#include "app/ActivationWatch.h"
#include "app/AppSettings.h"
#include "app/CLoadingDialog.h"
#include "app/CWaitDialog.h"
#include "app/ChildFrame.h"
#include "app/DesktopOpener.h"
#include "app/ExportCommands.h"
#include "app/MainFrame.h"
#include "app/PlaceholderView.h"
#include "app/SingleInstance.h"
#include "app/SplashDialog.h"
#include "baselib/CountedScope.h"
#include "baselib/FileName.h"
#include "baselib/History.h"
#include "baselib/PrinterFontList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TableInput.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/TitleMarks.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaSymbol.h"
#include "export/ExcelExportOptions.h"
#include "platform/Cp1252.h"
#include "platform/DesktopFiles.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"
#include "views/controls/DialogHelp.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/document/EditingTableView.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintCommands.h"
#include "views/stylesheet/CStyleDialog.h"
#include "windoc/CustomColours.h"
#include "windoc/LogoFile.h"
#include "windoc/QtText_qt.h"
#include "windoc/WaitCursor.h"
#include "windoc/WaitCursor_qt.h"

namespace {
const char kTabTemplate[] =
    "\nTabvane\nTables\nTable Files (*.tab)\n.tab\nTabvane.Document\nTabvane Document";
const char kZtvTemplate[] =
    "\nTabvane\nTables\nSave Files (*.ztv)\n.ztv\nTabvane.Document\nTabvane Document";
constexpr int kTabTemplateId = 129;
constexpr int kStartTemplateId = 187;
constexpr int kZtvTemplateId = 130;
// The main frame's own title, with which its caption names the active
// document.
constexpr const char* kFrameTitle = "Tabvane 5";

// Runs `shown` when the document's first page can be shown, once, for as
// long as it lives (one read).
class WindowOnFirstPage : public DocumentObserver {
public:
    WindowOnFirstPage(CTabvane32Doc& doc, std::function<void()> shown)
        : m_doc(doc), m_shown(std::move(shown)) {
        if (m_shown) m_doc.observers.add(this);
    }
    ~WindowOnFirstPage() override { m_doc.observers.remove(this); }
    WindowOnFirstPage(const WindowOnFirstPage&) = delete;
    WindowOnFirstPage& operator=(const WindowOnFirstPage&) = delete;
    void documentChanged(DocumentChange change, int) override {
        if (change != DocumentChange::FirstPageReady || !m_shown) return;
        std::function<void()> shown = std::move(m_shown);
        m_shown = nullptr;
        shown();
    }

private:
    CTabvane32Doc& m_doc;
    std::function<void()> m_shown;
};

// What the user is told of a settings file the profile did not read; ""
// when every file was read.
platform::UserText refusedSettingsText(const platform::Profile& settings) {
    using platform::UserText;
    if (settings.refusedFile().empty()) return {};
    UserText text = "The settings file " + UserText::path(settings.refusedFile()) +
                    " is not read: " + UserText::systemText(settings.refusalReason()) +
                    ".\r\n\r\nThe built-in settings are used";
    if (settings.refusedFile() == settings.path())
        text += ", and no setting is saved to that file in this run";
    return text + ".";
}

std::string programPath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}
}  // namespace

TabvaneApp::TabvaneApp() {
    instanceSocket = SingleInstance::socketPath(&m_instanceProblem);
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &TabvaneApp::onIdleTimer);
    // Buttons, boxes and titles follow every input, not only commands: the
    // idle update runs whenever the event queue has run dry.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TabvaneApp::onQueueEmpty);
    connect(&m_actions, &CommandActions::commandTriggered, this, &TabvaneApp::runCommand);
    connect(&m_actions, &CommandActions::menuAboutToShow, this, &TabvaneApp::updateRecentMenu);
    m_actions.setRouteSource([this] { return activeRoute(); });
    addAppCommands();
}

TabvaneApp::~TabvaneApp() {
    setHelpHandler(nullptr);
    exitInstance();
    if (prompter()) {
        prompter()->setLoadingDialog(nullptr);
        prompter()->setWaitDialog(nullptr);
    }
    m_loadingDialog.reset();  // before the main window they belong to
    m_waitDialog.reset();
    if (m_main) {
        // Closing the windows activates the next one; nothing is to follow
        // activations once the frame is going (reset() clears m_main first).
        disconnect(m_main->area(), nullptr, this, nullptr);
        m_main->area()->closeAllSubWindows();
        m_main.reset();
    }
    m_documents.clear();
    if (prompter() == m_prompter.get()) setPrompter(nullptr);
}

std::unique_ptr<platform::Profile> TabvaneApp::openProfile() {
    return platform::openTabvane5Profile();
}

bool TabvaneApp::wantsRegistration(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (isSwitch(argv[i]) && argv[i][1] == 'r') return true;
    return false;
}

int TabvaneApp::registerFileTypesAndEnd() {
    // "-r" is asked for by name, so NoAutoRegister does not hold it back, and
    // it reads no settings at all: run by root (the installer) with another
    // user's HOME, it takes nothing from files that user may change.
    std::string error;
    std::vector<std::string> notes;
    const bool written = writeFileTypes(false, error, &notes);
    for (const std::string& note : notes) std::cerr << "Tabvane5: " << note << "\n";
    if (written) return 0;
    std::cerr << "Tabvane5: " << error << "\n";
    return 1;
}

// NoAutoRegister set: our own association of table files is taken out
// instead of the types being written.
bool TabvaneApp::writeFileTypes(bool noAutoRegister, std::string& error,
                                std::vector<std::string>* notes) {
    const std::string data = platform::desktop::dataHome();
    return noAutoRegister ? platform::desktop::removeOwnTableAssociation(data, error)
                          : platform::desktop::registerFileTypes(data, programPath(), error, notes);
}

bool TabvaneApp::start(int argc, const char* const* argv) {
    // 1. Another instance takes the files, or this one becomes the running
    // instance: one step, before anything is written and any window made.
    step("single instance");
    if (instanceSocket.empty() && !m_instanceProblem.empty())
        std::cerr << "Tabvane5: " << m_instanceProblem << "\n";
    if (handOffOrListen(argc, argv)) {
        m_handedOff = true;
        return false;
    }
    // 2. The profile.
    step("profile");
    m_useRegistry = 0;
    initProfilePath(argc, argv);
    setExportValuesReader(
        [](const platform::Profile& p) { excelExportOptions.loadDocumentValues(p); });
    // 3. The title.
    step("title");
    m_title = LogoFile::find().title();
    setProductTitle(cp1252ToQt(m_title));
    // 4. The installed faces.
    step("printer fonts");
    delete printerFontList;
    printerFontList = buildPrinterFontList();
    // 5. Switches: none is opened as a file ("-r" ended the program in main).
    step("switches");
    // 6. The Goto and Find histories.
    step("histories");
    createHistories();
    installQtWaitCursor();
    // 7. The document types.
    step("document types");
    addDocTemplate(DocTemplate::fromResource(kTabTemplateId, kTabTemplate));
    // The start page: registered, so its frame and view exist, and never opened.
    addDocTemplate(DocTemplate::fromResource(kStartTemplateId, "NULL"));
    addDocTemplate(DocTemplate::fromResource(kZtvTemplateId, kZtvTemplate));
    // 8. The private temporary folder.
    step("temporary folder");
    platform::makeTempFolder();
    // 9. The file types, unless the user asked for no automatic registration.
    step("file types");
    if (registersFileTypes) registerFileTypesAtStart();
    // 10. The main window.
    step("main frame");
    m_main = std::make_unique<MainFrame>(m_actions);
    m_main->setWindowTitle(cp1252ToQt(m_title));
    if (printerFontList) m_main->fillFontBox(*printerFontList);
    setHelpHandler([this](int topic) { showHelp(topic); });
    m_opener = std::make_unique<DesktopOpener>();
    m_main->target.onCommand(cmd::FileClose, [this] {
        if (ChildFrame* w = m_main->activeChild()) w->close();
    });
    connect(m_main->area(), &QMdiArea::subWindowActivated, this, &TabvaneApp::childActivated);
    connect(m_main.get(), &MainFrame::closeRequested, this, &TabvaneApp::mainClosing);
    // Dropped files take the way of File Open and of the hand-off.
    connect(m_main.get(), &MainFrame::filesDropped, this,
            [this](const std::vector<std::string>& files) {
                for (const std::string& f : files) queueFile(f);
            });
    // Documents look for changes on disk when the program is activated
    // from another program.
    m_activation = std::make_unique<ActivationWatch>();
    connect(m_activation.get(), &ActivationWatch::returned, this,
            [this] { checkDocumentsChanged(true); });
    if (!prompter()) {
        m_prompter = std::make_unique<QtPrompter>(m_main.get());
        setPrompter(m_prompter.get());
    }
    m_loadingDialog = std::make_unique<CLoadingDialog>(m_main.get());
    prompter()->setLoadingDialog(m_loadingDialog.get());
    // A close asked for during a load waits until the load is over. Files
    // still to open by then stop it, as they stop the exit after its
    // questions: the close looks at them, and the idle work leaves them to
    // it until then.
    auto closeIfAsked = [this] {
        if (!m_quitPending) return;
        QTimer::singleShot(0, m_main.get(), [this] {
            if (std::exchange(m_quitPending, false)) m_main->close();
        });
    };
    connect(m_loadingDialog.get(), &CLoadingDialog::ended, this, closeIfAsked);
    // So does one asked for while a job waits for another run, once the
    // job has returned.
    m_waitDialog = std::make_unique<CWaitDialog>(m_main.get());
    prompter()->setWaitDialog(m_waitDialog.get());
    connect(m_waitDialog.get(), &CWaitDialog::jobOver, this, closeIfAsked);
    // Placed at the size and state of the last run before anything makes
    // its window exist: the frame goes where WindowPos says, with or
    // without a splash.
    m_main->resize(1024, 700);
    m_main->applyWindowPos(GetProfileString("Settings", "WindowPos", ""));
    // 11. The splash picture, when LOGO.BMP is installed; it closes itself.
    step("splash");
    if (const std::string picture = SplashDialog::findPicture(); !picture.empty())
        m_splash = new SplashDialog(picture, m_main.get());
    // 12. Shown.
    step("show");
    m_main->show();
    m_main->keepOnScreen();
    // The splash was shown first; the main window must not cover it.
    if (m_splash) m_splash->raise();
    if (const platform::UserText told = refusedSettingsText(profile()); !told.empty() && prompter())
        prompter()->messageBox(told, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // 13. Recent files, the windows of the last run, the settings.
    step("settings");
    loadProfileSettings();
    InitInstance();
    m_restoreWindows = 1;
    loadAppSettings(profile(), m_programDir);
    // 14. The files of the command line, for the idle loop.
    step("command line");
    for (int i = 1; i < m_args.argc(); ++i) {
        const char* arg = m_args.argv(i);
        if (isSwitch(arg)) continue;  // switches are never opened
        queueFile(arg);
    }
    armIdle();
    return true;
}

bool TabvaneApp::handOffOrListen(int argc, const char* const* argv) {
    if (instanceSocket.empty()) return false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || isSwitch(argv[i])) continue;
        // Absolute against the folder this instance started in: the running
        // one started elsewhere.
        FileName full;
        full.make(argv[i], m_startDir.c_str(), nullptr);
        full.makeFull();
        files.push_back(*argv[i] ? full.path : std::string());
    }
    m_instance = std::make_unique<SingleInstance>(instanceSocket);
    const SingleInstance::Start started =
        m_instance->handOffOrListen(files, SingleInstance::activationToken());
    if (!m_instance->problem().empty()) std::cerr << "Tabvane5: " << m_instance->problem() << "\n";
    if (started == SingleInstance::Start::Listening) {
        // Names that come before the main window is shown wait in the queue.
        connect(m_instance.get(), &SingleInstance::filesReceived, this, &TabvaneApp::filesReceived);
        return false;
    }
    m_instance.reset();
    return started == SingleInstance::Start::HandedOff;
}

void TabvaneApp::filesReceived(const std::vector<std::string>& files, const std::string& token) {
    // A file handed over while an exit waits for a load or a job stops the
    // exit, as one handed over during Exit's questions does.
    if (m_quitPending) {
        m_quitPending = false;
        if (m_loadingDialog) m_loadingDialog->closingLabel()->hide();
    }
    if (m_main && !m_main->isHidden()) {
        // The token lets the desktop hand the focus to this window; the hand-off
        // passes on only a token fit for that.
        if (!token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        if (m_main->isMinimized()) m_main->showNormal();
        m_main->raise();
        m_main->activateWindow();
    }
    for (const std::string& f : files) queueFile(f);
}

void TabvaneApp::registerFileTypesAtStart() {
    std::string error;
    // A failure here is not worth a message at every start: "-r" reports it.
    writeFileTypes(GetProfileInt("Preferences", "NoAutoRegister", 0) != 0, error);
}

std::string TabvaneApp::helpPagePath() const {
    return platform::findFileNoCase(m_programDir, "Tabvane5.html");
}

void TabvaneApp::showHelp(int id) {
    const std::string page = helpPagePath();
    if (page.empty()) {
        if (prompter())
            prompter()->messageBox("The help page Tabvane5.html cannot be found in " +
                                       platform::UserText::path(m_programDir) + ".",
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    QUrl url = QUrl::fromLocalFile(pathToQt(page));
    if (id > 0) {
        std::ifstream in(page, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::string anchor = "id=\"" + std::to_string(id) + "\"";
        if (text.find(anchor) != std::string::npos) url.setFragment(QString::number(id));
    }
    // The opener's own failures are told by the opener (DesktopOpener); a
    // desktop that takes no URL at all is told here.
    if (QDesktopServices::openUrl(url) || !prompter()) return;
    prompter()->messageBox(
        DesktopOpener::failureText(url, QStringLiteral("the desktop has no program to open it")),
        platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

SplashDialog* TabvaneApp::splash() const {
    return m_splash;
}

AboutDialog* TabvaneApp::aboutBox() const {
    return m_about;
}

void TabvaneApp::exitInstance() {
    if (m_exited || m_handedOff) return;
    m_exited = true;
    delete m_splash;
    m_instance.reset();
    delete printerFontList;
    printerFontList = nullptr;
    deleteHistories();  // saves them
    platform::removeTempFolder();
}

void TabvaneApp::addAppCommands() {
    // File Open always starts in the General page's folder, which a file
    // chosen elsewhere does not change.
    target.onCommand(cmd::FileOpen, [this] {
        docManager().m_initialDir = startupSettings().openPath;
        OpenFileRequest request{"Open", docManager().openFilters(), docManager().m_initialDir};
        std::vector<std::string> paths;
        if (!prompter() || !prompter()->chooseOpenFiles(request, paths)) return;
        for (const std::string& p : paths) queueFile(p);
    });
    // Help without a topic: the page's top.
    target.onCommand(cmd::Help, [this] { showHelp(0); });
    // Window-modal and deleted on close, so the command returns at once.
    target.onCommand(cmd::AppAbout, [this] {
        if (m_about) {
            m_about->raise();
            return;
        }
        m_about = new AboutDialog(LogoFile::find(), m_main.get());
        m_about->setAttribute(Qt::WA_DeleteOnClose);
        m_about->setWindowModality(Qt::WindowModal);
        m_about->show();
    });
    // Close All: every document once all of them agreed to close.
    target.onCommand(cmd::CloseAll, [this] { closeAllDocuments(); });
    target.onUpdate(cmd::CloseAll, [this](CommandUpdate& u) {
        u.enable(m_main && !m_main->children().isEmpty());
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
            if (index < static_cast<int>(files.size()))
                queueFile(files[static_cast<std::size_t>(index)]);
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
            const std::string shownName = m_documentFolder.empty()
                                              ? files[i]
                                              : MakeRelativePath(files[i], m_documentFolder, true);
            // An '&' in a file name is a letter of the name, not the key
            // that chooses the entry.
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                pathToQt(RecentFileList::displayName(shownName))
                    .replace(QLatin1Char('&'), QLatin1String("&&"))));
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

bool TabvaneApp::documentsHeld() const {
    // The modeless Find and Loading dialogs hold nothing; a job's pump holds
    // what the job works on.
    if (m_commandsRunning > 0 || QApplication::activeModalWidget() || anyDocumentBusy())
        return true;
    if (prompter() && prompter()->pumping()) return true;
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const auto& d) { return d->doc->inUse(); });
}

void TabvaneApp::runWaitingCheck() {
    if (m_checkWaiting && !m_checking && !documentsHeld())
        checkDocumentsChanged(m_checkWaitingAsks);
}

bool TabvaneApp::anyDocumentBusy() const {
    // A job that waits for another run pumps messages with its document in
    // hand: nothing may open, reload or close documents until it returns.
    if (prompter() && (prompter()->waitingForRun() || prompter()->inJob())) return true;
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [](const auto& d) { return d->doc->opening && !d->frames.empty(); });
}

void TabvaneApp::onIdleTimer() {
    // While a document opens the idle work waits; the open arms it again.
    // So do files handed over before the main window was shown: the end of
    // the start arms it.
    if (anyDocumentBusy() || !m_main || m_main->isHidden() || m_quitPending) return;
    // Files handed over while a modal dialog is up open once it has closed,
    // not over it.
    if (QApplication::activeModalWidget()) {
        onIdleUpdate();
        return;
    }
    // Run from a turn of the loop that found no modal window: not between
    // two dialogs one command opens in turn, whose second is up by now.
    runWaitingCheck();
    OnIdle();
}

void TabvaneApp::onQueueEmpty() {
    if (m_inIdleUpdate || !m_main || anyDocumentBusy() || m_quitPending) return;
    // Files to open wait for the idle timer, which may open dialogs: a
    // nested loop does not belong here.
    if (m_pendingFiles.argc() > 0 && !QApplication::activeModalWidget()) {
        armIdle();
        return;
    }
    // A check that waited for the documents runs from the idle turn, which
    // looks again: its question's loop does not belong in the dispatcher's
    // wait.
    if (m_checkWaiting && !documentsHeld()) armIdle();
    onIdleUpdate();
}

void TabvaneApp::onIdleUpdate() {
    if (!m_main || m_inIdleUpdate) return;
    m_inIdleUpdate = true;
    m_main->onIdleUpdate();
    retitleWindows();
    updateMainTitle();
    m_inIdleUpdate = false;
}

CommandRoute TabvaneApp::activeRoute() const {
    CommandRoute route;
    ChildFrame* child = m_main ? m_main->activeChild() : nullptr;
    if (child) {
        for (const CommandTarget* t : child->viewTargets()) route.push_back(t);
    } else {
        route.push_back(nullptr);
    }
    route.push_back(child ? &child->document().target : nullptr);
    route.push_back(child ? &child->target : nullptr);
    route.push_back(m_main ? &m_main->target : nullptr);
    route.push_back(&target);
    return route;
}

void TabvaneApp::runCommand(int id) {
    {
        const CountedScope running(m_commandsRunning);
        routeCommand(activeRoute(), id);
    }
    armIdle();
}

bool TabvaneApp::OpenDocumentFile(const std::string& name) {
    if (name.empty()) return false;
    FileName full;
    full.make(name.c_str(), m_startDir.c_str(), nullptr);
    full.makeFull();
    const std::string path = full.path;
    platform::makeTempFolder();

    if (isPictureFileName(path)) {
        insertPictureFile(path);
        return false;
    }

    for (const auto& d : m_documents)
        if (d->doc->GetPathName() == path && !d->frames.empty()) {
            m_main->area()->setActiveSubWindow(d->frames.front());
            return true;
        }

    if (!inputRefusal(path).empty()) {
        // No window stands behind the message: the read alone refuses the
        // name, with its reason.
        CTabvane32Doc refused;
        refused.OnOpenDocument(path);
        armIdle();
        return false;
    }

    const DocTemplate* t = docManager().templateForPath(path);
    auto document = std::make_unique<OpenDocument>();
    document->templateId = t ? t->id : kTabTemplateId;
    document->kind =
        document->templateId == kZtvTemplateId ? WindowKind::ZtvDocument : WindowKind::TabDocument;
    document->doc = std::make_unique<CTabvane32Doc>();
    // A large survey is held parked: only the pages looked at are whole.
    document->doc->parkPages = true;
    // The window's title while the file loads.
    document->doc->SetTitle(platform::fileNameToText(leafOf(path)));
    OpenDocument& d = *document;
    m_documents.push_back(std::move(document));
    // The window comes first, so the first page shows while the rest loads,
    // but it is seen only once there is a page to show: a file the read
    // refuses leaves the windows and the title as they were. A document
    // file brings its pages at once and may still fail after the first:
    // its window waits for the whole read.
    ChildFrame* frame = createFrame(d);
    bool read = false;
    {
        WindowOnFirstPage shows(*d.doc,
                                d.kind == WindowKind::TabDocument
                                    ? std::function<void()>([this, frame] { showNewFrame(frame); })
                                    : std::function<void()>());
        WaitCursor wait;
        read = d.doc->OnOpenDocument(path);
    }
    if (!read) {
        // The document told the user why; its window goes again.
        discardDocument(d);
        armIdle();
        return false;
    }
    if (frame->isHidden()) showNewFrame(frame);
    d.doc->SetPathName(path);
    addDocumentCommands(d);
    addDocument(d.doc.get());
    recentFiles().add(path);
    // The window was activated before it had a file: its folder and the main
    // window's title follow now.
    childActivated();
    if (auto* view = dynamic_cast<TableView*>(frame->view())) {
        // Laid out again at the size the window has once seen.
        view->layoutView();
        view->updateStatus();
    }
    armIdle();
    return true;
}

void TabvaneApp::insertPictureFile(const std::string& path) {
    // A picture goes onto the active document's page; with no document
    // window nothing happens.
    ToolbarTarget* target = m_main ? m_main->toolbarTarget() : nullptr;
    if (!target) return;
    // A picture is read again whenever its page is drawn: only a file will
    // do, never a pipe or a device.
    if (const std::string reason = fileRefusal(path); !reason.empty()) {
        if (prompter())
            prompter()->messageBox("Can't insert the picture " + platform::UserText::path(path) +
                                       ": " + platform::UserText::systemText(reason) + ".",
                                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    target->insertPicture(path);
}

void TabvaneApp::addDocumentCommands(OpenDocument& d) {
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
            runDocumentProperties(m_main.get(), *d.doc, StyleSheetTarget{true, 0, {}},
                                  id == cmd::FormatStyles);
        });
}

void TabvaneApp::showNewFrame(ChildFrame* frame) {
    // Joined first: the area gives a window it takes a size and place of
    // its own, which those below then replace.
    m_main->area()->takeHeldWindow(frame);
    // The place is given while the window is hidden and in its normal state:
    // a maximised window given a place would become a bare rectangle.
    bool maximise = false;
    bool minimise = false;
    if (m_restoring) {
        const WindowPlacementRecord& p = m_placement;
        if (p.flags & WindowPlacementRecord::PositionValid) {
            frame->setGeometry(p.x, p.y, p.cx, p.cy);
            frame->setNormalRect(QRect(p.x, p.y, p.cx, p.cy));
        }
        maximise = (p.flags & WindowPlacementRecord::Maximised) != 0;
        minimise = (p.flags & WindowPlacementRecord::Minimised) != 0;
    } else {
        // Large enough to read its page and wholly inside the document area,
        // where the area alone would give the few hundred pixels the
        // contents ask for, next to the windows already there.
        m_main->placeNewChild(frame);
        // As the windows of a document area go: a new one opens maximised
        // when the active one is (the Maximized setting asks for it always).
        const ChildFrame* active = m_main->activeChild();
        maximise = appSettings().maximized != 0 || (active && active->isMaximized());
    }
    // Shown and activated first: the area then restores the maximised window
    // behind it and maximises this one in its stead, main title and all.
    frame->show();
    m_main->area()->setActiveSubWindow(frame);
    if (maximise && !frame->isMaximized()) frame->showMaximized();
    if (minimise) frame->showMinimized();
    // The window has its name and state now: the main title follows at once,
    // not only after a load that keeps the idle work waiting.
    updateMainTitle();
}

void TabvaneApp::closeFrames(OpenDocument& document) {
    // Closing its active window, the area hands the activation on in its
    // own order, to the window made first; the last one truly active is
    // the one the user had.
    QMdiArea* area = m_main->area();
    const QMdiArea::WindowOrder order = area->activationOrder();
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    std::vector<ChildFrame*> frames = document.frames;
    for (ChildFrame* f : frames) f->close();
    area->setActivationOrder(order);
}

void TabvaneApp::discardDocument(OpenDocument& document) {
    // Nothing of a failed read is worth a question.
    document.doc->SetModifiedFlag(false);
    closeFrames(document);
}

ChildFrame* TabvaneApp::createFrame(OpenDocument& document) {
    auto* view = new EditingTableView(*document.doc, nullptr);
    new DocumentCommandHandlers(*view);  // a child of the view
    view->contextMenu = [this, view](const QPoint& at) {
        m_actions.popupMenu(kMenuViewContext, view, at);
    };
    // The style sheet opened from the view knows its page and the style of
    // the selected element.
    for (int id : {cmd::DocumentProperties, cmd::FormatStyles})
        view->target.onCommand(id, [this, view, id] {
            ZunaList* selected = view->selectedItem();
            StyleSheetTarget at{
                true, view->currentIndex(),
                selected && selected->style && selected->style->name ? selected->style->name : ""};
            runDocumentProperties(m_main.get(), view->document(), at, id == cmd::FormatStyles);
        });
    addTablePrintCommands(*view);
    addExportCommands(*view);
    auto* frame = new ChildFrame(document, view, document.kind);
    document.frames.push_back(frame);
    connect(frame, &ChildFrame::closing, this, &TabvaneApp::frameClosing);
    // Hidden and held out of the area until showNewFrame: not yet one of the
    // windows the user sees, activates or sends commands to.
    m_main->area()->holdWindow(frame);
    retitleWindows();
    return frame;
}

ChildFrame* TabvaneApp::newWindow(OpenDocument& document) {
    ChildFrame* frame = createFrame(document);
    showNewFrame(frame);
    return frame;
}

bool TabvaneApp::closeDocument(OpenDocument& document) {
    if (!document.doc->SaveModified()) return false;
    WaitCursor wait;
    closeWindowsAfterOffers(document);
    return true;
}

bool TabvaneApp::closeAllDocuments() {
    for (const auto& d : m_documents)
        if (!d->doc->SaveModified()) return false;
    WaitCursor wait;
    std::vector<OpenDocument*> documents;
    for (const auto& d : m_documents) documents.push_back(d.get());
    for (OpenDocument* d : documents) closeWindowsAfterOffers(*d);
    return true;
}

void TabvaneApp::closeWindowsAfterOffers(OpenDocument& document) {
    // The offers were made and answered: the last window's close must not
    // make them again. That close removes the document.
    document.offersMade = true;
    document.doc->SetModifiedFlag(false);
    closeFrames(document);
}

void TabvaneApp::frameClosing(ChildFrame* frame, bool& allowed) {
    OpenDocument& d = frame->document();
    if (d.doc->opening) {
        // The read still runs on this document: stop it; the open closes the
        // window when the read was stopped before any page.
        allowed = false;
        if (m_loadingDialog && m_loadingDialog->isVisible())
            static_cast<QDialog*>(m_loadingDialog.get())->reject();
        return;
    }
    // The last window's close button is File > Close: the same offers, also
    // for a document whose properties changed while its pages did not.
    if (d.frames.size() == 1 && !d.offersMade && !d.doc->SaveModified()) {
        allowed = false;
        return;
    }
    d.frames.erase(std::remove(d.frames.begin(), d.frames.end(), frame), d.frames.end());
    if (d.frames.empty()) {
        removeDocument(d.doc.get());
        // The view goes with the frame; the document after it, once Qt has
        // let go of the window.
        auto it = std::find_if(m_documents.begin(), m_documents.end(),
                               [&](const auto& p) { return p.get() == &d; });
        if (it != m_documents.end()) {
            std::shared_ptr<OpenDocument> gone(std::move(*it));
            m_documents.erase(it);
            // Every window of it that is still to be deleted keeps it: a
            // window closed earlier may be deleted after this one.
            for (ChildFrame* c : m_main->findChildren<ChildFrame*>())
                if (&c->document() == &d) connect(c, &QObject::destroyed, this, [gone] {});
        }
    }
    armIdle();
}

void TabvaneApp::childActivated() {
    if (!m_main) return;
    ChildFrame* child = m_main->activeChild();
    m_main->showMenusFor(child);
    if (child) {
        // The boxes show the window's zoom even while its contents pane has
        // the focus, which the table view's own focus-in does not reach.
        if (TableView* view = child->tableView()) view->showZoomInBoxes();
        const std::string path = child->document().doc->GetPathName();
        if (isAbsolutePath(path.c_str())) {
            const std::string folder = folderOf(path);
            if (folder != m_documentFolder) {
                m_documentFolder = folder;
                retitleWindows();
            }
        }
    }
    updateMainTitle();
    armIdle();
}

// "Tabvane 5 - NAME.TAB" for the active window; while it is maximised its
// title stands in brackets instead, "Tabvane 5 - [NAME.TAB]", and once only:
// the document area leaves a title alone that already shows the window. A
// window without a title yet adds nothing. The active window is the one
// activated last, so that the title agrees with what a maximised window
// writes also while another program has the focus: two writers that
// disagreed would wake each other for ever.
// The caption begins with the frame's own title whatever LOGO.DOZ calls the
// product: that name is only the text the window starts with, kept until a
// document window first shows.
void TabvaneApp::updateMainTitle() {
    if (!m_main) return;
    ChildFrame* child = m_main->activeChild();
    m_captionFollowsWindows = m_captionFollowsWindows || child;
    if (!m_captionFollowsWindows) return;
    QString title = QString::fromLatin1(kFrameTitle);
    if (child && !child->windowTitle().isEmpty()) {
        const QString name = child->windowTitle();
        title += child->isMaximized() ? QStringLiteral(" - [%1]").arg(name)
                                      : QStringLiteral(" - ") + name;
    }
    if (m_main->windowTitle() != title) m_main->setWindowTitle(title);
}

void TabvaneApp::retitleWindows() {
    for (const auto& d : m_documents) {
        const std::string path = d->doc->GetPathName();
        if (isAbsolutePath(path.c_str()) && !m_documentFolder.empty()) {
            // The name with its marks: " *" and, while it is on,
            // " <Print Preview>"; set only when it changed.
            const bool modified = d->doc->IsModified();
            const std::string title = titleWithMarks(
                platform::fileNameToText(MakeRelativePath(path, m_documentFolder, true)), modified,
                startupSettings().printPreview != 0);
            if (title != d->doc->GetTitle()) {
                d->doc->SetTitle(title);
                d->doc->SetModifiedFlag(modified);
            }
        }
        const QString title = fileNameTextToQt(d->doc->GetTitle());
        for (std::size_t i = 0; i < d->frames.size(); ++i) {
            QString t = title;
            if (d->frames.size() > 1) t += QStringLiteral(":%1").arg(i + 1);
            d->frames[i]->setWindowTitle(t);
        }
    }
}

void TabvaneApp::checkDocumentsChanged(bool ask) {
    // A question about one file must not start a second check.
    if (m_checking) return;
    // A dialog or question of the program may hold pointers into a document
    // that a reload would free: the check waits until the program is back
    // in its event loop with none open.
    if (documentsHeld()) {
        m_checkWaiting = true;
        m_checkWaitingAsks = m_checkWaitingAsks || ask;
        return;
    }
    m_checkWaiting = false;
    m_checkWaitingAsks = false;
    m_checking = true;
    ++m_changeChecks;
    {
        WaitCursor wait;
        CBaseApp::checkDocumentsChanged(ask);
    }
    m_checking = false;
    armIdle();
}

void TabvaneApp::mainClosing(bool& allowed) {
    // A job that waits for another run holds its document: a close asked
    // for meanwhile stops the job, which writes nothing, and the program
    // closes as usual once the job has returned.
    if (prompter() && (prompter()->waitingForRun() || prompter()->inJob())) {
        m_quitPending = true;
        if (m_waitDialog && m_waitDialog->isVisible())
            static_cast<QDialog*>(m_waitDialog.get())->reject();
        allowed = false;
        return;
    }
    if (prompter() && prompter()->loading()) {
        m_quitPending = true;
        if (m_loadingDialog) m_loadingDialog->sayClosesWhenOver();
        allowed = false;
        return;
    }
    for (const auto& d : m_documents)
        if (!d->doc->SaveModified()) {
            allowed = false;
            return;
        }
    // While the questions were up, starts went on handing their files over:
    // with those and any other file still to open, the exit stops as a
    // cancelled one does, and the files open. The hand-off holds its answers
    // meanwhile, so that no file it took comes after this look.
    if (m_instance) m_instance->holdAnswers();
    if (m_pendingFiles.argc() > 0) {
        if (m_instance) m_instance->resumeAnswers();
        allowed = false;
        armIdle();
        return;
    }
    // The program ends: a start from now on becomes the running instance
    // itself rather than hand its files to this one.
    if (m_instance) m_instance->close();
    saveSettingsAtExit();
    for (const auto& d : m_documents) {
        d->offersMade = true;
        d->doc->SetModifiedFlag(false);
    }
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
    bool anyMaximised = false;
    for (ChildFrame* c : m_main->children()) anyMaximised = anyMaximised || c->isMaximized();
    saveAppSettings(profile(), anyMaximised);
    // What is saved must read back at the next start: a save that would
    // pass the limit of a read was refused, and the user is told.
    if (const std::string& why = profile().saveRefusal(); !why.empty() && prompter())
        prompter()->messageBox(
            "The settings are not saved to " + platform::UserText::path(profile().path()) + ": " +
                platform::UserText::systemText(why) + ".\r\n\r\nThe file is left as it was.",
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
}
