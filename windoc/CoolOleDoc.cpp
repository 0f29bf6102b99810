/*
 * Keeps the document's path, title and modified flag, and watches its file on disk. Open and save
 * store the file's modification time in m_fileTime. checkFileChanged compares the time on disk
 * with it and, through reloadChangedFile, calls reload, which runs the virtual OnOpenDocument and
 * then UpdateAllViews.
 */
#include "windoc/CoolOleDoc.h"

#include <sys/stat.h>

#include <ctime>

#include "baselib/FileName.h"
#include "platform/Cp1252.h"
#include "platform/Host.h"
#include "windoc/BaseApp.h"

namespace {
// Two characters long: SetModifiedFlag strips exactly size()-2 characters, so the two must change
// together.
const char kModifiedMark[] = " *";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void CCoolOleDoc::SetPathName(const std::string& path, bool addToRecent) {
    m_pathName = path;
    // The title is document text: the name enters it once, here.
    SetTitle(platform::fileNameToText(leafOf(path)));
    if (addToRecent && g_baseApp) g_baseApp->addToRecentFileList(path);
}

void CCoolOleDoc::SetModifiedFlag(bool modified) {
    // Only a change of state touches the title: setting the flag it already has adds or removes
    // nothing, so "Book.tab" becomes "Book.tab *" once and back once.
    bool now = IsModified();
    if (!now && modified) {
        SetTitle(m_title + kModifiedMark);
    } else if (now && !modified) {
        // The mark is removed only where it is: a title that was changed
        // since it was marked keeps all of its own text.
        if (endsWith(m_title, kModifiedMark)) SetTitle(m_title.substr(0, m_title.size() - 2));
    }
    m_modified = modified;
}

bool CCoolOleDoc::OnNewDocument() {
    m_fileTime = static_cast<std::int64_t>(std::time(nullptr));
    return true;
}

bool CCoolOleDoc::OnOpenDocument(const std::string& path) {
    std::int64_t time = 0;
    if (fileModificationTime(path, time)) m_fileTime = time;
    return true;
}

bool CCoolOleDoc::OnSaveDocument(const std::string& path) {
    // Qualified call, so a derived OnOpenDocument that loads the file does not run again on save;
    // only the time is recorded.
    return CCoolOleDoc::OnOpenDocument(path);
}

void CCoolOleDoc::checkFileChanged(bool ask) {
    std::string path = m_pathName;
    if (path.empty() || inUse()) return;
    std::int64_t time = 0;
    if (!fileModificationTime(path, time)) return;
    // Strictly newer: a time equal to the recorded one, as right after open or save, reloads
    // nothing.
    if (time > m_fileTime) reloadChangedFile(ask);
}

void CCoolOleDoc::reloadChangedFile(bool ask) {
    std::string path = m_pathName;
    if (ask) {
        const platform::UserText text = "The file '" + platform::UserText::path(leafOf(path)) +
                                        "' has changed. Do you want to reload it?";
        if (platform::host().askYesNo(text, platform::IDNO) != platform::IDYES) return;
    }
    reload();
}

bool CCoolOleDoc::reload() {
    const bool read = OnOpenDocument(m_pathName);
    UpdateAllViews();
    return read;
}

bool CCoolOleDoc::fileModificationTime(const std::string& path, std::int64_t& time) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    time = static_cast<std::int64_t>(st.st_mtime);
    return true;
}
