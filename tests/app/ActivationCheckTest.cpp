// The check for documents changed on disk runs when the program is
// activated from another program, not when the focus moves between the
// program's own windows: answering No to "The file ... has changed" keeps the
// user's work, and the question comes again at the next return only.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>

#include <QDialog>
#include <QGuiApplication>
#include <QTest>

#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/TestApp.h"
#include "tests/views/PrivateUserFolder.h"

namespace {

// Activations as the window system reports them, delivered at once.
void activate(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window);
    settle();
}

// The scripted prompter, with each yes/no question shown as a modal box of
// the program, as the program's own prompter shows it: the box has the
// focus while it asks, and goes when answered.
class BoxingPrompter : public ScriptedPrompter {
public:
    QWidget* owner = nullptr;
    int askYesNo(const platform::UserText& text, int defaultAnswer) override {
        QDialog box(owner);
        box.setModal(true);
        box.show();
        settle();
        activate(box.windowHandle());
        const int answer = ScriptedPrompter::askYesNo(text, defaultAnswer);
        box.hide();
        return answer;
    }
};

class ActivationCheck : public AppTest {
protected:
    PrivateUserFolder user;
    BoxingPrompter boxes;
    void SetUp() override { setPrompter(&boxes); }

    std::size_t questions() const {
        std::size_t n = 0;
        for (const ScriptedPrompter::Asked& a : boxes.asked)
            n += a.text.find("has changed. Do you want to reload it?") != std::string::npos;
        return n;
    }
};

// Under X11 the focus falls back to the root window when the answered box
// goes, before the window manager gives it to the main window: Qt reports
// the program inactive and active again at once. That is no return from
// another program.
TEST_F(ActivationCheck, AfterNoTheQuestionComesAgainOnlyAtTheNextReturn) {
    const std::string tab = folder.write("survey.tab", tabPages(2));
    app = std::make_unique<TestApp>();
    app->profilePath = folder.file("Tabvane5.INI");
    const char* argv[] = {"Tabvane5", tab.c_str()};
    ASSERT_TRUE(app->start(2, argv));
    MainFrame& main = *app->mainFrame();
    boxes.owner = &main;
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    settle();
    ASSERT_EQ(app->documents().size(), 1u);
    CTabvane32Doc& doc = *app->documents().front()->doc;
    doc.SetModifiedFlag(true);
    setFileTime(tab, 10);

    for (std::size_t returns = 1; returns <= 3; ++returns) {
        activate(nullptr);  // another program
        activate(main.windowHandle());
        ASSERT_EQ(questions(), returns) << "return " << returns;
        // The box answered No has gone: the blip of the focus on its way
        // back to the main window.
        activate(nullptr);
        activate(main.windowHandle());
        EXPECT_EQ(questions(), returns) << "the question came back after No, return " << returns;
    }
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), tab);
}

}  // namespace
