// The table view's context menu through the real frame: a command chosen in
// it that pumps events while it runs (printing pumps between pages) finds
// the menu it was chosen from still there, and the menu goes once the
// command is done. The seeded random input (seed 20) met a menu deleted by
// its print's pump while Qt was still inside the menu's key press.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "tests/app/SessionFixture.h"
#include "windoc/CommandRegistry.h"

namespace {

class ContextMenu : public SessionFixture {};

// Opens the view's context menu and moves its highlight to the command id.
QMenu* openOn(TableView& v, int id) {
    const QPoint at(v.width() / 2, v.height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, v.mapToGlobal(at));
    QCoreApplication::sendEvent(&v, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return nullptr;
    for (qsizetype i = 0; i < menu->actions().size(); ++i) {
        if (menu->activeAction() && menu->activeAction()->data().toInt() == id) return menu;
        QTest::keyClick(menu, Qt::Key_Down);
    }
    return nullptr;
}

}  // namespace

TEST_F(ContextMenu, OutlivesTheCommandItRunsAndGoesAfter) {
    startWithDocument();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(view());
    windows.arm(Answer::First);
    struct Case {
        int id;
        const char* name;
    };
    // Printing pumps between its pages; Print Preview does not.
    for (const Case& c : {Case{cmd::PrintAllPages, "Print All Pages"},
                          Case{cmd::FilePrintPreview, "Print Preview"}}) {
        SCOPED_TRACE(c.name);
        QPointer<QMenu> menu = openOn(*view(), c.id);
        ASSERT_TRUE(menu) << "no menu, or no " << c.name << " in it";
        int pumps = 0, gone = 0;
        prompter.onPump = [&] {
            ++pumps;
            if (!menu) ++gone;
        };
        QTest::keyClick(menu, Qt::Key_Return);
        prompter.onPump = nullptr;
        EXPECT_EQ(gone, 0) << "of " << pumps << " pumps, these ran with the menu deleted";
        ASSERT_GE(turnsToIdle(kIdleTurns), 0);
        EXPECT_FALSE(menu) << "the menu stays after its command";
        EXPECT_EQ(endChecks(), "");
    }
    windows.disarm();
}
