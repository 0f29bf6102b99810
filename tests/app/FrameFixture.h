#pragma once
// The program started as a user starts it, in a folder of the test's own,
// with the windows of the documents it opened at hand.

#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "tests/app/TestApp.h"
#include "tests/common/Golden.h"

inline std::string sample(const char* name) {
    return std::string(TABVANE_SOURCE_DIR) + "/samples/" + name;
}

// The build tree has no global template; each new document says so. Those
// notices are not what these tests look at.
inline void dropTemplateNotices(ScriptedPrompter& p) {
    std::erase_if(p.asked, [](const ScriptedPrompter::Asked& a) {
        return a.text.find("TABVANE.DFN") != std::string::npos;
    });
}

class Frame : public AppTest {
protected:
    TestApp& start(std::vector<std::string> files = {}) {
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        std::vector<const char*> argv = {"Tabvane5"};
        for (const std::string& f : files) argv.push_back(f.c_str());
        app->start(static_cast<int>(argv.size()), argv.data());
        settle();
        dropTemplateNotices(prompter);
        return *app;
    }
    std::string copySample(const char* name, const std::string& as) {
        return folder.write(as, testsupport::readFile(sample(name)));
    }
    std::string makeZtv(const std::string& as) {
        CTabvane32Doc doc;
        const std::string tab = copySample("demo.tab", "for-ztv.tab");
        EXPECT_TRUE(doc.OnOpenDocument(tab));
        const std::string path = folder.file(as);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    MainFrame& main() { return *app->mainFrame(); }
    ChildFrame* frameOf(const std::string& leaf) {
        for (ChildFrame* c : main().children())
            if (c->document().doc->GetPathName() == folder.file(leaf)) return c;
        return nullptr;
    }
    void activate(ChildFrame* c) {
        main().area()->setActiveSubWindow(c);
        settle();
    }
};
