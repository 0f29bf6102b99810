// The HTML and reporting-tool exports of a TAB file loaded and laid out by
// the engine: the files a user gets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "HtmlPageFixture.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsLine.h"
#include "engine/LoaderWorkers.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaPage.h"
#include "export/ExportPageList.h"
#include "export/HtmlExport.h"
#include "export/HtmlPageFilesStream.h"
#include "export/TableDocumentExport.h"
#include "export/VantelExport.h"
#include "platform/Host.h"
#include "platform/TempFolder.h"
#include "platform/TextMeasure.h"

using namespace htmltest;

namespace {

// Keeps the texts of the messages a run shows, answering each with OK.
struct MessageRecorder : platform::BatchHost {
    int messageBox(const platform::UserText& text, unsigned) override {
        texts.push_back(text.utf8());
        return platform::IDOK;
    }
    std::vector<std::string> texts;
};

struct HtmlTabExportTest : ::testing::Test {
    HtmlTabExportTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        excelExportOptions = ExcelExportOptions{};
        char pattern[] = "/tmp/tabvane-html-tab-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::copy_file(fs::path(TABVANE_TEST_DATA) / "export/data/html/survey.tab",
                      dir / "survey.tab");
        status = loadTabFile(doc, (dir / "survey.tab").string(), false, 0);
        doc.SetPathName((dir / "survey.tab").string());
    }
    ~HtmlTabExportTest() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        fs::remove_all(dir);
    }

    platform::FixedWidthTextMeasurer measurer;
    SettingsScope settings;
    CTabvane32Doc doc{"*"};
    TabLoadStatus status;
    fs::path dir;
};

TEST_F(HtmlTabExportTest, ThreeModesAndTheReportingToolFileMatchTheirGoldenFiles) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    ASSERT_EQ(doc.pageListSize(), 2);
    TableDocumentExport target(doc);
    ExportPageList one, both;
    one.addPage(1);
    both.addPage(1);
    both.addPage(2);
    const std::string out = (dir / "survey.htm").string();

    ExportResult single = exportHtml(target, one, out.c_str(), 0);
    ASSERT_TRUE(single.ok);
    expectGolden(single.path, "html/survey-single.htm");
    ExportResult perPage = exportHtml(target, both, out.c_str(), 1);
    ASSERT_TRUE(perPage.ok);
    EXPECT_EQ(perPage.path, (dir / "survey-Index.htm").string());
    expectGolden(perPage.path, "html/survey-index.htm");
    expectGolden(dir / "survey-Page 1.htm", "html/survey-page-1.htm");
    expectGolden(dir / "survey-Page 2.htm", "html/survey-page-2.htm");
    ExportResult anchors = exportHtml(target, both, out.c_str(), 0);
    ASSERT_TRUE(anchors.ok);
    expectGolden(anchors.path, "html/survey-anchors.htm");
    EXPECT_NE(readFile(anchors.path).find("&lt;Under 18&gt;"), std::string::npos);

    SeparatorScope semicolon(";");
    ExportResult vantel = exportVantel(target, both, (dir / "survey.csv").string().c_str(), 0);
    ASSERT_TRUE(vantel.ok);
    expectGolden(vantel.path, "vantel/survey-semicolon.csv");
}

// Pages are made into HTML on the loading thread when it works alone, and
// on the workers otherwise: the files are the same either way.
struct HtmlStreamWorkers : HtmlTabExportTest, ::testing::WithParamInterface<int> {
    HtmlStreamWorkers() { setLoaderWorkerCountForTesting(GetParam()); }
    ~HtmlStreamWorkers() override { setLoaderWorkerCountForTesting(0); }
};
INSTANTIATE_TEST_SUITE_P(OneAndFour, HtmlStreamWorkers, ::testing::Values(1, 4));

TEST_P(HtmlStreamWorkers, PageFilesWrittenWhileLoadingMatchTheWholeDocumentsExport) {
    // Named by their titles as well as by number: names that need the page
    // itself, and the duplicate suffixes that depend on the pages before.
    for (const char* useStyles : {"0", "1"}) {
        SCOPED_TRACE(useStyles);
        platform::profile().writeString("Options", "ExportUseStyles", useStyles);
        const fs::path whole = dir / (std::string("whole") + useStyles);
        const fs::path streamed = dir / (std::string("streamed") + useStyles);
        fs::create_directories(whole);
        TableDocumentExport target(doc);
        ExportPageList both;
        both.addPage(1);
        both.addPage(2);
        ASSERT_TRUE(exportHtml(target, both, (whole / "survey.htm").string().c_str(), 1).ok);

        CTabvane32Doc loading{"*"};
        int folders = 0;
        HtmlPageFilesStream stream(loading, (streamed / "survey.htm").string(), [&] {
            ++folders;
            fs::create_directories(streamed);
        });
        const TabLoadStatus loaded =
            loadTabFile(loading, (dir / "survey.tab").string(), false, 0, &stream);
        ASSERT_EQ(loaded.pages, 2);
        EXPECT_EQ(loading.pageList, nullptr);
        const ExportResult result = stream.finish();
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.path, (streamed / "survey-Index.htm").string());
        EXPECT_EQ(folders, 1);

        std::vector<std::string> names;
        for (const auto& f : fs::directory_iterator(whole)) names.push_back(f.path().filename());
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 3u);
        for (const std::string& name : names)
            EXPECT_EQ(readFile(streamed / name), readFile(whole / name)) << name;
    }
}

TEST_P(HtmlStreamWorkers, OneFileWrittenWhileLoadingMatchesTheWholeDocumentsExport) {
    TableDocumentExport target(doc);
    ExportPageList both;
    both.addPage(1);
    both.addPage(2);
    const fs::path whole = dir / "whole.htm";
    ASSERT_TRUE(exportHtml(target, both, whole.string().c_str(), 0).ok);

    const fs::path streamed = dir / "later" / "streamed.htm";
    CTabvane32Doc loading{"*"};
    {
        HtmlOneFileStream stream(loading, streamed.string(),
                                 [&] { fs::create_directories(streamed.parent_path()); });
        ASSERT_EQ(loadTabFile(loading, (dir / "survey.tab").string(), false, 0, &stream).pages, 2);
        // Nothing is under the name until the contents are written.
        EXPECT_FALSE(fs::exists(streamed));
        const ExportResult result = stream.finish();
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.path, streamed.string());
    }
    EXPECT_EQ(readFile(streamed), readFile(whole));
    // The spill file went with the stream.
    for (const auto& f : fs::directory_iterator(platform::makeTempFolder()))
        EXPECT_EQ(f.path().filename().string().find("spill"), std::string::npos) << f.path();

    // A stream dropped without finish() (a load that failed) writes nothing.
    const fs::path dropped = dir / "dropped.htm";
    {
        CTabvane32Doc again{"*"};
        HtmlOneFileStream stream(again, dropped.string());
        loadTabFile(again, (dir / "survey.tab").string(), false, 0, &stream);
    }
    EXPECT_FALSE(fs::exists(dropped));
}

// The index reads back the contents rows the converter put aside: when they
// cannot be read, the run fails rather than write an index that misses
// pages, and the old files stay.
TEST_F(HtmlTabExportTest, AnIndexWhoseRowsCannotBeReadBackIsNotWritten) {
    MessageRecorder host;
    // Rows past the pages loaded are ones no index shows; they only make the
    // rows overflow into their file.
    auto putAsideRows = [](CTabvane32Doc& loading) {
        for (int i = 0; i < 20000; ++i) {
            ContentsLine line;
            line.page = 100 + i;
            line.pageIndex = 100 + i;
            line.table = "Table " + std::to_string(i);
            loading.contentsLines.push_back(line);
        }
        bool cut = false;
        const std::string folder = platform::makeTempFolder();
        for (const auto& f : fs::directory_iterator(folder))
            if (f.path().filename().string().rfind("contents-rows-", 0) == 0)
                cut = ::truncate(f.path().c_str(), 0) == 0 || cut;
        return cut;
    };
    const fs::path pages = dir / "pages";
    fs::create_directories(pages);
    const fs::path oldIndex = pages / "survey-Index.htm";
    const fs::path oldOne = dir / "one.htm";
    for (const fs::path& old : {oldIndex, oldOne}) std::ofstream(old) << "old";

    platform::setHost(&host);
    for (bool oneFile : {false, true}) {
        SCOPED_TRACE(oneFile ? "-h1" : "-h");
        CTabvane32Doc loading{"*"};
        loading.compactContents = true;
        std::unique_ptr<PageSink> stream;
        if (oneFile)
            stream = std::make_unique<HtmlOneFileStream>(loading, oldOne.string());
        else
            stream =
                std::make_unique<HtmlPageFilesStream>(loading, (pages / "survey.htm").string());
        ASSERT_EQ(loadTabFile(loading, (dir / "survey.tab").string(), false, 0, stream.get()).pages,
                  2);
        ASSERT_TRUE(putAsideRows(loading));
        const ExportResult result = oneFile ? static_cast<HtmlOneFileStream&>(*stream).finish()
                                            : static_cast<HtmlPageFilesStream&>(*stream).finish();
        EXPECT_FALSE(result.ok);
    }
    platform::setHost(nullptr);
    EXPECT_EQ(host.texts.size(), 2u);
    EXPECT_EQ(readFile(oldIndex), "old");
    EXPECT_EQ(readFile(oldOne), "old");
    EXPECT_FALSE(fs::exists(pages / "survey-Page 1.htm"));
}

// The one-file form puts its pages aside in the private temporary folder:
// without one, the run fails with a reason and the old file stays, and no
// spill is made anywhere else (a path made from the missing folder's empty
// name once put it at the root).
TEST_F(HtmlTabExportTest, WithoutATemporaryFolderTheOneFileFormFailsAndKeepsTheOldFile) {
    const fs::path old = dir / "one.htm";
    std::ofstream(old) << "old";
    platform::removeTempFolder();
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string saved = tmpdir ? tmpdir : "";
    ::setenv("TMPDIR", "/nonexistent-tabvane-folder/below", 1);
    MessageRecorder host;
    platform::setHost(&host);
    {
        CTabvane32Doc loading{"*"};
        HtmlOneFileStream stream(loading, old.string());
        ASSERT_EQ(loadTabFile(loading, (dir / "survey.tab").string(), false, 0, &stream).pages, 2);
        EXPECT_FALSE(stream.finish().ok);
    }
    platform::setHost(nullptr);
    if (tmpdir)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(readFile(old), "old");
    EXPECT_FALSE(fs::exists("/html-pages.spill"));
}

// The page files are written on a thread of their own while later pages
// load: a file that cannot be written is still the one reported, once, and
// no file of the set is put in place.
TEST_F(HtmlTabExportTest, PageFilesThatCannotBeWrittenReportTheFirstAndPlaceNone) {
    MessageRecorder host;
    platform::setHost(&host);
    const fs::path missing = dir / "missing";  // makeFolder never makes it
    CTabvane32Doc loading{"*"};
    HtmlPageFilesStream stream(loading, (missing / "survey.htm").string());
    ASSERT_EQ(loadTabFile(loading, (dir / "survey.tab").string(), false, 0, &stream).pages, 2);
    EXPECT_FALSE(stream.finish().ok);
    platform::setHost(nullptr);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].rfind(
                  "Cannot write the file " + (missing / "survey-Page 1.htm").string() + ".\n", 0),
              0u)
        << host.texts[0];
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
