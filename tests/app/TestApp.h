#pragma once
// The application as the app tests run it: its settings in a profile of the
// test's own, and no single-instance socket, since test programs run side by
// side and none may hand its files to another.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "app/TabvaneApp.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "windoc/Prompter.h"

class TestApp : public TabvaneApp {
public:
    TestApp() { instanceSocket.clear(); }
    std::string profilePath;

protected:
    std::unique_ptr<platform::Profile> openProfile() override {
        return std::make_unique<platform::Profile>(profilePath);
    }
};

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
