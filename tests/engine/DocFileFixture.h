#pragma once
// Shared pieces of the document-file, template and open/save tests: a host
// that answers and notes, a scratch folder, and a property set with every
// member away from its default.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "engine/model/DocumentProperties.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"

namespace docfiles_test {

struct AnsweringHost : platform::BatchHost {
    int messageBox(const platform::UserText& text, unsigned) override {
        messages.push_back(text.utf8());
        return boxAnswer;
    }
    int askYesNo(const platform::UserText& text, int) override {
        questions.push_back(text.utf8());
        return yesNo;
    }
    int askYesNoCancel(const platform::UserText& text, int) override {
        questions.push_back(text.utf8());
        return yesNoCancel;
    }
    bool chooseSaveFile(const platform::SaveFileRequest& r, std::string& chosen) override {
        saveRequests.push_back(r);
        if (chosenPath.empty()) return false;
        chosen = chosenPath;
        return true;
    }
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<platform::SaveFileRequest> saveRequests;
    int boxAnswer = platform::IDOK;
    int yesNo = platform::IDYES;
    int yesNoCancel = platform::IDNO;
    std::string chosenPath;
};

// A fresh folder in the run's temporary folder ($TMPDIR, which CTest gives
// each run inside its build tree; /tmp without it), removed with its files
// afterwards. Not in /tmp itself under CTest: that folder is shared with
// every other run and program on the machine, any of which may clear
// what it takes for leftovers there, and a test's old file lost that way
// would be blamed on the program.
struct ScratchFolder {
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/tabvane-docfile-test-XXXXXX";
        // Without it the test's files would go to the root: the test stops.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
        root = pattern;
    }
    ~ScratchFolder() {
        if (root.empty()) return;
        std::string cmd = "rm -rf '" + root + "'";
        (void)std::system(cmd.c_str());
    }
    // One owner removes the folder: a copy would remove it twice, the
    // second time perhaps after another process was given its name.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path(const std::string& name) const { return root + "/" + name; }
    // A file the test starts from: one that could not be written is the
    // test's failure, not the program's.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
        out.close();
        if (!out) ADD_FAILURE() << "cannot write " << path(name) << ": " << std::strerror(errno);
        return path(name);
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const;
    std::string root;
};

// XDG_CONFIG_HOME pointed at a scratch folder for the life of the object,
// so that what the readers keep for the user (CONTENTS.HDG, TABVANE.DFN)
// never touches the folder other tests share.
struct PrivateUserFolder {
    PrivateUserFolder() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old, hadOld = true;
        ::setenv("XDG_CONFIG_HOME", folder.root.c_str(), 1);
    }
    ~PrivateUserFolder() {
        if (hadOld)
            ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    ScratchFolder folder;
    std::string saved;
    bool hadOld = false;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Puts every numbered and lettered property away from its default (and the
// strings at odd lengths), as a user who changed everything would.
void setEveryProperty(CTabvane32Doc& doc);

// Compares the property sets, allowing the documented losses of the given
// form ('C' documents, 'K' templates).
void expectSameProperties(const CTabvane32Doc& want, const CTabvane32Doc& got, char form);

// A document opened from the loader's survey fixture, in a scratch folder,
// with a scripted host: the starting point of the document command tests.
struct OpenedSurveyTest : ::testing::Test {
    OpenedSurveyTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
        const std::string bytes =
            readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab");
        path = dir.write("survey.tab", bytes);
        EXPECT_TRUE(openDocument(doc, path));
        doc.SetPathName(path);
        doc.SetModifiedFlag(false);
    }
    ~OpenedSurveyTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
    CTabvane32Doc doc{"*"};
    std::string path;  // the opened copy of the fixture
};

}  // namespace docfiles_test
