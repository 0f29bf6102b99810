#pragma once
// The application as the app tests run it: its settings in a profile of the
// test's own, and no single-instance socket, since test programs run side by
// side and none may hand its files to another.

#include <QCoreApplication>
#include <memory>
#include <string>

#include "app/TabvaneApp.h"
#include "platform/Profile.h"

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
