#pragma once
// What the whole-file fuzz targets share: a private home for the run (the
// user folder, the temporary folder and a scratch folder for the files a
// target writes, never the real ones), a host that answers every question
// with its default without printing, and a helper that writes the input to
// a file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"

namespace fuzz {

// Answers as the batch host does, silently: the fuzzer's output stays its own.
struct QuietHost : platform::BatchHost {
    int messageBox(const platform::UserText&, unsigned) override { return platform::IDOK; }
};

// Made once per process: every XDG folder and TMPDIR point into one fresh
// folder, removed at exit.
class Environment {
public:
    static Environment& get() {
        static Environment env;
        return env;
    }
    const std::string& scratch() const { return m_scratch; }
    std::string path(const std::string& name) const { return m_scratch + "/" + name; }

    // Writes bytes to a file in the scratch folder and returns its path.
    std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        const std::string p = path(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return p;
    }
    // Empties the scratch folder and the process's temporary folder between
    // runs, so that one input never sees the files of another.
    void clean() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_scratch, ec))
            std::filesystem::remove_all(e.path(), ec);
        platform::emptyTempFolder();
    }

private:
    Environment() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabvane-fuzz-XXXXXX";
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (m_root.empty()) std::abort();
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                              "XDG_CACHE_HOME", "TMPDIR"}) {
            const std::string dir = m_root + "/" + v;
            ::mkdir(dir.c_str(), 0700);
            ::setenv(v, dir.c_str(), 1);
        }
        m_scratch = m_root + "/scratch";
        ::mkdir(m_scratch.c_str(), 0700);
        platform::makeUserFolder();
        platform::setHost(&m_host);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    ~Environment() {
        platform::setHost(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::string m_root;
    std::string m_scratch;
    QuietHost m_host;
};

}  // namespace fuzz
