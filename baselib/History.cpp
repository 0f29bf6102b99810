/*
 * Keeps the history newest first in an ArgcArgv and moves it to and from a settings profile,
 * either one key an entry or all joined under one key. AutoHistory ties loading to construction
 * and saving to destruction. The two global histories are made and saved through createHistories
 * and deleteHistories.
 */
#include "baselib/History.h"

#include <algorithm>
#include <string>

#include "baselib/Directory.h"
#include "baselib/TextFields.h"
#include "platform/Profile.h"

namespace {
std::string entryKey(const char* name, int i) {
    return std::string(name) + std::to_string(i);
}
}  // namespace

void History::add(const char* text) {
    if (!text) text = "";
    // All copies go, so a hand-edited profile with repeats cannot keep one.
    for (int at = list.findNoCase(text); at != 0; at = list.findNoCase(text, at - 1))
        list.remove(at - 1);
    list.add(text);
    // Appended last; rotate it to the front.
    const int n = list.argc();
    if (n > 1)
        std::rotate(list.itemAddress(0), list.itemAddress(n - 1), list.itemAddress(n - 1) + 1);
    while (list.argc() > maxCount && list.argc() > 0) list.remove(list.argc() - 1);
}

void History::loadProfile(const char* name, bool checkFiles) {
    loadProfile(platform::profile(), name, checkFiles);
}

void History::loadProfile(const platform::Profile& profile, const char* name, bool checkFiles) {
    if (!name || maxCount < 1) return;
    for (int i = 0; i < maxCount; ++i) {
        const std::string value = profile.getString(name, entryKey(name, i), "");
        // Keys are the name plus an index, so the goto history reads "GotoHist0" through
        // "GotoHist19".
        if (value.empty()) continue;
        if (checkFiles && !fileExists(value)) continue;
        list.add(value);
    }
}

void History::saveProfile(const char* name) const {
    saveProfile(platform::profile(), name);
}

void History::saveProfile(platform::Profile& profile, const char* name) const {
    if (!name) return;
    profile.writeProfileString(name, nullptr, nullptr);
    for (int i = 0; i < list.argc(); ++i)
        profile.writeString(name, entryKey(name, i), list.argv(i));
}

void History::saveProfileJoined(const char* name, const char* key) const {
    saveProfileJoined(platform::profile(), name, key);
}

void History::saveProfileJoined(platform::Profile& profile, const char* name,
                                const char* key) const {
    if (!name || !key) return;
    ListBuilder joined;
    for (int i = 0; i < list.argc(); ++i) joined.append(list.argv(i), ';');
    profile.writeString(name, key, joined.text());
}

AutoHistory::AutoHistory(const char* section, const char* keyPrefix, int maxCount, bool joined)
    : History(maxCount),
      m_section(section ? section : ""),
      m_keyPrefix(keyPrefix ? keyPrefix : ""),
      m_joined(joined) {
    if (!m_section.empty()) loadProfile(m_section.c_str(), false);
}

AutoHistory::~AutoHistory() {
    if (m_section.empty()) return;
    if (m_joined) {
        saveProfileJoined(m_section.c_str(), m_keyPrefix.c_str());
    } else {
        saveProfile(m_section.c_str());
    }
}

AutoHistory* gotoHistory = nullptr;
AutoHistory* findHistory = nullptr;

void createHistories() {
    // Deleting first saves and frees the histories of an earlier call, so calling twice leaks
    // nothing.
    deleteHistories();
    gotoHistory = new AutoHistory("GotoHist", "Goto", 20);
    findHistory = new AutoHistory("FindHist", "Find", 20);
}

void deleteHistories() {
    delete gotoHistory;
    gotoHistory = nullptr;
    delete findHistory;
    findHistory = nullptr;
}
