// While a document loads, its pages reach the windowed program's views one
// at a time. What the views do for page n must not grow with n: the contents
// pane measures the new row alone, the table view adds the one page to the
// list it paints from, and the status line is written at the next turn of
// the event loop rather than for every page. A counting observer,
// registered after the views, reads the counts as each page arrives.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "platform/Profile.h"
#include "platform/TextMeasure.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/contents/ContentsView.h"
#include "views/document/TableView.h"

namespace {

constexpr int kPages = 40;

std::string identicalTables(int pages) {
    std::string text;
    for (int i = 0; i < pages; ++i) {
        if (i) text += "\f";
        text += "TABLE 1\r\nBrands bought\r\n\r\n";
        text += "                         TOTAL    MALE  FEMALE\r\n";
        text += "                         -----   -----   -----\r\n\r\n";
        text += "BASE                       500     240     260\r\n";
        text += "Brand A                    120      50      70\r\n";
    }
    return text;
}

struct CountingMeasurer : platform::TextMeasurer {
    explicit CountingMeasurer(platform::TextMeasurer& inner) : inner(inner) {}
    const platform::FontMetrics& metrics(const platform::FontKey& key) override {
        ++calls;
        return inner.metrics(key);
    }
    platform::TextMeasurer& inner;
    int calls = 0;
};

struct CountingUi : FakeMainFrameUi {
    void setStatusText(int pane, const std::string& text) override {
        ++writes;
        FakeMainFrameUi::setStatusText(pane, text);
    }
    int writes = 0;
};

// What the views had done by the time each page arrived.
struct Counts {
    int measured = 0;  // text measurements (the contents pane's rows)
    int listed = 0;    // pages the table view put in its list
    int status = 0;    // status line writes
    int notices = 0;   // notifications the views were given
    bool operator==(const Counts&) const = default;
};

struct Counter : DocumentObserver {
    Counter(CountingMeasurer& m, TableView& t, CountingUi& u) : measurer(m), table(t), ui(u) {}
    void documentChanged(DocumentChange change, int) override {
        ++notices;
        if (change == DocumentChange::PageAdded)
            atPage.push_back({measurer.calls, table.pagesListed, ui.writes, notices});
    }
    CountingMeasurer& measurer;
    TableView& table;
    CountingUi& ui;
    int notices = 0;
    std::vector<Counts> atPage;
};

}  // namespace

TEST(PageArrivalCost, WhatTheViewsDoForAnArrivingPageDoesNotGrowWithThePagesBefore) {
    PrivateUserFolder userFolder;
    ScriptedPrompter prompter;  // pumps run nothing: only what each page costs is counted
    setPrompter(&prompter);
    CountingUi ui;
    setMainFrameUi(&ui);
    TestFolder settings, folder;
    platform::setProfile(std::make_unique<platform::Profile>(settings.file("Tabvane5.INI")));
    CountingMeasurer measurer(platform::textMeasurer());
    platform::setTextMeasurer(&measurer);
    {
        CTabvane32Doc doc;
        TableView table(doc);
        table.resize(800, 600);
        ContentsView pane(doc);
        pane.resize(500, 300);
        doc.contentsView = &pane;
        doc.observers.add(&pane);
        Counter counter(measurer, table, ui);
        doc.observers.add(&counter);

        ASSERT_TRUE(doc.OnOpenDocument(folder.write("tables.tab", identicalTables(kPages))));
        ASSERT_EQ(static_cast<int>(counter.atPage.size()), kPages);
        // From the second page on (the first also lays the view out), every
        // page costs what the second did: one row measured, one page listed,
        // one notice, and the status line not written.
        std::vector<Counts> perPage;
        for (int n = 2; n < kPages; ++n) {
            const Counts& a = counter.atPage[static_cast<std::size_t>(n - 1)];
            const Counts& b = counter.atPage[static_cast<std::size_t>(n)];
            perPage.push_back({b.measured - a.measured, b.listed - a.listed, b.status - a.status,
                               b.notices - a.notices});
        }
        const Counts second = perPage.front();
        EXPECT_GT(second.measured, 0);
        EXPECT_EQ(second.listed, 1);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.notices, 1);
        for (std::size_t i = 0; i < perPage.size(); ++i)
            EXPECT_EQ(perPage[i], second) << "page " << i + 3;

        // The rows and the status line are all there once the loop turns.
        const int writesBefore = ui.writes;
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.grid().rowCount(), kPages);
        EXPECT_LE(ui.writes - writesBefore, 2);
        EXPECT_EQ(ui.status[1], "Page 1 of " + std::to_string(kPages) + " pages");

        doc.observers.remove(&counter);
        doc.observers.remove(&pane);
        doc.contentsView = nullptr;
    }
    platform::setTextMeasurer(nullptr);
    platform::setProfile(nullptr);
    setMainFrameUi(nullptr);
    setPrompter(nullptr);
}
