#pragma once
// The window-free base of the table document: its path name and title, the
// modified flag with the " *" title mark, and the change check that compares
// the file on disk with the time stamp recorded at the last open or save and
// offers to reload the document.
//
// The derived document does the real loading and saving and calls the base
// OnOpenDocument / OnSaveDocument last, to record the file's time.

#include <cstdint>
#include <string>

#include "baselib/CountedScope.h"

class CCoolOleDoc {
public:
    CCoolOleDoc() = default;
    virtual ~CCoolOleDoc() = default;
    CCoolOleDoc(const CCoolOleDoc&) = delete;
    CCoolOleDoc& operator=(const CCoolOleDoc&) = delete;

    const std::string& GetPathName() const { return m_pathName; }
    // Stores the path and, as the framework does, makes its file-name part the
    // title. With addToRecent the file goes to the top of the application's
    // recent-file list (a program that keeps none keeps it nowhere).
    virtual void SetPathName(const std::string& path, bool addToRecent = false);
    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title) { m_title = title; }

    virtual bool IsModified() const { return m_modified; }
    // Keeps the " *" title mark in step with the modified state.
    virtual void SetModifiedFlag(bool modified = true);

    // A new document's time stamp is the current time.
    virtual bool OnNewDocument();
    // Both only record the modification time of path (left as it was when the
    // file's status cannot be read) and always succeed.
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // Asked before the document closes; false keeps it open.
    virtual bool SaveModified() { return true; }

    // Reloads (asking first when ask is set) when the document's file is
    // strictly newer than the recorded time; silent when there is no path or
    // no readable file, and while the document is in use: the file stays
    // newer, so a later check asks.
    virtual void checkFileChanged(bool ask);
    // Asks (when ask is set) and then reload()s.
    virtual void reloadChangedFile(bool ask);
    // Reads the document's file again; false when it was not read, the
    // document then as it was. Here: OnOpenDocument with the path, then
    // UpdateAllViews. The table document reads into a fresh document and
    // swaps only on success.
    virtual bool reload();

    // Tells the document's views that everything changed; the table document
    // routes this to its observers.
    virtual void UpdateAllViews() {}

    // Modification time of the document's file as last seen, in seconds.
    std::int64_t m_fileTime = 0;

    // A dialog or question that holds pointers into the document's pages,
    // formats or styles runs in an InUse scope: a reload then would free
    // them under it.
    class InUse : CountedScope {
    public:
        explicit InUse(CCoolOleDoc& doc) : CountedScope(doc.m_inUse) {}
    };
    bool inUse() const { return m_inUse > 0; }

protected:
    // The framework's own store of the flag, without the title mark.
    void setModifiedState(bool modified) { m_modified = modified; }
    // Modification time of path, false when its status cannot be read.
    static bool fileModificationTime(const std::string& path, std::int64_t& time);

private:
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    int m_inUse = 0;
};
