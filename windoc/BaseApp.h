#pragma once
// The window-free core of the application object that both programs derive
// from: the copy of the command line, the program and start folders, access
// to the settings profile, the queue of files waiting to be opened at idle
// time, and the change check over the open documents.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "platform/Profile.h"
#include "windoc/DocManager.h"
#include "windoc/RecentFileList.h"

class CCoolOleDoc;

// Where a document window was when the program last closed: pixels relative
// to the document area, flags, and seven numbers only a text view fills.
struct WindowPlacementRecord {
    enum Flags { Minimised = 1, Maximised = 2, PositionValid = 4 };
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int flags = 0;
    std::array<int, 7> view{};
    bool operator==(const WindowPlacementRecord&) const = default;
};

// One [Positions] value, "x,y,cx,cy,flags,v1,...,v7,path": twelve numbers,
// each ended by a comma and read as atoi reads them, then the path. A
// negative x or y becomes 0. False when a comma is missing.
bool parsePositionsEntry(const std::string& value, WindowPlacementRecord& record,
                         std::string& path);
std::string formatPositionsEntry(const WindowPlacementRecord& record, const std::string& path);
// Replaces the [Positions] section by Win1, Win2, ... in the order given
// (the bottom window first, so the top one reopens last, on top).
void writePositions(platform::Profile& profile,
                    const std::vector<std::pair<WindowPlacementRecord, std::string>>& windows);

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

    // Reopens the windows of [Positions] when m_restoreWindows is set: Win1,
    // Win2, ... until an empty or malformed value; each entry whose path is
    // absolute and names an existing file is opened with m_restoring set and
    // m_placement holding its place. Always false (the caller goes on).
    bool InitInstance();
    // Reads the recent-file list ([Recent File List] File1 ...; the filter,
    // when given, drops entries) and [Settings] PreviewPages.
    void loadProfileSettings(RecentFileList::Filter filter = {});
    // Idle work: the main window's own update, then the queued files.
    bool OnIdle();
    virtual void onIdleUpdate() {}

    // Registers a document type with the document manager.
    virtual void addDocTemplate(const DocTemplate& t) { m_docManager.addTemplate(t); }
    DocManager& docManager() { return m_docManager; }
    RecentFileList& recentFiles() { return m_recentFiles; }
    // Puts path at the top of the recent-file list once the program keeps
    // one (loadProfileSettings read it); a program that never read it, as
    // the console converter, keeps no list and its settings stay as they
    // were.
    void addToRecentFileList(const std::string& path);

    int m_useRegistry = 1;     // 0: initProfilePath installs the program's own profile
    int m_restoreWindows = 0;  // reopen the windows of the last session
    int m_maxMRU = 9;          // size of the recent-file list
    ArgcArgv m_pendingFiles;   // files waiting to be opened, oldest first
    ArgcArgv m_args;           // the command line, argument 0 the program
    std::string m_programDir;  // folder of the program, no closing '/'
    std::string m_startDir;    // working folder when the application was built
    // The folder of the document window that last had the focus: windows are
    // titled relative to it. The current folder itself is never changed.
    std::string m_documentFolder;
    int m_restoring = 0;                // set while InitInstance reopens windows
    WindowPlacementRecord m_placement;  // the place of the window being reopened
    int m_previewPages = 0;             // [Settings] PreviewPages

protected:
    // The profile a program keeps its settings in. By default the INI file
    // named after the program (argument 0) in the user folder.
    virtual std::unique_ptr<platform::Profile> openProfile();

private:
    std::vector<CCoolOleDoc*> m_documents;
    DocManager m_docManager;
    RecentFileList m_recentFiles{"Recent File List", "File%d", 9};
    bool m_keepsRecentFiles = false;
};

// The one application object, null when there is none.
extern CBaseApp* g_baseApp;
