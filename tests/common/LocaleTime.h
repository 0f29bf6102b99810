#pragma once
// The user's LC_TIME set to a locale the test generates for itself with
// localedef (from the locales package's sources) in a folder of its own, so
// the test needs no locale installed on the machine. Everything is put back
// when it ends: LC_TIME, LOCPATH and the folder.

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/common/TestFolder.h"

class LocaleTime {
public:
    // locale: "fr_FR" with charmap "UTF-8" gives "fr_FR.UTF-8".
    LocaleTime(const std::string& locale, const std::string& charmap) {
        m_oldTime = std::setlocale(LC_TIME, nullptr);
        if (const char* p = std::getenv("LOCPATH")) m_oldLocPath = p;
        const std::string name = locale + "." + charmap;
        const std::string command = "localedef -i " + locale + " -f " + charmap + " '" +
                                    m_folder.file(name) + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        ::setenv("LOCPATH", m_folder.path().c_str(), 1);
        m_ready = std::setlocale(LC_TIME, name.c_str()) != nullptr;
    }
    ~LocaleTime() {
        std::setlocale(LC_TIME, m_oldTime.c_str());
        if (m_oldLocPath)
            ::setenv("LOCPATH", m_oldLocPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    LocaleTime(const LocaleTime&) = delete;
    LocaleTime& operator=(const LocaleTime&) = delete;

    // The locale was made and is the user's LC_TIME now.
    bool ready() const { return m_ready; }

private:
    TestFolder m_folder;
    std::string m_oldTime;
    std::optional<std::string> m_oldLocPath;
    bool m_ready = false;
};
