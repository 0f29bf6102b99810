#pragma once
// The engine reaches the user only through a Host. The console converter and
// the tests install a BatchHost; the windowed program installs a Qt host.
// Every text a host is handed is user text (platform/UserText.h): UTF-8,
// paths in it as the file system holds them.

#include <string>

namespace platform {

// Buttons as the Windows design numbers them; callers compare the answers of
// messageBox and the questions against these.
enum HostButton : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// Message box styles the engine uses (the low bits of the Windows MB_ flags).
enum HostBoxStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,  // the second button is the default, not the first
};

struct SaveFileRequest {
    std::string title;
    std::string defaultExtension;  // without the dot
    std::string filter;            // "Documents (*.ztv)|*.ztv||" as the design writes it
    std::string initialName;
    std::string initialFolder;
};

class Host {
public:
    virtual ~Host() = default;

    // Progress line of a long job (the loading dialog's text item).
    virtual void progress(const std::string& text) = 0;
    // A job waits for another one (a run writing into the same folder) and
    // says so once: as its progress line where there is one. While it waits
    // it pumps messages and stops when cancelRequested(); waitingOver()
    // follows, whether the wait ended or was cancelled.
    virtual void waiting(const std::string& text) { progress(text); }
    virtual void waitingOver() {}
    // True once the user asked to stop the running job.
    virtual bool cancelRequested() = 0;
    // Lets the user interface breathe during long jobs.
    virtual void pumpMessages() = 0;
    // Shows text with a MB_ style; returns the button pressed (IDOK ...).
    virtual int messageBox(const std::string& text, unsigned style) = 0;
    // Yes/no question; returns IDYES or IDNO. defaultAnswer is what a host
    // without a user (the console) answers.
    virtual int askYesNo(const std::string& text, int defaultAnswer = IDNO) = 0;
    // A yes/no question whose box has No as its default button, so that
    // Return keeps what Yes would lose (a file it would replace). Hosts with
    // no such box ask it as askYesNo; a host without a user answers No.
    virtual int askYesNoDefaultNo(const std::string& text) { return askYesNo(text, IDNO); }
    // Yes/no/cancel question; returns IDYES, IDNO or IDCANCEL.
    virtual int askYesNoCancel(const std::string& text, int defaultAnswer = IDNO) = 0;
    // Lets the user choose a file to save; false when cancelled.
    virtual bool chooseSaveFile(const SaveFileRequest& request, std::string& chosenPath) = 0;
    // The first page of a document being loaded can be shown.
    virtual void firstPageReady() = 0;
    // A document is about to be read from path (an open or a reload), and the
    // read is over, whether it succeeded, failed or was cancelled: the
    // windowed host shows and hides its loading dialog here. Always in pairs,
    // through LoadingScope. A host without a loading dialog ignores them.
    virtual void beginLoading(const std::string& path) { (void)path; }
    virtual void endLoading() {}
    // Inside a loading scope: the file is read, or refused. The loading
    // dialog goes now, so that what the load still says or asks (the
    // orientation advice, why the file was refused) shows without it
    // behind; input stays held until endLoading.
    virtual void readingOver() {}
};

// A host with no user: messages go to standard output, an OK box returns OK,
// a question returns its documented default, choosing a file cancels,
// nothing pumps and nothing is ever cancelled.
class BatchHost : public Host {
public:
    void progress(const std::string&) override {}
    // Said on standard output: the only word a run that waits gives (its
    // end is not said).
    void waiting(const std::string& text) override;
    bool cancelRequested() override { return false; }
    void pumpMessages() override {}
    int messageBox(const std::string& text, unsigned style) override;
    int askYesNo(const std::string& text, int defaultAnswer = IDNO) override;
    int askYesNoCancel(const std::string& text, int defaultAnswer = IDNO) override;
    bool chooseSaveFile(const SaveFileRequest&, std::string&) override { return false; }
    void firstPageReady() override {}
    // No dialog to show: beginLoading and endLoading do nothing.
};

// The process-wide host; a BatchHost until a program installs its own.
Host& host();
// Installs h (not owned; it must outlive its use) or, with null, the batch host.
void setHost(Host* h);

}  // namespace platform
