// A load on several workers is the load on one: the same host calls in the
// same order, the same pages and the same document file; a cancel in pass 2
// keeps the pages handed over before it in both.

#include <gtest/gtest.h>
#include <sched.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentFileStream.h"
#include "engine/LoaderWorkers.h"
#include "engine/PageSink.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaPage.h"
#include "platform/Host.h"
#include "platform/TextMeasure.h"
#include "tests/common/TestFolder.h"

namespace {

// Every host call, in order, with its text.
struct CallRecorder : platform::Host {
    void progress(const platform::UserText& text) override {
        calls.push_back("progress " + text.utf8());
        if (text.utf8().rfind(cancelBefore, 0) == 0 && !cancelBefore.empty()) cancelNow = true;
    }
    bool cancelRequested() override {
        calls.push_back("cancel?");
        if (!cancelNow) return false;
        calls.push_back("cancelled");
        return true;
    }
    void pumpMessages() override { calls.push_back("pump"); }
    int messageBox(const platform::UserText& text, unsigned) override {
        calls.push_back("message " + text.utf8());
        return platform::IDOK;
    }
    int askYesNo(const platform::UserText& text, int answer) override {
        calls.push_back("ask " + text.utf8());
        return answer;
    }
    int askYesNoCancel(const platform::UserText& text, int answer) override {
        calls.push_back("ask " + text.utf8());
        return answer;
    }
    bool chooseSaveFile(const platform::SaveFileRequest&, std::string&) override { return false; }
    void firstPageReady() override { calls.push_back("first page"); }

    std::vector<std::string> calls;
    // The next cancel question after a progress line starting so says yes.
    std::string cancelBefore;
    bool cancelNow = false;
};

// A table of `columns` figure columns under one heading level.
std::string table(int number, int columns, int rows) {
    std::ostringstream out;
    out << "TABLE " << number << "\n";
    out << "Q" << number << ". Question " << number << "\n\n";
    std::string head(25, ' '), rule(25, ' ');
    for (int c = 0; c < columns; ++c) {
        std::string label = c == 0 ? "TOTAL" : "COL" + std::to_string(c);
        head += std::string(8 - label.size(), ' ') + label;
        rule += "   -----";
    }
    out << head << "\n" << rule << "\n\n";
    std::string base = "BASE" + std::string(21, ' ');
    for (int c = 0; c < columns; ++c) base += "     " + std::to_string(100 + c);
    out << base << "\n\n";
    for (int r = 0; r < rows; ++r) {
        std::string label = "Answer " + std::to_string(r + 1);
        std::string line = label + std::string(25 - label.size(), ' ');
        std::string pct(25, ' ');
        for (int c = 0; c < columns; ++c) {
            const int n = (number * 7 + r * 13 + c * 5) % 90 + 10;
            line += "      " + std::to_string(n);
            pct += "     " + std::to_string(n / 2) + "%";
        }
        out << line << "\n" << pct << "\n";
    }
    out << "\nFootnote to table " << number << "\n";
    return out.str();
}

// Pages whose tables widen twice along the file, so that pass 1's ratio
// changes while pages are fitted ahead of it.
std::string generatedFile(int pages) {
    std::string text = "Quantum generated\n\f\n";
    for (int p = 1; p <= pages; ++p) {
        const int columns = p < pages / 3 ? 3 : p < 2 * pages / 3 ? 8 : 14;
        text += table(p, columns, 3 + p % 9);
        if (p < pages) text += "\f\n";
    }
    return text;
}

struct Loaded {
    TabLoadStatus status;
    std::vector<std::string> calls;
    std::string document;  // the .ztv written from it
    int pageCount = 0;
    std::vector<std::string> contents;  // every field of every entry
};

struct LoaderWorkersTest : ::testing::Test {
    LoaderWorkersTest() {
        measurer.setAllWidths(1200);
        platform::setTextMeasurer(&measurer);
        path = folder.write("generated.tab", generatedFile(60));
    }
    ~LoaderWorkersTest() override {
        setLoaderWorkerCountForTesting(0);
        platform::setHost(nullptr);
        platform::setTextMeasurer(nullptr);
    }

    Loaded load(int workers, const std::string& cancelBefore = {}, PageSink* sink = nullptr) {
        setLoaderWorkerCountForTesting(workers);
        CallRecorder host;
        host.cancelBefore = cancelBefore;
        platform::setHost(&host);
        Loaded out;
        CTabvane32Doc doc{"*"};
        out.status = loadTabFile(doc, path, false, 0, sink);
        out.pageCount = doc.pageCount;
        for (int i = 0; i < doc.contents.argc(); ++i) {
            const ContentsObject& e = *doc.contents.object(i);
            std::ostringstream fields;
            fields << e.Page << '|' << e.Table << '|' << e.Title << '|' << e.BaseDescription << '|'
                   << e.Base << '|' << e.annotation << '|' << e.annotated << '|' << e.significant
                   << '|' << e.pageIndex;
            out.contents.push_back(fields.str());
        }
        platform::BatchHost quiet;
        platform::setHost(&quiet);
        const std::string ztv = folder.file("out" + std::to_string(workers) + ".ztv");
        EXPECT_EQ(writeDocument(doc, ztv, 1), DocumentWritten);
        std::ifstream in(ztv, std::ios::binary);
        out.document.assign(std::istreambuf_iterator<char>(in), {});
        platform::setHost(nullptr);
        out.calls = std::move(host.calls);
        return out;
    }

    TestFolder folder;
    platform::FixedWidthTextMeasurer measurer;
    std::string path;
};

void expectSame(const Loaded& one, const Loaded& many) {
    EXPECT_EQ(one.status.result, many.status.result);
    EXPECT_EQ(one.status.pages, many.status.pages);
    EXPECT_EQ(one.status.zoom, many.status.zoom);
    EXPECT_EQ(one.status.orientation, many.status.orientation);
    EXPECT_EQ(one.status.pagesWithoutTable, many.status.pagesWithoutTable);
    EXPECT_EQ(one.pageCount, many.pageCount);
    EXPECT_EQ(one.contents, many.contents);
    EXPECT_EQ(one.calls, many.calls);
    EXPECT_FALSE(one.document.empty());
    EXPECT_TRUE(one.document == many.document) << "the documents written differ";
}

TEST_F(LoaderWorkersTest, FourWorkersLoadAsOne) {
    const Loaded one = load(1);
    ASSERT_EQ(one.status.result, TabLoadResult::Loaded);
    ASSERT_EQ(one.status.pages, 60);
    // The ratio changed along the file: the speculative fits were redone.
    EXPECT_LT(one.status.zoom, 1.0);
    expectSame(one, load(4));
}

TEST_F(LoaderWorkersTest, ACancelInPassTwoKeepsThePagesBeforeItWithAnyWorkers) {
    // The user stops while the page named is built: it is the last one kept.
    for (const char* at : {"Pass 2: Page 1 of", "Pass 2: Page 17 of", "Pass 2: Page 59 of"}) {
        SCOPED_TRACE(at);
        const Loaded one = load(1, at);
        ASSERT_EQ(one.status.result, TabLoadResult::CancelledPass2);
        const Loaded many = load(4, at);
        expectSame(one, many);
    }
    EXPECT_EQ(load(4, "Pass 2: Page 17 of").status.pages, 17);
}

TEST_F(LoaderWorkersTest, ACancelInPassOneGivesNoPagesWithAnyWorkers) {
    const Loaded one = load(1, "Pass 1: Page 30,");
    EXPECT_EQ(one.status.result, TabLoadResult::CancelledPass1);
    expectSame(one, load(4, "Pass 1: Page 30,"));
}

// Pages whose ends a cut at the form feeds does not find: the workers'
// parses of the spans cut ahead are checked against the parse in file order
// and parsed again from where the page before ended.
TEST_F(LoaderWorkersTest, FilesCutAtTheirFormFeedsLoadAsOnOneThread) {
    auto pages = [](int from, int to) {
        std::string text;
        for (int p = from; p <= to; ++p) text += table(p, 3 + p % 5, 3 + p % 4) + "\f\n";
        return text;
    };
    const std::string longLine(5000, 'x');
    std::string manyLines;
    for (int i = 0; i < 2100; ++i) manyLines += "line " + std::to_string(i) + "\n";
    struct Case {
        const char* name;
        std::string text;
        TabLoadResult result;
        int pages;
    };
    const Case cases[] = {
        {"form feeds inside lines", pages(1, 9) + table(10, 4, 3) + "end\fstart\n" + pages(11, 20),
         TabLoadResult::Loaded, 20},
        {"a form feed past the first piece of a long line",
         pages(1, 9) + table(10, 4, 3) + longLine + "\f" + longLine + "\n" + pages(11, 20),
         TabLoadResult::Loaded, 20},
        {"a form feed that CR underscore cuts off",
         pages(1, 9) + table(10, 4, 3) + "note\r_\f\n" + pages(11, 20), TabLoadResult::Loaded, 19},
        {"no form feed after the last page", pages(1, 19) + table(20, 4, 3), TabLoadResult::Loaded,
         20},
        {"a page of too many lines", pages(1, 9) + manyLines + "\f\n" + pages(11, 20),
         TabLoadResult::StoppedEarly, 9},
        {"no banner, a form feed first", "\f" + pages(1, 20), TabLoadResult::Loaded, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = folder.write("cut.tab", c.text);
        const Loaded one = load(1);
        EXPECT_EQ(one.status.result, c.result);
        EXPECT_EQ(one.status.pages, c.pages);
        expectSame(one, load(4));
    }
}

// A sink that prepares every page on the worker that built it: a line of
// the page's texts, checked on the calling thread against the page itself
// when the sink takes a page whole.
class PreparingSink : public PageSink {
public:
    struct Text : PreparedPage {
        std::string text;
    };
    static std::string textOf(ZunaPage& page) {
        std::string text;
        for (ZunaList* e = page.items(); e; e = e->next()) text += e->textOrEmpty();
        return text;
    }

    void takePage(ZunaPage* page, int index) override {
        taken.push_back(std::to_string(index) + " " + textOf(*page));
        destroyElement(page);
    }
    int pagesHeld() const override { return 0; }
    void beforePrepare() override { ++readied; }
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override {
        auto text = std::make_unique<Text>();
        text->text = textOf(page);
        return text;
    }
    void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) override {
        taken.push_back(std::to_string(index) + " " + static_cast<Text&>(*prepared).text);
    }

    std::vector<std::string> taken;
    int readied = 0;
};

TEST_F(LoaderWorkersTest, ASinkPreparingPagesOnTheWorkersTakesWhatTheSinkTakingPagesTakes) {
    for (const char* cancelAt : {"", "Pass 2: Page 17 of"}) {
        SCOPED_TRACE(cancelAt);
        PreparingSink whole, prepared;
        const Loaded one = load(1, cancelAt, &whole);
        const Loaded many = load(4, cancelAt, &prepared);
        EXPECT_EQ(one.calls, many.calls);
        EXPECT_EQ(one.status.pages, many.status.pages);
        // The entries of pages that went on their workers are made there.
        ASSERT_EQ(one.contents.size(), static_cast<std::size_t>(one.status.pages));
        EXPECT_EQ(one.contents, many.contents);
        EXPECT_EQ(whole.readied, 0);
        EXPECT_EQ(prepared.readied, 1);
        ASSERT_EQ(whole.taken.size(), static_cast<std::size_t>(one.status.pages));
        EXPECT_EQ(whole.taken, prepared.taken);
    }
}

// The document streamed as its pages come, their byte-code made on the
// workers, is the document a load on one thread streams.
TEST_F(LoaderWorkersTest, TheStreamedDocumentIsTheSameWithAnyWorkers) {
    std::string written[2];
    for (int i = 0; i < 2; ++i) {
        const int workers = i == 0 ? 1 : 4;
        setLoaderWorkerCountForTesting(workers);
        platform::BatchHost quiet;
        platform::setHost(&quiet);
        CTabvane32Doc doc{"*"};
        DocumentFileStream sink(doc);
        ASSERT_EQ(loadTabFile(doc, path, false, 0, &sink).pages, 60);
        const std::string ztv = folder.file("streamed" + std::to_string(workers) + ".ztv");
        ASSERT_EQ(sink.finish(ztv), DocumentWritten);
        platform::setHost(nullptr);
        std::ifstream in(ztv, std::ios::binary);
        written[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_FALSE(written[0].empty());
    EXPECT_TRUE(written[0] == written[1]) << "the documents written differ";
}

TEST(LoaderWorkerCount, FollowsTheAffinityMask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(affinityCpuCount(), CPU_COUNT(&set));
}

}  // namespace
