#pragma once
// The one place the windowed program asks the user anything: the engine's
// host (messages, questions, choosing a file to save, progress of a long job)
// plus the windowed choices (files to open, a folder, a colour, a beep, the
// print and Print Setup dialogs).
// Window-free: windoc/Prompter_qt.cpp asks with Qt dialogs, and tests install
// a scripted prompter that answers from a queue (tests/common/).
//
// Progress, cancel and the first page go to the loading dialog while a
// loading scope is open (beginLoading .. endLoading); outside one they are
// ignored. The loading dialog installs itself with setLoadingDialog.
// A wait for another run (waiting .. waitingOver) is said as the loading
// dialog's progress during a load; outside one, where a job such as an
// export shows no progress of its own, as the main window's status message
// over the first pane of its status bar until the wait is over, and in the
// wait dialog, whose Cancel stops the job.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/CountedScope.h"
#include "platform/Host.h"
#include "windoc/DocManager.h"
#include "windoc/PrinterSetup.h"

// What a loading dialog shows and reports.
class LoadingDialog {
public:
    virtual ~LoadingDialog() = default;
    virtual void begin(const std::string& path) = 0;
    virtual void progress(const platform::UserText& text) = 0;
    virtual bool cancelled() = 0;
    virtual void firstPageReady() = 0;
    // The file is read: the dialog goes, its load not yet over.
    virtual void readingOver() {}
    virtual void end() = 0;
};

// What a wait for another run outside a load shows: what the job waits
// for, and a way to stop it.
class WaitDialog {
public:
    virtual ~WaitDialog() = default;
    virtual void begin(const platform::UserText& text) = 0;
    // The user asked to stop the job (Cancel, Escape, a close).
    virtual bool cancelled() = 0;
    virtual void end() = 0;
    // The job that waited has returned.
    virtual void jobEnded() {}
};

struct OpenFileRequest {
    platform::UserText title;         // the chooser's caption; empty: "Open"
    std::vector<FileFilter> filters;  // the first is preselected
    std::string initialFolder;
};

class Prompter : public platform::Host {
public:
    // ---- the engine's host -------------------------------------------------
    void progress(const platform::UserText& text) override;
    void waiting(const platform::UserText& text) override;
    void waitingOver() override;
    bool cancelRequested() override;
    void firstPageReady() override;
    void beginLoading(const std::string& path) override;
    void endLoading() override;
    void readingOver() override;
    // pumpMessages, messageBox, askYesNo, askYesNoCancel and chooseSaveFile
    // stay with the implementation; askYesNoDefaultNo too where its box
    // differs.

    // ---- windowed choices --------------------------------------------------
    // A message or question whose box carries caption ("" for none) in
    // place of the application title; answered as messageBox answers.
    virtual int captionedBox(const platform::UserText& text, unsigned style,
                             const platform::UserText& caption) {
        (void)caption;
        return messageBox(text, style);
    }
    // One existing file; false when cancelled.
    virtual bool chooseOpenFile(const OpenFileRequest& request, std::string& path) = 0;
    // Several existing files; false when cancelled (paths then untouched).
    virtual bool chooseOpenFiles(const OpenFileRequest& request,
                                 std::vector<std::string>& paths) = 0;
    // An existing folder; false when cancelled.
    virtual bool chooseFolder(const platform::UserText& title, const std::string& initialFolder,
                              std::string& folder) = 0;
    // A colour (0x00BBGGRR) starting from initial, with the program's custom
    // colours (customColours) offered and kept; false when cancelled.
    virtual bool chooseColour(std::uint32_t initial, std::uint32_t& chosen) = 0;
    virtual void beep() = 0;
    // Print Setup: the printer, its paper and orientation, starting from
    // setup and written back into it; false when cancelled (setup untouched).
    virtual bool choosePrintSetup(PrinterSetup& setup) = 0;
    // The print dialog of a job: the printer and the range of sheets,
    // starting from request and written back into it; false when cancelled.
    virtual bool choosePrint(PrintRequest& request) = 0;

    // The loading dialog of long jobs; null (the default) ignores them.
    void setLoadingDialog(LoadingDialog* dialog) { m_loading = dialog; }
    bool loading() const { return m_depth > 0; }
    // The wait dialog; without one a wait cannot be stopped.
    void setWaitDialog(WaitDialog* dialog) { m_wait = dialog; }
    // A job waits for another run outside a load: the user's input to the
    // program's windows waits too, since the program's commands could change
    // what the job writes; only the wait dialog takes it.
    bool waitingForRun() const { return m_waitingInStatus; }
    // Input waits with the job, the wait dialog's too: there is none.
    bool waitHoldsAllInput() const { return m_waitingInStatus && !m_wait; }

    // A job outside a load that may wait for another run (an export) runs
    // in a JobScope: once the user stopped a wait in it, cancelRequested()
    // stays true until it ends, so that the job stops instead of failing.
    class JobScope {
    public:
        JobScope();
        ~JobScope();
        JobScope(const JobScope&) = delete;
        JobScope& operator=(const JobScope&) = delete;
        // The user stopped the job.
        bool stopped() const;
    };
    bool inJob() const { return m_jobDepth > 0; }

    // Events run inside a job's pump (pumpMessages): the job still holds
    // what it works on.
    bool pumping() const { return m_pumping > 0; }

protected:
    // Taken by an implementation's pumpMessages while its events run.
    class PumpScope : CountedScope {
    public:
        explicit PumpScope(Prompter& p) : CountedScope(p.m_pumping) {}
    };

private:
    LoadingDialog* m_loading = nullptr;
    WaitDialog* m_wait = nullptr;
    int m_depth = 0;
    int m_jobDepth = 0;
    int m_pumping = 0;
    bool m_jobStopped = false;
    bool m_waitingInStatus = false;
    bool m_waitShown = false;  // this wait was said (not given up at once)
};

// The prompter the windowed program installed as the host, or null.
Prompter* prompter();
// Installs p as the prompter and as the process-wide host (null: neither).
void setPrompter(Prompter* p);

// ---- how questions become dialogs (shared by the Qt prompter and tests) ----
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Stop, Question, Exclamation, Information };
struct BoxShape {
    BoxButtons buttons;
    BoxIcon icon;
    int closedAnswer;       // what closing the box without a button answers
    int defaultButton = 0;  // the button Return presses, from the first
    bool operator==(const BoxShape&) const = default;
};
// The buttons and icon of an MB_ style, the answer of a box closed without
// a button (Cancel where there is one, No for yes/no, else OK) and its
// default button: the first, the second with MB_DEFBUTTON2.
BoxShape boxShapeOf(unsigned style);
// A box's text with "\r\n" and "\r" as "\n".
platform::UserText boxText(const platform::UserText& text);

// A filter "Name (*.x)|*.x|Other|*.y;*.z||" as filters; one as a chooser's
// name filter, "Other (*.y *.z)", as the user reads it: the chooser itself
// matches the patterns in any case.
std::vector<FileFilter> parseFilterString(const std::string& filter);
std::string chooserFilterText(const FileFilter& filter);
