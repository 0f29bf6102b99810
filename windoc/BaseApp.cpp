#include "windoc/BaseApp.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "baselib/FileName.h"
#include "platform/Folders.h"
#include "windoc/CoolOleDoc.h"

CBaseApp* g_baseApp = nullptr;

namespace {
std::string currentFolder() {
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

CBaseApp::CBaseApp() : m_startDir(currentFolder()) {
    g_baseApp = this;
}

CBaseApp::~CBaseApp() {
    m_pendingFiles.clear();
    m_args.clear();
    if (g_baseApp == this) g_baseApp = nullptr;
}

void CBaseApp::initProfilePath(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) m_args.add(argv[i]);

    // The running executable tells its folder; argument 0 may be a bare name
    // found on the PATH.
    m_programDir = platform::programFolder();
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
    std::string name = m_args.argc() > 0 ? leafOf(m_args.argv(0)) : std::string();
    if (name.empty()) name = "Tabvane";
    return std::make_unique<platform::Profile>(platform::userFilePath(name + ".INI"));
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
        m_pendingFiles.remove(0);
        OpenDocumentFile(path);
    }
}

void CBaseApp::addDocument(CCoolOleDoc* doc) {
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
