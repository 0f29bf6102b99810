/*
 * Application base that keeps the command line, the program folder, the settings profile, the open
 * documents, the recent files and files waiting to open. initProfilePath must run first: it
 * records the arguments, settles the program folder and opens the profile that the GetProfile and
 * WriteProfile wrappers use. InitInstance reopens the windows listed in the Positions section,
 * whose entries writePositions saves and parsePositionsEntry reads, and OnIdle opens queued files.
 */
#include "windoc/BaseApp.h"

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "baselib/FileName.h"
#include "platform/Folders.h"
#include "windoc/CoolOleDoc.h"

CBaseApp* g_baseApp = nullptr;

namespace {
// getcwd fails with ERANGE while the buffer is too short, so the buffer doubles from 256 bytes
// until the path fits; any other failure gives an empty string.
std::string currentFolder() {
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// atoi on the text from `at`: blanks, a sign, digits; 0 without digits;
// clamped instead of overflowing.
int atoiAt(const std::string& text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        // Capping at INT_MAX + 1 keeps the sum from overflowing and still lets -2147483648 come
        // out exactly as INT_MIN, while +2147483648 clamps to INT_MAX.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool isExistingFile(const std::string& path) {
    struct stat st {};
    // Only regular files count; directories and missing paths fail.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Twelve comma-ended numbers come first and everything after the twelfth comma is the path, commas
// included: "5,-3,640,480,1,0,0,0,0,0,0,0,/d/a,b" gives x 5, y 0 and path /d/a,b. Fewer commas
// return false with the record reset.
bool parsePositionsEntry(const std::string& value, WindowPlacementRecord& record,
                         std::string& path) {
    record = WindowPlacementRecord{};
    int numbers[12] = {};
    std::size_t at = 0;
    for (int& n : numbers) {
        const std::size_t comma = value.find(',', at);
        if (comma == std::string::npos) return false;
        n = atoiAt(value, at);
        at = comma + 1;
    }
    record.x = std::max(numbers[0], 0);
    record.y = std::max(numbers[1], 0);
    record.cx = numbers[2];
    record.cy = numbers[3];
    record.flags = numbers[4];
    std::copy(numbers + 5, numbers + 12, record.view.begin());
    path = value.substr(at);
    return true;
}

std::string formatPositionsEntry(const WindowPlacementRecord& r, const std::string& path) {
    std::string out;
    for (int n : {r.x, r.y, r.cx, r.cy, r.flags}) out += std::to_string(n) + ",";
    for (int n : r.view) out += std::to_string(n) + ",";
    return out + path;
}

void writePositions(platform::Profile& profile,
                    const std::vector<std::pair<WindowPlacementRecord, std::string>>& windows) {
    // The section is cleared first so Win keys above the new count do not linger; numbering starts
    // at Win1 to match InitInstance, which stops at the first gap.
    profile.deleteSection("Positions");
    int n = 0;
    for (const auto& [record, path] : windows)
        profile.writeString("Positions", "Win" + std::to_string(++n),
                            formatPositionsEntry(record, path));
}

CBaseApp::CBaseApp() : m_startDir(currentFolder()) {
    g_baseApp = this;
}

CBaseApp::~CBaseApp() {
    m_pendingFiles.clear();
    m_args.clear();
    // Only clears the global when it still points at this instance.
    if (g_baseApp == this) g_baseApp = nullptr;
}

void CBaseApp::initProfilePath(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) m_args.add(argv[i]);

    // The running executable tells its folder; argument 0 may be a bare name
    // found on the PATH.
    m_programDir = platform::programFolder();
    // Fallback from argument 0: "/app" gives "/", "bin/app" gives the start folder plus "/bin",
    // and a bare name gives the start folder.
    if (m_programDir.empty() && argc > 0 && argv[0]) {
        std::string start = argv[0];
        auto slash = start.find_last_of('/');
        if (slash != std::string::npos) {
            m_programDir = start.substr(0, slash);
            if (m_programDir.empty()) m_programDir = "/";
            if (m_programDir[0] != '/') m_programDir = m_startDir + "/" + m_programDir;
        } else {
            m_programDir = m_startDir;
        }
    }
    if (m_useRegistry == 0) platform::setProfile(openProfile());
}

std::unique_ptr<platform::Profile> CBaseApp::openProfile() {
    // The profile file is the leaf of argument 0 with ".INI" added, or Tabvane.INI when that is
    // empty, under the user file path.
    std::string name = m_args.argc() > 0 ? leafOf(m_args.argv(0)) : std::string();
    if (name.empty()) name = "Tabvane";
    return platform::openOwnProfile(platform::userFilePath(name + ".INI"), true);
}

int CBaseApp::GetProfileInt(const std::string& section, const std::string& key, int defaultValue) {
    return profile().getInt(section, key, defaultValue);
}

std::string CBaseApp::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
    return profile().getString(section, key, defaultValue);
}

bool CBaseApp::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return profile().writeInt(section, key, value);
}

bool CBaseApp::WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) {
    return profile().writeString(section, key, value);
}

void CBaseApp::openPendingFiles() {
    while (m_pendingFiles.argc() > 0) {
        std::string path = m_pendingFiles.argv(0);
        // Each path is removed before it opens, so files queued during an open are handled in the
        // same loop.
        m_pendingFiles.remove(0);
        OpenDocumentFile(path);
    }
}

void CBaseApp::addDocument(CCoolOleDoc* doc) {
    // Null and already listed documents are ignored.
    if (doc && std::find(m_documents.begin(), m_documents.end(), doc) == m_documents.end())
        m_documents.push_back(doc);
}

void CBaseApp::removeDocument(CCoolOleDoc* doc) {
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), doc), m_documents.end());
}

void CBaseApp::checkDocumentsChanged(bool ask) {
    // A reload may close or open documents: walk a copy, skipping the gone.
    std::vector<CCoolOleDoc*> documents = m_documents;
    for (CCoolOleDoc* doc : documents)
        if (std::find(m_documents.begin(), m_documents.end(), doc) != m_documents.end())
            doc->checkFileChanged(ask);
}

bool CBaseApp::InitInstance() {
    // Returns false in every case; with restoring off nothing is read.
    if (!m_restoreWindows) return false;
    for (int n = 1;; ++n) {
        m_placement = WindowPlacementRecord{};
        const std::string value = GetProfileString("Positions", "Win" + std::to_string(n), "");
        if (value.empty()) break;
        std::string path;
        // The loop stops at the first missing or malformed entry but skips relative or nonexistent
        // paths and goes on. m_placement holds the entry's record and m_restoring is 1 while
        // OpenDocumentFile runs.
        if (!parsePositionsEntry(value, m_placement, path)) break;
        if (!isAbsolutePath(path.c_str()) || !isExistingFile(path)) continue;
        m_restoring = 1;
        OpenDocumentFile(path);
    }
    m_restoring = 0;
    return false;
}

void CBaseApp::loadProfileSettings(RecentFileList::Filter filter) {
    m_recentFiles = RecentFileList("Recent File List", "File%d", m_maxMRU);
    m_recentFiles.setFilter(std::move(filter));
    m_recentFiles.read(profile());
    // Until this runs addToRecentFileList records nothing.
    m_keepsRecentFiles = true;
    m_previewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CBaseApp::addToRecentFileList(const std::string& path) {
    if (m_keepsRecentFiles) m_recentFiles.add(path);
}

bool CBaseApp::OnIdle() {
    onIdleUpdate();
    openPendingFiles();
    return false;
}
