#pragma once
// The program started as a user starts it, in a folder of the test's own,
// with the windows of the documents it opened at hand.

#include <sys/stat.h>
#include <utime.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "engine/CTabvane32Doc.h"
#include "tests/app/TestApp.h"
#include "tests/common/Golden.h"
#include "windoc/CommandRegistry.h"

// Moves the file's modification time on by plusSeconds, as a change by
// another program would.
inline void setFileTime(const std::string& path, long plusSeconds) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    struct utimbuf times {
        st.st_atime, st.st_mtime + plusSeconds
    };
    ::utime(path.c_str(), &times);
}

// The names a file or folder is tried with where a message names it: the
// file system's bytes.
struct FileNameCase {
    const char* label;
    std::string bytes;
};
inline const FileNameCase kFileNames[] = {
    {"ASCII", "plain"},
    {"cafe with an accent", "caf\u00E9"},
    {"Greek", "\u03BB\u03CC\u03B3\u03BF\u03C2"},
    {"a byte that is not UTF-8", "caf\xE9"},
};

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

// Clicks the main window while a job's dialog holds the keyboard (the window
// manager answers by activating the main window), then presses Escape
// wherever the keyboard went. Call `step` from the job's event pump; when
// Escape was lost, `ifEscapeWasLost` ends the job another way so the test
// does not hang.
class ClickAwayThenEscape {
public:
    explicit ClickAwayThenEscape(MainFrame& main)
        : main_(main),
          watch_(QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                  [this](QWindow* w) { focused_ << w; })) {}
    ~ClickAwayThenEscape() { QObject::disconnect(watch_); }
    ClickAwayThenEscape(const ClickAwayThenEscape&) = delete;
    ClickAwayThenEscape& operator=(const ClickAwayThenEscape&) = delete;

    void step(QWidget& dialog, const std::function<void()>& ifEscapeWasLost) {
        if (steps_ == 0 && QTest::qWaitForWindowActive(&dialog)) {
            QWidget* area = main_.area()->viewport();
            QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
            main_.activateWindow();
            ++steps_;
        } else if (steps_ == 1) {
            // The main window had the keyboard for a moment; where is it now?
            dialogHadTheKeys_ = QTest::qWaitFor([&] {
                return mainHadTheKeys() && QGuiApplication::focusWindow() == dialog.windowHandle();
            });
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
            ++steps_;
        } else if (steps_ == 2) {
            ifEscapeWasLost();
        }
    }

    bool mainHadTheKeys() const { return focused_.contains(main_.windowHandle()); }
    bool dialogHadTheKeysBack() const { return dialogHadTheKeys_; }
    bool escapeSent() const { return steps_ == 2; }

private:
    MainFrame& main_;
    QList<QWindow*> focused_;  // the windows that had the keyboard, in turn
    QMetaObject::Connection watch_;
    int steps_ = 0;
    bool dialogHadTheKeys_ = false;
};

// A file's URL as a file manager offers it: the name's own bytes,
// percent-encoded, after the host given ("" for none).
inline QUrl fileUrl(const std::string& path, const QString& host = QString()) {
    return QUrl::fromEncoded("file://" + host.toUtf8() +
                             QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// Drags URLs over the window and drops them at `at` (window coordinates),
// through the window as the desktop delivers a drop.
inline Qt::DropAction dropUrls(QWidget& window, QPoint at, const QList<QUrl>& urls,
                               Qt::DropActions offered = Qt::CopyAction,
                               Qt::KeyboardModifiers keys = {}) {
    QMimeData data;
    data.setUrls(urls);
    QWindow* handle = window.windowHandle();
    EXPECT_NE(handle, nullptr);
    if (!handle) return Qt::IgnoreAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(handle, &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction) << "over the window";
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(handle, &drop);
    EXPECT_TRUE(drop.isAccepted());
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Drags files over the window and drops them at `at`, as dropUrls does.
inline Qt::DropAction dropFiles(QWidget& window, QPoint at, const std::vector<std::string>& files,
                                Qt::DropActions offered = Qt::CopyAction,
                                Qt::KeyboardModifiers keys = {}) {
    QList<QUrl> urls;
    for (const std::string& f : files) urls << fileUrl(f);
    return dropUrls(window, at, urls, offered, keys);
}

class Frame : public AppTest {
protected:
    // What the user was told (the test's program folder has no global
    // template, which is told at every document's start).
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& a : prompter.asked)
            if (a.kind == "message" && a.text.find("TABVANE.DFN") == std::string::npos)
                out.push_back(a.text);
        return out;
    }

    // The single instance's socket the program listens on; "" starts it
    // without one.
    std::string socket;

    TestApp& start(std::vector<std::string> files = {}) {
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        app->instanceSocket = socket;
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
    // Hands the file over as a second start does: through the running
    // program's socket, from another thread, while this one serves it.
    void handOver(const std::string& file) {
        std::atomic<bool> done = false;
        bool taken = false;
        std::thread second([&] {
            SingleInstance instance(socket);
            taken = instance.handOff({file}, "");
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 30000);
        second.join();
        ASSERT_TRUE(ended);
        EXPECT_TRUE(taken) << file;
    }
    // Opens the file by one of the ways a user hands the program a file:
    // "File Open", "second start" (needs `socket`), "drop" or "recent file".
    void openBy(const std::string& way, const std::string& file) {
        if (way == "File Open") {
            prompter.fileLists.push_back({file});
            app->runCommand(cmd::FileOpen);
        } else if (way == "second start") {
            handOver(file);
        } else if (way == "drop") {
            const QWidget& area = *main().area();
            dropFiles(main(), area.mapTo(&main(), QPoint(area.width() - 5, area.height() - 5)),
                      {file});
        } else {
            app->recentFiles().add(file);
            app->runCommand(cmd::FileMruFirst);
        }
        settle();
    }
};
