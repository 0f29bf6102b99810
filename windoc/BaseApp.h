#pragma once
// The window-free core of the application object that both programs derive
// from: the copy of the command line, the program and start folders, access
// to the settings profile, the queue of files waiting to be opened at idle
// time, and the change check over the open documents.

#include <memory>
#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "platform/Profile.h"

class CCoolOleDoc;

class CBaseApp {
public:
    CBaseApp();
    virtual ~CBaseApp();
    CBaseApp(const CBaseApp&) = delete;
    CBaseApp& operator=(const CBaseApp&) = delete;

    // Keeps the arguments (argument 0 the program as started; an empty
    // argument is kept as an empty entry) and the program folder. With
    // m_useRegistry 0 the profile returned by openProfile() becomes the
    // process-wide profile.
    void initProfilePath(int argc, const char* const* argv);

    // The program's profile: the process-wide one.
    platform::Profile& profile() { return platform::profile(); }
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {});
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);

    // Opens, one after the other, every file waiting in m_pendingFiles, also
    // those queued while this runs; the oldest first. The idle handler of the
    // windowed program calls it.
    void openPendingFiles();

    // Documents whose files are compared with the disk by checkDocumentsChanged.
    void addDocument(CCoolOleDoc* doc);
    void removeDocument(CCoolOleDoc* doc);
    // Asks every open document to look for a newer file (the program became
    // active again).
    virtual void checkDocumentsChanged(bool ask);

    // Opens one file; the derived application does the work.
    virtual bool OpenDocumentFile(const std::string& path) { return false; }

    int m_useRegistry = 1;     // 0: initProfilePath installs the program's own profile
    int m_restoreWindows = 0;  // reopen the windows of the last session
    int m_maxMRU = 9;          // size of the recent-file list
    ArgcArgv m_pendingFiles;   // files waiting to be opened, oldest first
    ArgcArgv m_args;           // the command line, argument 0 the program
    std::string m_programDir;  // folder of the program, no closing '/'
    std::string m_startDir;    // working folder when the application was built

protected:
    // The profile a program keeps its settings in. By default the INI file
    // named after the program (argument 0) in the user folder.
    virtual std::unique_ptr<platform::Profile> openProfile();

private:
    std::vector<CCoolOleDoc*> m_documents;
};

// The one application object, null when there is none.
extern CBaseApp* g_baseApp;
