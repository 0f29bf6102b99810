#pragma once
// The application as the app tests run it: its settings in a profile of the
// test's own, no single-instance socket, since test programs run side by
// side and none may hand its files to another, and no file types written,
// which only the tests of registering ask for.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <memory>
#include <string>

#include "app/TabvaneApp.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "windoc/Prompter.h"

// No test starts the desktop's opener (on a desktop, a browser): the
// program's own opener, registered at its start, gives way to this guard,
// and a test that reaches it fails. A test that follows the URLs the
// program opens registers its own catcher after the start.
class DesktopGuard : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSchemes[] = {"file", "http", "https", "mailto"};
    void takeOver() {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "refuse");
    }
public slots:
    void refuse(const QUrl& url) {
        ADD_FAILURE() << "the test would start the desktop's opener for "
                      << url.toString().toStdString();
    }
};

class TestApp : public TabvaneApp {
public:
    TestApp() {
        instanceSocket.clear();
        registersFileTypes = false;
    }
    std::string profilePath;
    // Set by the test of the program's own opener, which finds a stand-in
    // of the test's own on PATH.
    static inline bool realDesktopOpener = false;

    bool start(int argc, const char* const* argv) {
        const bool started = TabvaneApp::start(argc, argv);
        if (!realDesktopOpener) m_guard.takeOver();
        return started;
    }

protected:
    // Without a profile path, the program's own (from the user folder).
    std::unique_ptr<platform::Profile> openProfile() override {
        if (profilePath.empty()) return TabvaneApp::openProfile();
        return std::make_unique<platform::Profile>(profilePath);
    }

private:
    DesktopGuard m_guard;
};

// A TAB file of `pages` pages, each a small table.
inline std::string tabPages(int pages) {
    std::string out;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) out += "\f";
        out += "TABLE " + std::to_string(p) + "\r\nQ1. Overall satisfaction\r\nBASE: ALL\r\n\r\n";
        out += "                     Total    Male  Female\r\n";
        out += "                     -----    ----  ------\r\n";
        out += "Base                   200     100     100\r\n";
        out += "Satisfied              120      70      50\r\n";
        out += "                       60%     70%     50%\r\n";
        out += "Not satisfied           80      30      50\r\n";
        out += "                       40%     30%     50%\r\n";
    }
    return out;
}

// Lets queued events (first page, activations, deferred layouts) run.
inline void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// What an app test starts from: a folder of its own, the scripted prompter
// answering the program's questions, and the program once the test starts
// it. The program goes before the prompter and the profile it was given.
class AppTest : public ::testing::Test {
protected:
    TestFolder folder;
    ScriptedPrompter prompter;
    std::unique_ptr<TestApp> app;

    void SetUp() override { setPrompter(&prompter); }
    void TearDown() override {
        app.reset();
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }
};
