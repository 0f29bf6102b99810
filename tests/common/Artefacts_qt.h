#pragma once
// Pictures and PDFs the GUI tests leave for a person to look at. They go to
// the build tree's artefacts folder; a run by a user who cannot write there
// (the tests run as another user than the one who built them) puts them
// beside its own home and XDG folders instead, which are kept when a test
// fails. Saving one is never what a test checks.

#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef TABVANE_TEST_ARTEFACTS
#error "TABVANE_TEST_ARTEFACTS names the build tree's artefacts folder"
#endif

inline const std::string& artefactFolder() {
    static const std::string folder = [] {
        const std::string built = TABVANE_TEST_ARTEFACTS;
        if (::access(built.c_str(), W_OK) == 0) return built;
        const char* home = std::getenv("TABVANE_TEST_HOME");
        const char* tmp = std::getenv("TMPDIR");
        std::string own = home && *home ? home : (tmp && *tmp ? tmp : "/tmp");
        own += "/artefacts";
        std::error_code ec;
        std::filesystem::create_directories(own, ec);
        return own;
    }();
    return folder;
}

inline std::string artefactFile(const std::string& name) {
    return artefactFolder() + "/" + name;
}

inline QString artefactPath(const QString& name) {
    return QString::fromStdString(artefactFolder()) + "/" + name;
}
