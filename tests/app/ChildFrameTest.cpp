// The document window's splitter: the contents pane left, on top or hidden,
// its layout saved in the profile and carried by saved documents.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/ChildFrame.h"
#include "app/TabvaneApp.h"
#include "engine/CTabvane32Doc.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "windoc/Prompter.h"

namespace {

// Reads the sample document from the source tree as raw bytes; a file that cannot be opened gives
// an empty string.
std::string demoText() {
    std::ifstream in(std::string(TABVANE_SOURCE_DIR) + "/samples/demo.tab", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a profile file of its own in a fresh folder, installed before any window reads
// its settings, with the scripted prompter answering questions; the destructor removes both.
struct Splitter : ::testing::Test {
    Splitter() {
        platform::setProfile(std::make_unique<platform::Profile>(folder.file("Tabvane5.INI")));
        setPrompter(&prompter);
        area.resize(900, 700);
        area.show();
    }
    ~Splitter() override {
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }
    // A document window on a new document; the document is read afterwards
    // when a path is given, so its records reach the window.
    ChildFrame* window(const std::string& path = {}) {
        auto d = std::make_unique<OpenDocument>();
        d->doc = std::make_unique<CTabvane32Doc>();
        auto* frame = new ChildFrame(*d, new TableView(*d->doc), WindowKind::TabDocument);
        // Closing the window then leaves it alive; the area, which takes it as a sub-window, keeps
        // it until the area itself goes.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        area.addSubWindow(frame);
        frame->resize(800, 600);
        frame->show();
        if (!path.empty()) {
            // A failed read records a test failure but still returns the window.
            EXPECT_TRUE(d->doc->OnOpenDocument(path));
        }
        docs.push_back(std::move(d));
        return frame;
    }
    // -1 tells "never saved" apart from every layout value.
    int savedLayout() { return platform::profile().getInt("Preferences", "SplitOrientation", -1); }

    TestFolder folder;
    ScriptedPrompter prompter;
    std::vector<std::unique_ptr<OpenDocument>> docs;  // outlive their windows
    // Declared last so it is destroyed first: its windows go before the documents they refer to.
    QMdiArea area;
};

TEST_F(Splitter, ChangeSplitterCyclesLeftTopHiddenAndSavesEachLayout) {
    ChildFrame* frame = window();
    EXPECT_EQ(frame->splitOrientation(), SplitLeft);
    EXPECT_EQ(frame->document().doc->contentsView, frame->contentsPane());
    auto contentsEnabled = [&] {
        CommandUpdate u(cmd::ViewContents, {});
        frame->target.update(cmd::ViewContents, u);
        return u.state().enabled;
    };
    // While the pane is shown, View Contents has nothing to do and stays grey.
    EXPECT_FALSE(contentsEnabled());
    struct Step {
        int layout;
        Qt::Orientation orientation;
        bool shown;
    } steps[] = {{SplitTop, Qt::Vertical, true},
                 {SplitHidden, Qt::Vertical, false},
                 {SplitLeft, Qt::Horizontal, true}};
    for (const Step& s : steps) {
        frame->target.run(cmd::ChangeSplitter);
        EXPECT_EQ(frame->splitOrientation(), s.layout);
        EXPECT_EQ(savedLayout(), s.layout);
        EXPECT_EQ(frame->contentsPane()->isVisible(), s.shown);
        // The splitter's orientation is checked only for layouts that show the pane.
        if (s.shown) {
            EXPECT_EQ(frame->splitter()->orientation(), s.orientation);
        }
    }
    // Contents shows a hidden pane on the left.
    frame->target.run(cmd::ChangeSplitter);
    frame->target.run(cmd::ChangeSplitter);
    // Two steps from Left: Left to Top, Top to Hidden.
    ASSERT_EQ(frame->splitOrientation(), SplitHidden);
    EXPECT_TRUE(contentsEnabled());
    frame->target.run(cmd::ViewContents);
    EXPECT_EQ(frame->splitOrientation(), SplitLeft);
}

// The stored horizontal share of 0.95 is replaced by 0.3333 on reading, while the vertical 0.1 is
// kept; a resize keeps the pane at that share without writing it back.
TEST_F(Splitter, TheStoredShareIsCheckedAndResizingRecordsNothing) {
    platform::profile().writeString("Preferences", "HorzPercent", "0.95");
    platform::profile().writeString("Preferences", "VertPercent", "0.1");
    ChildFrame* frame = window();
    EXPECT_DOUBLE_EQ(frame->horzPercent(), 0.3333);
    EXPECT_DOUBLE_EQ(frame->vertPercent(), 0.1);
    QApplication::processEvents();
    const int width = frame->splitter()->width();
    ASSERT_GT(width, 0);
    // Allows 2 pixels for the rounding of the share into whole widths.
    EXPECT_NEAR(frame->splitter()->sizes().front(), width * 0.3333, 2);
    frame->resize(600, 500);
    QApplication::processEvents();
    EXPECT_NEAR(frame->splitter()->sizes().front(), frame->splitter()->width() * 0.3333, 2);
    // Still the rejected 0.95: neither reading nor resizing wrote the profile.
    EXPECT_EQ(platform::profile().getString("Preferences", "HorzPercent", ""), "0.95");
}

TEST_F(Splitter, ASavedDocumentBringsItsLayoutBack) {
    const std::string tab = folder.write("t.tab", demoText());
    ChildFrame* first = window(tab);
    first->setSplitOrientation(SplitTop);
    const std::string ztv = folder.file("t.ztv");
    ASSERT_TRUE(first->document().doc->OnSaveDocument(ztv));
    // The profile now says Left, so Top in the second window can only come from the saved file.
    platform::profile().writeInt("Preferences", "SplitOrientation", SplitLeft);

    ChildFrame* second = window(ztv);
    EXPECT_EQ(second->splitOrientation(), SplitTop);
    // Read with no window yet, the layout waits for the window.
    CTabvane32Doc alone;
    // Stands in for the contents pane when the document is read with no window, holding the layout
    // the file gives.
    PendingPaneLayout pending;
    alone.contentsView = &pending;
    ASSERT_TRUE(alone.OnOpenDocument(ztv));
    EXPECT_EQ(pending.layout, SplitTop);
}

}  // namespace
