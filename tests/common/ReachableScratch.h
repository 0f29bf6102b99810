#pragma once
// Scratch folders another user can reach, for the life of the object: the
// test's own temporary folder may be private to root, so the TestFolders
// made meanwhile go under a folder in /tmp, which anyone may pass through.
// A test that runs something as another user makes the folders it gives
// that user while one of these lives.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/common/EnvValue.h"

class ReachableScratch {
public:
    ReachableScratch() {
        std::string pattern = "/tmp/tvtest-reachable-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
        ::chmod(m_path.c_str(), 0755);
        m_tmp.emplace("TMPDIR", m_path);
    }
    ~ReachableScratch() {
        m_tmp.reset();
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ReachableScratch(const ReachableScratch&) = delete;
    ReachableScratch& operator=(const ReachableScratch&) = delete;

private:
    std::string m_path;
    std::optional<EnvValue> m_tmp;
};
