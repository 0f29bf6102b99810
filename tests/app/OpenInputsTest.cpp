// What the windowed program is handed to open, by every way a user hands it
// a file: a pipe is read once while the window goes on, and a device, a
// folder or a missing file is refused with its own reason. Each open runs
// under a deadline: a reading that never ends fails the test instead of
// hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/CLoadingDialog.h"
#include "app/MainFrame.h"
#include "app/TabvaneApp.h"
#include "engine/CTabvane32Doc.h"
#include "tests/app/FrameFixture.h"
#include "tests/common/FifoWriter.h"
#include "windoc/CommandRegistry.h"

namespace {

// Ends the test program when what it guards has not finished in time: an
// open that blocks would otherwise hang the run.
class Deadline {
public:
    Deadline(std::string what, std::chrono::seconds limit) : m_what(std::move(what)) {
        m_thread = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAILED: %s did not finish within %lld s\n", m_what.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~Deadline() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

class OpenInputs : public Frame {};

// A FIFO named on the command line whose writer comes only after the window
// has gone on for a while: it opens with every page, and no question.
TEST_F(OpenInputs, APipeIsReadOnceWhileTheWindowGoesOn) {
    const std::string fifo = folder.file("survey.tab");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::unique_ptr<FifoWriter> writer;
    int waiting = 0;  // times the window was served while the pipe had no writer
    prompter.onPump = [&] {
        auto* dialog = app->mainFrame()->findChild<CLoadingDialog*>();
        if (writer || !dialog || !dialog->progressLabel()->text().startsWith("Reading ")) return;
        // The writer comes only once the window has been served a few times
        // while the open waited for it.
        if (++waiting == 3) writer = std::make_unique<FifoWriter>(fifo, tabPages(2));
    };
    {
        Deadline deadline("opening a FIFO", std::chrono::seconds(60));
        start({fifo});
    }
    prompter.onPump = nullptr;
    writer.reset();
    EXPECT_EQ(waiting, 3);
    ASSERT_EQ(app->documents().size(), 1u);
    EXPECT_EQ(app->documents().front()->doc->pageCount, 2);
    EXPECT_EQ(app->documents().front()->doc->GetPathName(), fifo);
    EXPECT_TRUE(messages().empty());
}

// Cancel in the loading dialog while a pipe has no writer ends the open: no
// window, no message.
TEST_F(OpenInputs, APipeWithNoWriterCanBeCancelled) {
    const std::string fifo = folder.file("silent.tab");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start();
    auto* dialog = app->mainFrame()->findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    bool cancelled = false;
    prompter.onPump = [&] {
        if (cancelled || prompter.pumps < 3 || !dialog->isVisible()) return;
        cancelled = true;
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    };
    {
        Deadline deadline("cancelling a FIFO with no writer", std::chrono::seconds(60));
        EXPECT_FALSE(app->OpenDocumentFile(fifo));
    }
    prompter.onPump = nullptr;
    settle();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(app->documents().empty());
    EXPECT_TRUE(messages().empty());
}

// The loading dialog keeps the keyboard as the wait dialog does: after a
// click on the main window (which the window manager answers by activating
// it), Escape reaches the dialog and ends the open.
TEST_F(OpenInputs, EscapeAfterAClickOnTheMainWindowCancelsTheLoad) {
    const std::string fifo = folder.file("silent.tab");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start();
    auto* dialog = app->mainFrame()->findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    ClickAwayThenEscape user(main());
    prompter.onPump = [&] {
        if (!dialog->isVisible()) return;
        user.step(*dialog, [&] { QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton); });
    };
    {
        Deadline deadline("cancelling a FIFO with no writer", std::chrono::seconds(60));
        EXPECT_FALSE(app->OpenDocumentFile(fifo));
    }
    prompter.onPump = nullptr;
    settle();
    EXPECT_TRUE(user.mainHadTheKeys());
    EXPECT_TRUE(user.dialogHadTheKeysBack());
    EXPECT_TRUE(user.escapeSent());
    EXPECT_TRUE(app->documents().empty());
    EXPECT_TRUE(messages().empty());
}

// Whatever way a name comes in, what is no file is refused before anything
// opens it, with the reason of its kind; no window stays.
TEST_F(OpenInputs, WhatIsNoFileIsRefusedWithItsReasonByEveryWayIn) {
    const std::string socketPath = folder.file("s.sock");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    start();
    struct Case {
        std::string way;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"open dialog", "/dev/zero", "it is a device, not a file"},
        {"recent files", folder.path(), "it is a folder, not a file"},
        {"command line", folder.file("missing.tab"), "there is no such file"},
        {"open", socketPath, "it is a socket, not a file"},
    };
    for (const Case& c : cases) {
        prompter.asked.clear();
        {
            Deadline deadline("opening " + c.path, std::chrono::seconds(60));
            if (c.way == "open dialog") {
                prompter.fileLists.push_back({c.path});
                app->runCommand(cmd::FileOpen);
            } else if (c.way == "recent files") {
                app->recentFiles().add(c.path);
                app->runCommand(cmd::FileMruFirst);
            } else if (c.way == "command line") {
                app->queueFile(c.path);
            } else {
                app->OpenDocumentFile(c.path);
            }
            settle();
        }
        EXPECT_EQ(messages(), std::vector<std::string>{"Can't open the table file " + c.path +
                                                       ": " + c.reason + "."})
            << c.way;
        EXPECT_TRUE(app->documents().empty()) << c.way;
    }
    ::close(sock);
}

// A table far taller than wide: it fits a portrait page better.
std::string tallTable() {
    std::string out = "TABLE 1\r\nQ1. A long list\r\nBASE: ALL\r\n\r\n";
    out += "                     Total    Male  Female\r\n";
    out += "                     -----    ----  ------\r\n";
    for (int i = 0; i < 160; ++i)
        out += "Brand " + std::to_string(1000 + i) + "               10       5       5\r\n";
    return out;
}

// What the load still tells the user once the file is read, or refused,
// shows with the loading dialog gone: the orientation advice, and the
// refusal of a missing file named on the command line.
TEST_F(OpenInputs, TheLoadingDialogIsGoneBeforeTheLoadSaysAnything) {
    const std::string tall = folder.write("tall.tab", tallTable());
    const std::string missing = folder.file("missing.tab");
    struct Told {
        std::string text;
        bool dialogShown;
    };
    std::vector<Told> told;
    prompter.onMessage = [&] {
        MainFrame* main = app ? app->mainFrame() : nullptr;
        auto* dialog = main ? main->findChild<CLoadingDialog*>() : nullptr;
        told.push_back({prompter.asked.back().text, dialog && dialog->isVisible()});
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string message;
    };
    const Case cases[] = {
        {"a missing file on the command line", [&] { start({missing}); },
         "Can't open the table file " + missing + ": there is no such file."},
        {"landscape asked for a table that fits portrait",
         [&] {
             ASSERT_TRUE(app->OpenDocumentFile(tall));
             settle();
             app->runCommand(cmd::Landscape);
             settle();
         },
         "Landscape requested, but portrait would look better."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        {
            Deadline deadline(c.name, std::chrono::seconds(60));
            c.run();
        }
        auto it = std::find_if(told.begin(), told.end(),
                               [&](const Told& t) { return t.text == c.message; });
        ASSERT_NE(it, told.end());
        EXPECT_FALSE(it->dialogShown);
    }
    prompter.onMessage = nullptr;
}

// A picture named for opening goes onto the page, and is read again whenever
// the page is drawn: a pipe or a device is refused before it is read.
TEST_F(OpenInputs, APictureThatIsNoFileIsNotInserted) {
    const std::string tab = folder.write("t.tab", tabPages(2));
    const std::string fifo = folder.file("logo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    start({tab});
    ASSERT_EQ(app->documents().size(), 1u);
    prompter.asked.clear();
    {
        Deadline deadline("inserting a FIFO picture", std::chrono::seconds(60));
        EXPECT_FALSE(app->OpenDocumentFile(fifo));
        settle();
    }
    EXPECT_EQ(messages(), std::vector<std::string>{"Can't insert the picture " + fifo +
                                                   ": it is a pipe, not a file."});
}

}  // namespace
