// The active document is the window last activated, whether or not the
// program has the focus: with a maximised document window and another
// program active, the main window keeps one title, the idle work comes to
// rest, and Print and Save stay enabled on the toolbar. Titles never carry
// an empty part, and a file that is refused gets no window.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "tests/app/TestApp.h"
#include "tests/views/PrivateUserFolder.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CommandRegistry_qt.h"

namespace {

class ActiveDocument : public AppTest {
protected:
    PrivateUserFolder user;

    // The program, shown and active, with a profile of the given text.
    MainFrame& start(const std::string& profile, std::vector<std::string> files = {}) {
        folder.write("Tabvane5.INI", profile);
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        std::vector<const char*> argv = {"Tabvane5"};
        for (const std::string& f : files) argv.push_back(f.c_str());
        app->start(static_cast<int>(argv.size()), argv.data());
        MainFrame& main = *app->mainFrame();
        main.resize(900, 700);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        settle();
        return main;
    }
    // Turns of the event loop as the program runs it: each waits for the
    // next event, and the idle work runs whenever the queue runs dry. The
    // main window's title changes counted meanwhile.
    int titleChangesOver(int turns) {
        int changes = 0;
        MainFrame& main = *app->mainFrame();
        const auto counter =
            QObject::connect(&main, &QWidget::windowTitleChanged, [&changes] { ++changes; });
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        for (int i = 0; i < turns; ++i) loop->processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(counter);
        return changes;
    }
    bool enabled(int id) { return app->mainFrame()->actions().action(id)->isEnabled(); }
};

}  // namespace

TEST_F(ActiveDocument, AMaximisedWindowKeepsItsTitleWhileAnotherProgramIsActive) {
    const std::string tab = folder.write("SAMPLE.TAB", tabPages(2));
    MainFrame& main = start("[Settings]\r\nMaximized=1\r\n", {tab});
    ASSERT_EQ(main.children().size(), 1);
    ChildFrame* child = main.children().front();
    ASSERT_TRUE(child->isMaximized());
    titleChangesOver(10);
    const QString title = main.windowTitle();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" - [SAMPLE.TAB]"))) << title.toStdString();
    EXPECT_EQ(title.count(QStringLiteral("SAMPLE.TAB")), 1) << title.toStdString();

    // Another program takes the focus: the window system says none of ours
    // has it.
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        nullptr);
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);
    EXPECT_LE(titleChangesOver(40), 1);
    EXPECT_EQ(main.windowTitle(), title);
    EXPECT_EQ(main.activeChild(), child);
    EXPECT_TRUE(enabled(cmd::ToolbarPrint));
    EXPECT_TRUE(enabled(cmd::FileSave));

    // Back again: the same title, still at rest.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_LE(titleChangesOver(20), 1);
    EXPECT_EQ(main.windowTitle(), title);
}

// While a file loads its window already has a name: the main title never
// reads "Tabvane 5 -  - [big.tab]".
TEST_F(ActiveDocument, NoTitleHasAnEmptyPart) {
    const std::string tab = folder.write("big.tab", tabPages(20));
    MainFrame& main = start("[Settings]\r\nMaximized=1\r\n");
    std::vector<QString> seen;
    QObject::connect(&main, &QWidget::windowTitleChanged,
                     [&seen](const QString& t) { seen.push_back(t); });
    // What the title reads while the pages arrive.
    prompter.onPump = [&] { seen.push_back(main.windowTitle()); };
    ASSERT_TRUE(app->OpenDocumentFile(tab));
    prompter.onPump = nullptr;
    titleChangesOver(10);
    main.children().front()->showNormal();
    titleChangesOver(10);
    seen.push_back(main.windowTitle());
    EXPECT_TRUE(main.windowTitle().endsWith(QStringLiteral(" - big.tab")))
        << main.windowTitle().toStdString();
    for (const QString& t : seen) {
        EXPECT_FALSE(t.contains(QStringLiteral(" -  - "))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("[]"))) << t.toStdString();
        EXPECT_FALSE(t.endsWith(QStringLiteral(" - "))) << t.toStdString();
    }
}

// A folder named as a file is refused with its reason, and no window stands
// behind the message.
TEST_F(ActiveDocument, ARefusedFileGetsNoWindow) {
    MainFrame& main = start("");
    int windowsShown = 0;
    prompter.onMessage = [&] { windowsShown = static_cast<int>(main.children().size()); };
    EXPECT_FALSE(app->OpenDocumentFile(folder.path()));
    settle();
    EXPECT_TRUE(main.children().isEmpty());
    EXPECT_EQ(windowsShown, 0);
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_NE(prompter.asked.back().text.find("it is a folder"), std::string::npos)
        << prompter.asked.back().text;
}
