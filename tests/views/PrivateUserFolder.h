#pragma once
// A user folder of the test's own while it lives: the contents pane and its
// sheet rewrite CONTENTS.HDG there, which must not reach the shared test
// user folder other tests read at the same time.

#include <cstdlib>
#include <string>

#include "tests/common/TestFolder.h"

class PrivateUserFolder {
public:
    PrivateUserFolder() {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_had = old != nullptr;
        if (old) m_old = old;
        ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    ~PrivateUserFolder() {
        if (m_had)
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // The folder XDG_CONFIG_HOME names; the program's own is "tabvane" in it.
    const std::string& path() const { return m_dir.path(); }
    PrivateUserFolder(const PrivateUserFolder&) = delete;
    PrivateUserFolder& operator=(const PrivateUserFolder&) = delete;

private:
    TestFolder m_dir;
    std::string m_old;
    bool m_had = false;
};
