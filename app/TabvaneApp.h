#pragma once
// The application object of Tabvane5: settings, document types, the main
// window, the open documents and their windows, idle work, and the commands
// of the application itself (Open, recent files, Exit).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/OpenDocument.h"
#include "windoc/BaseApp.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/Prompter_qt.h"

class AboutDialog;
class ActivationWatch;
class DesktopOpener;
class SplashDialog;
class CTabvane32Doc;
class ChildFrame;
class CLoadingDialog;
class CWaitDialog;
class MainFrame;
class SingleInstance;

class TabvaneApp : public QObject, public CBaseApp {
    Q_OBJECT
public:
    TabvaneApp();
    ~TabvaneApp() override;

    // Start-up, step by step (startupSteps lists them as they run): the
    // hand-off to a running instance or listening as one, the profile, the title, the installed
    // faces, the histories, the document types, the temporary folder, the
    // file types, the main window (shown), the settings, and the files named
    // on the command line queued for the idle loop. False when the program
    // should end (handedOff() tells whether another instance took the files).
    bool start(int argc, const char* const* argv);
    bool handedOff() const { return m_handedOff; }
    std::vector<std::string> startupSteps;
    // The socket of the single instance; "" starts without one.
    std::string instanceSocket;
    // False: the start leaves the desktop's file types as they are, whatever
    // NoAutoRegister says (a program run by tests, not by the user).
    bool registersFileTypes = true;

    // The exit routine: histories saved, shared lists freed, the temporary
    // folder removed. Runs once (also from the destructor).
    void exitInstance();

    // Switches begin with '-'; "-r" registers the file types and ends.
    static bool isSwitch(const char* arg) { return arg && arg[0] == '-'; }
    static bool wantsRegistration(int argc, const char* const* argv);
    // Writes the file types under the data folder, whatever NoAutoRegister
    // says, reading no settings; the exit code (0, or 1 with the reason on
    // standard error). Needs no display.
    static int registerFileTypesAndEnd();
    // The product title: "Tabvane 5" or LOGO.DOZ's.
    const std::string& title() const { return m_title; }
    // Help at the topic of command id (0: the page's top), as a file URL.
    void showHelp(int id);
    // The page Help opens: Tabvane5.html in the program folder.
    std::string helpPagePath() const;

    bool OpenDocumentFile(const std::string& path) override;
    void onIdleUpdate() override;
    void checkDocumentsChanged(bool ask) override;

    // Queues a file for the idle loop and wakes it.
    void queueFile(const std::string& path);
    // Idle work runs once soon after this.
    void armIdle();

    MainFrame* mainFrame() const { return m_main.get(); }
    // The start-up picture while it exists (LOGO.BMP found), and the About
    // box while it is open.
    SplashDialog* splash() const;
    AboutDialog* aboutBox() const;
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
    // Close All: nothing closes unless every modified document agreed.
    bool closeAllDocuments();
    // Retitles every window relative to the folder of the active document.
    void retitleWindows();
    // The main window's caption after the active window's title.
    void updateMainTitle();

    // For tests: what the activation check did last.
    int changeChecks() const { return m_changeChecks; }

protected:
    std::unique_ptr<platform::Profile> openProfile() override;

private:
    // The files handed to the running instance (true), or this start
    // listening as that instance, or running without one.
    bool handOffOrListen(int argc, const char* const* argv);
    void filesReceived(const std::vector<std::string>& files, const std::string& token);
    void registerFileTypesAtStart();
    static bool writeFileTypes(bool noAutoRegister, std::string& error,
                               std::vector<std::string>* notes = nullptr);
    void step(const char* name) { startupSteps.emplace_back(name); }
    // A picture named for opening goes onto the active document's page.
    void insertPictureFile(const std::string& path);
    // The commands an open document handles for all its windows.
    void addDocumentCommands(OpenDocument& document);
    // Shows a new document window at the place and in the state the
    // restored placement, the active window or the settings give it, and
    // activates it.
    void showNewFrame(ChildFrame* frame);
    // Closes the windows of a document whose read failed.
    // Closes every window of document, the active window staying active.
    void closeFrames(OpenDocument& document);
    void discardDocument(OpenDocument& document);
    // A new window on the document, in the area but not yet shown.
    ChildFrame* createFrame(OpenDocument& document);
    // After the document's close-time offers were answered: closes its
    // windows without making them again.
    void closeWindowsAfterOffers(OpenDocument& document);
    void frameClosing(ChildFrame* frame, bool& allowed);
    void childActivated();
    void mainClosing(bool& allowed);
    void saveSettingsAtExit();
    void onIdleTimer();
    void onQueueEmpty();
    void openFiles();
    void addAppCommands();
    void updateRecentMenu(QMenu* menu);
    bool anyDocumentBusy() const;
    // A modal dialog, question or message is open, or a document is busy or
    // in use: the change check waits.
    bool documentsHeld() const;
    // The change check that waited, once nothing holds the documents.
    void runWaitingCheck();

    CommandActions m_actions;
    std::unique_ptr<QtPrompter> m_prompter;
    // Children of the main window; the splash is deleted at exit.
    QPointer<SplashDialog> m_splash;
    QPointer<AboutDialog> m_about;
    std::unique_ptr<MainFrame> m_main;
    std::unique_ptr<DesktopOpener> m_opener;
    std::vector<std::unique_ptr<OpenDocument>> m_documents;
    std::unique_ptr<SingleInstance> m_instance;
    std::string m_instanceProblem;  // why there is no socket, when there is none
    std::unique_ptr<CLoadingDialog> m_loadingDialog;
    std::unique_ptr<CWaitDialog> m_waitDialog;
    std::string m_title = "Tabvane 5";
    bool m_captionFollowsWindows = false;  // a document window was shown
    bool m_handedOff = false;
    bool m_exited = false;
    bool m_quitPending = false;  // closing asked for while a file loads or a job waits
    QTimer m_idle;
    bool m_checking = false;
    // A check came while the documents were held; it runs once they are not.
    bool m_checkWaiting = false;
    bool m_checkWaitingAsks = false;
    // Commands running now: each holds what it works on until it returns,
    // also after its dialog has closed and before its own code goes on.
    int m_commandsRunning = 0;
    bool m_inIdleUpdate = false;
    std::unique_ptr<ActivationWatch> m_activation;
    int m_changeChecks = 0;
};
