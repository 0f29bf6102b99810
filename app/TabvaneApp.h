#pragma once
// The application object of Tabvane5: settings, document types, the main
// window, the open documents and their windows, idle work, and the commands
// of the application itself (Open, recent files, Exit).

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "windoc/BaseApp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/Prompter_qt.h"

class CTabvane32Doc;
class ChildFrame;
class MainFrame;

// One open document and the windows showing it.
struct OpenDocument {
    std::unique_ptr<CTabvane32Doc> doc;
    int templateId = 0;
    WindowKind kind = WindowKind::TabDocument;
    CommandTarget target;
    std::vector<ChildFrame*> frames;
};

class TabvaneApp : public QObject, public CBaseApp {
    Q_OBJECT
public:
    TabvaneApp();
    ~TabvaneApp() override;

    // Start-up: the profile, histories, custom colours, document types, the
    // main window (shown), recent files, and the files named on the command
    // line queued for the idle loop. False when the program should end.
    bool start(int argc, const char* const* argv);

    bool OpenDocumentFile(const std::string& path) override;
    void onIdleUpdate() override;
    void checkDocumentsChanged(bool ask) override;

    // Queues a file for the idle loop and wakes it.
    void queueFile(const std::string& path);
    // Idle work runs once soon after this.
    void armIdle();

    MainFrame* mainFrame() const { return m_main.get(); }
    CommandActions& actions() { return m_actions; }
    CommandTarget target;
    const std::vector<std::unique_ptr<OpenDocument>>& documents() const { return m_documents; }

    // The route of the active window: view, document, child frame, main
    // frame, application.
    CommandRoute activeRoute() const;
    void runCommand(int id);

    // A second window on the document of the active one.
    ChildFrame* newWindow(OpenDocument& document);
    // Closes every window of the document when it agrees to close.
    bool closeDocument(OpenDocument& document);
    // Retitles every window relative to the folder of the active document.
    void retitleWindows();

    // For tests: what the activation check did last.
    int changeChecks() const { return m_changeChecks; }

private:
    ChildFrame* createFrame(OpenDocument& document);
    void frameClosing(ChildFrame* frame, bool& allowed);
    void childActivated();
    void mainClosing(bool& allowed);
    void saveSettingsAtExit();
    void applicationStateChanged(Qt::ApplicationState state);
    void onIdleTimer();
    void openFiles();
    void addAppCommands();
    void updateRecentMenu(QMenu* menu);
    bool anyDocumentBusy() const;

    CommandActions m_actions;
    std::unique_ptr<QtPrompter> m_prompter;
    std::unique_ptr<MainFrame> m_main;
    std::vector<std::unique_ptr<OpenDocument>> m_documents;
    QTimer m_idle;
    bool m_checking = false;
    bool m_appActive = true;
    int m_changeChecks = 0;
};
