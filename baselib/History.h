#pragma once
// Recently used texts (file names, search texts, folder names), newest first,
// at most maxCount of them, shown in combo boxes and kept in the settings
// profile between runs. The entries of a history named N live in the profile
// section N, one entry a key (N0, N1, ... newest first), or all joined with
// ';' under one key.

#include <string>

#include "baselib/ArgcArgv.h"

namespace platform {
class Profile;
}

class History : public ListData {
public:
    explicit History(int maxCount) : maxCount(maxCount) {}
    ~History() override = default;

    int argc() const override { return list.argc(); }
    const char* argv(int i) const override { return list.argv(i); }

    // Puts a copy of text at the front (null or empty: an empty entry),
    // removing the entries equal to it without regard to case, and drops the
    // oldest entries beyond maxCount.
    void add(const char* text);

    // Appends the values of keys name0 .. name<maxCount-1> of section name,
    // skipping empty values and, with checkFiles, values that are not the path
    // of an existing file. Gaps do not stop the loop. Nothing for a null name
    // or a maxCount below 1. The forms without a profile use the program's
    // current profile.
    void loadProfile(const char* name, bool checkFiles);
    void loadProfile(const platform::Profile& profile, const char* name, bool checkFiles);

    // Deletes section name, then writes entry i under key name<i>, so no key
    // of an entry removed since is left behind. Nothing for a null name.
    void saveProfile(const char* name) const;
    void saveProfile(platform::Profile& profile, const char* name) const;

    // Writes the non-empty entries joined with ';' under key in section name;
    // the joined text stays below 1024 bytes (an entry that does not fit is
    // left out). Nothing when either is null.
    void saveProfileJoined(const char* name, const char* key) const;
    void saveProfileJoined(platform::Profile& profile, const char* name, const char* key) const;

    int getMaxCount() const { return maxCount; }

protected:
    ArgcArgv list;  // the entries, newest first
    int maxCount;
};

// A history that loads itself from the profile when made and saves itself
// when destroyed: joined under keyPrefix with the joined flag, else one key
// an entry in its section.
class AutoHistory : public History {
public:
    AutoHistory(const char* section, const char* keyPrefix, int maxCount, bool joined = false);
    ~AutoHistory() override;

    AutoHistory(const AutoHistory&) = delete;
    AutoHistory& operator=(const AutoHistory&) = delete;

private:
    std::string m_section;
    std::string m_keyPrefix;
    bool m_joined;
};

// The Goto Page and Find histories of the windowed program: sections
// "GotoHist" and "FindHist", 20 entries each; null until createHistories
// (after the profile is installed) and after deleteHistories, which saves
// them.
extern AutoHistory* gotoHistory;
extern AutoHistory* findHistory;
void createHistories();
void deleteHistories();
