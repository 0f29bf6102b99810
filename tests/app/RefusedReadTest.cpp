// A file that the read itself refuses (empty, not a table, a document file
// cut short) gets no document window by any way in: the window made for the
// read is seen only once a page is there to show. The document open before
// stays as it was: its window active (not another), the main title and the
// status bar its own, while the user reads the message and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <qpa/qwindowsysteminterface.h>
#include <QGuiApplication>
#include <QMdiArea>
#include <ostream>

#include "tests/app/FrameFixture.h"

namespace {

// What the user sees of the document windows: those shown, the active one,
// the main title and the page status. (The selection's pane follows the
// focus, which the Loading Tables box takes while it is up.)
struct Seen {
    QList<ChildFrame*> shown;
    ChildFrame* active = nullptr;
    QString title;
    QString pageStatus;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
    *out << s.shown.size() << " shown, active " << s.active << ", title \"" << s.title.toStdString()
         << "\", status \"" << s.pageStatus.toStdString() << "\"";
}

class RefusedRead : public Frame {
protected:
    Seen seen() {
        Seen s;
        for (ChildFrame* c : main().children())
            if (c->isVisible()) s.shown << c;
        s.active = main().activeChild();
        s.title = main().windowTitle();
        s.pageStatus = main().statusPane(1)->text();
        return s;
    }
};

TEST_F(RefusedRead, NoWindowIsSeenAndTheEarlierDocumentStaysByEveryWayIn) {
    socket = folder.file("tabvane5.sock");
    // Two documents, the later active: the window a refused read leaves
    // must not hand the activation to the first.
    const std::string first = folder.write("first.tab", tabPages(2));
    const std::string earlier = folder.write("earlier.tab", tabPages(3));
    const std::string ztv = makeZtv("whole.ztv");
    const std::string whole = testsupport::readFile(ztv);
    std::string binary =
        "\x7f"
        "ELF\x02\x01\x01";
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) % 256);
    const std::string subfolder = folder.file("a folder.tab");
    ASSERT_EQ(::mkdir(subfolder.c_str(), 0700), 0);
    const struct {
        const char* what;
        std::string path;
    } inputs[] = {
        {"an empty table file", folder.write("empty.tab", "")},
        {"a binary file", folder.write("program.bin", binary)},
        {"a document file cut short", folder.write("cut.ztv", whole.substr(0, whole.size() / 2))},
        {"a folder", subfolder},
        {"a device", "/dev/zero"},
    };
    start({first, earlier});
    ASSERT_EQ(app->documents().size(), 2u);
    ASSERT_NE(main().activeChild(), nullptr);
    main().activeChild()->setFocus();
    settle();
    const Seen before = seen();
    const QString selectionStatus = main().statusPane(0)->text();
    ASSERT_EQ(before.shown.size(), 2);
    ASSERT_TRUE(before.title.contains(QStringLiteral("earlier.tab")));
    QList<QMdiSubWindow*> activated;
    QObject watch;  // ends the connection with the test
    QObject::connect(main().area(), &QMdiArea::subWindowActivated, &watch,
                     [&](QMdiSubWindow* w) { activated << w; });
    Seen atMessage;
    prompter.onMessage = [&] { atMessage = seen(); };

    for (const auto& input : inputs)
        for (const char* way : {"File Open", "second start", "drop", "recent file"}) {
            const std::string at = std::string(input.what) + " by " + way;
            prompter.asked.clear();
            activated.clear();
            atMessage = Seen{};
            openBy(way, input.path);
            ASSERT_EQ(messages().size(), 1u) << at;
            EXPECT_EQ(atMessage, before) << at << ": behind the message";
            EXPECT_EQ(seen(), before) << at << ": after it";
            EXPECT_EQ(main().children().size(), 2) << at;
            EXPECT_EQ(app->documents().size(), 2u) << at;
            EXPECT_TRUE(activated.isEmpty()) << at;
            // With the focus back, the earlier document's selection again.
            main().activateWindow();
            main().activeChild()->tableView()->setFocus();
            settle();
            EXPECT_EQ(main().statusPane(0)->text(), selectionStatus) << at;
        }
    prompter.onMessage = nullptr;
}

// The file comes while another program has the focus, the earlier document
// maximised: the program is active again when it shows the message, and
// the window made for the read must not be the one it activates then.
TEST_F(RefusedRead, NoWindowIsSeenWhenTheProgramComesBackForTheMessage) {
    socket = folder.file("tabvane5.sock");
    const std::string earlier = folder.write("earlier.tab", tabPages(3));
    const std::string empty = folder.write("empty.tab", "");
    start({earlier});
    ASSERT_NE(main().activeChild(), nullptr);
    main().activeChild()->showMaximized();
    settle();
    // The idle work titles a maximised window, and no input here arms it:
    // the title it gives is written out.
    Seen before = seen();
    before.title = QStringLiteral("Tabvane 5 - [earlier.tab]");
    ASSERT_EQ(before.shown.size(), 1);
    Seen atMessage;
    prompter.onMessage = [&] {
        // The notice that there is no global template comes first.
        if (messages().empty()) return;
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        settle();
        atMessage = seen();
    };
    for (const char* way : {"drop", "second start"}) {
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            nullptr);
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive) << way;
        prompter.asked.clear();
        atMessage = Seen{};
        openBy(way, empty);
        ASSERT_EQ(messages().size(), 1u) << way;
        EXPECT_EQ(atMessage, before) << way << ": behind the message";
        EXPECT_EQ(seen(), before) << way << ": after it";
        EXPECT_TRUE(main().activeChild()->isMaximized()) << way;
        EXPECT_EQ(app->documents().size(), 1u) << way;
    }
    prompter.onMessage = nullptr;
}

}  // namespace
