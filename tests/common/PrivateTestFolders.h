#pragma once
// No test touches the desktop of the person running it. CTest gives every
// test program a home and XDG folders inside the build tree (and names that
// tree in TABVANE_TEST_HOME); a test program started any other way makes
// such folders itself, before any test runs, so what the program and the
// programs it starts write for a user (settings, file types, the default
// application, sockets) goes there. They are removed at the end when every
// test passed, and kept to be looked at when one failed.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

class PrivateTestFolders {
public:
    PrivateTestFolders() {
        if (const char* given = std::getenv("TABVANE_TEST_HOME"); given && *given) return;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabvane-tests-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::exit(2);
        }
        m_root = pattern;
        for (const auto& [variable, folder] : kFolders) {
            const std::string path = m_root + "/" + folder;
            // The runtime folder must be private, or Qt and the hand-off refuse it.
            if (::mkdir(path.c_str(), 0700) != 0) {
                std::perror(path.c_str());
                std::exit(2);
            }
            ::setenv(variable, path.c_str(), 1);
        }
        ::setenv("TABVANE_TEST_HOME", m_root.c_str(), 1);
        // The environment checks then hold the folders to this home alone.
        ::setenv("TABVANE_TESTS_BY_HAND", "1", 1);
    }
    PrivateTestFolders(const PrivateTestFolders&) = delete;
    PrivateTestFolders& operator=(const PrivateTestFolders&) = delete;

    // The exit code of the tests, after the folders were removed or kept.
    int finish(int code) {
        if (m_root.empty()) return code;
        std::error_code ec;
        if (code == 0)
            std::filesystem::remove_all(m_root, ec);
        else
            std::fprintf(stderr, "the tests' home and XDG folders are kept in %s\n",
                         m_root.c_str());
        return code;
    }

private:
    static constexpr std::pair<const char*, const char*> kFolders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    std::string m_root;
};
