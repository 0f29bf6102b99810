/*
 * Runs loadTabFile on table files and checks the document and what the user was told.
 * RecordingHost stands in for the platform host: it keeps progress texts and messages, counts
 * message pumps and first-page calls, and can cancel at a chosen page of a chosen pass. A
 * fixed-width text measurer sets how wide text is, and so which scale ratio and orientation the
 * loader picks. Loads show a "Pass 1" text for each page before any "Pass 2" text, unless a fixed
 * scale leaves pass 1 out. The document is compared with golden dumps. Further tests cover
 * refused, empty and unreadable files, the character map, substitutions and TRN tables, and format
 * sharing between loaded cells.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/PageLimits.h"
#include "engine/tabread/TabPageParser.h"
#include "platform/Host.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"
#include "tests/engine/KeptCharTables.h"

namespace {

// Fixtures live under the TABVANE_TEST_DATA folder in engine/data/loader.
std::string fixture(const char* name) {
    return std::string(TABVANE_TEST_DATA) + "/engine/data/loader/" + name;
}

using testsupport::readFile;

// A host that records what the loader tells the user and cancels before the
// page `cancelAt` of the pass whose texts begin with `cancelPass`.
struct RecordingHost : platform::Host {
    void progress(const platform::UserText& text) override { texts.push_back(text.utf8()); }
    // Counts the progress texts already shown for the chosen pass and asks to cancel only when the
    // next page would be number cancelAt. With cancelAt 3, two texts have been shown when it first
    // returns true.
    bool cancelRequested() override {
        if (cancelPass.empty()) return false;
        int shown = 0;
        for (const std::string& t : texts)
            if (t.rfind(cancelPass, 0) == 0) ++shown;
        return shown + 1 == cancelAt;
    }
    void pumpMessages() override { ++pumps; }
    int messageBox(const platform::UserText& text, unsigned) override {
        messages.push_back(text.utf8());
        // Every message is kept and answered with OK.
        return platform::IDOK;
    }
    // Yes/no questions take the answer the loader passes in, so no test blocks on a dialog.
    int askYesNo(const platform::UserText&, int answer) override { return answer; }
    int askYesNoCancel(const platform::UserText&, int answer) override { return answer; }
    // Every save dialog is refused.
    bool chooseSaveFile(const platform::SaveFileRequest&, std::string&) override { return false; }
    void firstPageReady() override { ++firstPages; }

    int count(const char* prefix) const {
        int n = 0;
        for (const std::string& t : texts)
            if (t.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    std::vector<std::string> texts, messages;
    std::string cancelPass;
    int cancelAt = 0;
    int pumps = 0;
    int firstPages = 0;
};

struct LoaderTest : ::testing::Test {
    LoaderTest() {
        // Wide enough characters that the survey's tables must shrink, the
        // wide one less in landscape than in portrait.
        measurer.setAllWidths(1200);
        // Host and measurer are process-wide; the destructor resets them to null so no later test
        // reaches these freed members.
        platform::setHost(&host);
        platform::setTextMeasurer(&measurer);
    }
    ~LoaderTest() override {
        platform::setHost(nullptr);
        platform::setTextMeasurer(nullptr);
    }

    const KeptCharTables keptTables;

    TabLoadStatus load(const std::string& path, int flags = 0, bool withWindow = false) {
        return loadTabFile(doc, path, withWindow, flags);
    }

    // The loaded document as text: one line for the document, one per
    // contents entry.
    std::string dump(const TabLoadStatus& s) const {
        std::ostringstream out;
        char zoom[32];
        // The zoom is printed to four decimals so the golden dump does not change with tiny float
        // differences.
        std::snprintf(zoom, sizeof zoom, "%.4f", doc.zoom);
        out << "pages " << doc.pageCount << " listed " << doc.pageListSize() << " orientation "
            << s.orientation << " zoom " << zoom << "\n";
        for (int i = 0; i < doc.contents.argc(); ++i) {
            const ContentsObject* e = doc.contents.object(i);
            std::string title = e->Title;
            // Newlines in a title are written as \n so each entry stays on one dump line.
            for (std::size_t p; (p = title.find('\n')) != std::string::npos;)
                title.replace(p, 1, "\\n");
            out << "entry " << e->pageIndex << " page=" << e->Page << " table=\"" << e->Table
                << "\" title=\"" << title << "\" baseDescription=\"" << e->BaseDescription
                << "\" base=\"" << e->Base << "\" annotated=" << e->annotated
                << " significant=" << e->significant << "\n";
        }
        return out.str();
    }

    // Compares with a golden file; TABVANE_UPDATE_GOLDEN=1 rewrites it.
    void expectGolden(const std::string& text, const char* name) {
        testsupport::expectGoldenFile(fixture(name), text);
    }

    RecordingHost host;
    platform::FixedWidthTextMeasurer measurer;
    CTabvane32Doc doc{"*"};
};

TEST_F(LoaderTest, SeveralPagesBecomeADocument) {
    // Loads with a window, flags 0.
    const TabLoadStatus s = load(fixture("survey.tab"), 0, true);
    EXPECT_EQ(s.result, TabLoadResult::Loaded);
    EXPECT_EQ(s.pages, 4);
    EXPECT_EQ(doc.zoomFactor, doc.zoom);
    EXPECT_EQ(s.zoom, doc.zoom);
    EXPECT_GT(doc.pageWidth, 0);
    EXPECT_GT(doc.printArea.right, doc.printArea.left);
    expectGolden(dump(s), "survey.dump");

    // Four pages, each reported once in each pass.
    EXPECT_EQ(host.count("Pass 1: "), 4);
    EXPECT_EQ(host.count("Pass 2: "), 4);
    ASSERT_FALSE(host.texts.empty());
    EXPECT_EQ(host.texts.front(), "Pass 1: Page 1, ratio = 100.00%, Landscape");
    // Pass 1 gave four texts, so texts[4] is the first of pass 2.
    EXPECT_EQ(host.texts[4].substr(0, 20), "Pass 2: Page 1 of 4,");
    // firstPageReady is called once per load.
    EXPECT_EQ(host.firstPages, 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoaderTest, HiddenDuplicatesMergeIntoTheFirstPageOfTheirTable) {
    doc.noDuplicates = 1;
    const TabLoadStatus s = load(fixture("survey.tab"));
    EXPECT_EQ(s.result, TabLoadResult::Loaded);
    EXPECT_EQ(doc.pageCount, 4);
    EXPECT_EQ(doc.pageListSize(), 4);
    expectGolden(dump(s), "survey_no_duplicates.dump");
}

TEST_F(LoaderTest, CancelInPassOneRemovesEverything) {
    host.cancelPass = "Pass 1";
    // Cancels just before the third page of pass 1: no page, entry or style metrics may remain.
    host.cancelAt = 3;
    const TabLoadStatus s = load(fixture("survey.tab"));
    EXPECT_EQ(s.result, TabLoadResult::CancelledPass1);
    EXPECT_EQ(s.pages, 0);
    EXPECT_EQ(doc.pageList, nullptr);
    EXPECT_EQ(doc.pageCount, 0);
    EXPECT_EQ(doc.contents.argc(), 0);
    EXPECT_EQ(host.count("Pass 1: "), 2);
    EXPECT_EQ(host.count("Pass 2: "), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(styleMetrics(), nullptr);
}

TEST_F(LoaderTest, CancelInPassTwoKeepsThePagesAndScalesTheStyles) {
    // A fixed scale: no pass 1, and the styles are scaled by it.
    doc.fixedScale = 1;
    doc.zoomFactor = 0.5;
    host.cancelPass = "Pass 2";
    host.cancelAt = 3;
    // Flags 2 asks for portrait, which the progress text and the other orientation tests show.
    const TabLoadStatus s = load(fixture("survey.tab"), 2, true);
    EXPECT_EQ(s.result, TabLoadResult::CancelledPass2);
    // Cancelling before page 3 of pass 2 keeps the two pages already laid out and their two
    // entries.
    EXPECT_EQ(s.pages, 2);
    EXPECT_EQ(doc.pageCount, 2);
    EXPECT_EQ(doc.pageListSize(), 2);
    EXPECT_EQ(doc.contents.argc(), 2);
    EXPECT_EQ(host.count("Pass 1: "), 0);
    ASSERT_FALSE(host.texts.empty());
    EXPECT_EQ(host.texts.front().substr(0, 14), "Pass 2: Page 1");
    EXPECT_NE(host.texts.front().find("ratio = 50.00%, Portrait"), std::string::npos);
    EXPECT_TRUE(host.messages.empty());  // no advice with a fixed scale
    EXPECT_EQ(doc.zoom, 0.5);
    const ZunaSymbol* normal = doc.symbolTable->findStyle("Normal");
    ASSERT_NE(normal, nullptr);
    // A zoom of 0.5 halves each style's font size from its unscaled size.
    EXPECT_EQ(normal->format->font.size, normal->format->font.unscaledSize / 2);
    EXPECT_EQ(styleMetrics(), nullptr);
}

TEST_F(LoaderTest, APageTheParserRefusesEndsTheFileAndKeepsThePagesBefore) {
    const TabLoadStatus s = load(fixture("stops.tab"));
    EXPECT_EQ(s.result, TabLoadResult::StoppedEarly);
    EXPECT_EQ(s.pages, 2);
    // The refused page is number 3; its reason is the parser's NoHeadingBlock text.
    EXPECT_EQ(s.stoppedAtPage, 3);
    EXPECT_EQ(s.reason, parseStopText(ParseStop::NoHeadingBlock));
    EXPECT_EQ(doc.pageListSize(), 2);
    EXPECT_EQ(doc.contents.argc(), 2);
    // The progress total is the two pages kept, not the pages in the file.
    EXPECT_EQ(host.count("Pass 2: Page 2 of 2"), 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoaderTest, FilesWithoutPagesSayWhy) {
    TestFolder tmp;
    // A banner that runs on for more lines than a page may have, then ends.
    std::string longBanner = "Quantum\n";
    // kMaxPageReads + 1 banner lines: one more than a page may hold.
    for (int i = 0; i <= kMaxPageReads; ++i) longBanner += "banner line\n";
    longBanner += "^L\n" + readFile(fixture("survey.tab"));
    struct Case {
        std::string path;
        TabLoadResult result;
        const char* message;
    };
    const Case cases[] = {
        {fixture("banner_only.tab"), TabLoadResult::NotATableFile,
         "The table file %s has no page: its first line starts a banner block that no form "
         "feed ends."},
        {fixture("empty.tab"), TabLoadResult::NotATableFile,
         "The table file %s is not in a format Tabvane can read."},
        {tmp.write("long_banner.tab", longBanner), TabLoadResult::NotATableFile,
         "The table file %s has no page: its first line starts a banner block longer than a "
         "page."},
        {tmp.file("missing.tab"), TabLoadResult::CannotOpen,
         "Can't open the table file %s: there is no such file."},
        {tmp.path(), TabLoadResult::CannotOpen,
         "Can't open the table file %s: it is a folder, not a file."},
        {"/dev/zero", TabLoadResult::CannotOpen,
         "Can't open the table file %s: it is a device, not a file."},
    };
    // A fresh document and host for each case, so each file gives exactly one message of its own.
    for (const Case& c : cases) {
        RecordingHost quiet;
        platform::setHost(&quiet);
        CTabvane32Doc fresh("*");
        const TabLoadStatus s = loadTabFile(fresh, c.path, false, 0);
        EXPECT_EQ(s.result, c.result) << c.path;
        EXPECT_EQ(fresh.pageList, nullptr);
        EXPECT_EQ(fresh.pageCount, 0);
        EXPECT_EQ(fresh.contents.argc(), 0);
        char expected[512];
        // Each expected message has a %s where the path goes.
        std::snprintf(expected, sizeof expected, c.message, c.path.c_str());
        EXPECT_EQ(quiet.messages, std::vector<std::string>{expected}) << c.path;
        EXPECT_EQ(quiet.count("Pass 2: "), 0);
    }
    // Puts the fixture's host back for its destructor.
    platform::setHost(&host);
}

// The marker lines the parser drops count towards a page's limit: a page of
// nothing else ends the pages as any page past the limit does.
TEST_F(LoaderTest, APageOfDroppedMarkerLinesEndsAtThePageLimit) {
    const std::string survey = readFile(fixture("survey.tab"));
    const std::size_t start = survey.find("TABLE 1");
    // The survey's first page, from "TABLE 1" up to the next form feed, then a page of
    // kMaxPageReads + 1 marker lines, then the survey again from TABLE 1.
    std::string bytes = survey.substr(start, survey.find('\f', start) - start) + "\f\n";
    for (int i = 0; i <= kMaxPageReads; ++i) bytes += "TITLERIGHT\n";
    bytes += "\f" + survey.substr(start);
    TestFolder tmp;
    const TabLoadStatus s = load(tmp.write("markers.tab", bytes));
    EXPECT_EQ(s.result, TabLoadResult::StoppedEarly);
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.stoppedAtPage, 2);
    // Only the first page is kept; the marker page is page 2 and is refused for too many lines.
    EXPECT_EQ(s.reason, parseStopText(ParseStop::TooManyLines));
}

TEST_F(LoaderTest, RequestedOrientationAndItsAdvice) {
    // The survey's wide table fits landscape better.
    const TabLoadStatus automatic = load(fixture("survey.tab"));
    // Orientation 1 is landscape, chosen here without any advice.
    ASSERT_EQ(automatic.orientation, 1);
    EXPECT_TRUE(host.messages.empty());

    struct Case {
        int flags;
        int orientation;
        bool advised;
    };
    // Flags 1 asks for landscape and 2 for portrait. Only portrait, worse here, gives advice, and
    // kNoOrientationAdvice silences that advice.
    const Case cases[] = {{1, 1, false}, {2, 2, true}, {2 | kNoOrientationAdvice, 2, false}};
    for (const Case& c : cases) {
        RecordingHost quiet;
        platform::setHost(&quiet);
        CTabvane32Doc fresh("*");
        const TabLoadStatus s = loadTabFile(fresh, fixture("survey.tab"), false, c.flags);
        EXPECT_EQ(s.orientation, c.orientation) << c.flags;
        EXPECT_EQ(quiet.messages.size(), c.advised ? 1u : 0u) << c.flags;
        if (c.advised && !quiet.messages.empty()) {
            EXPECT_EQ(quiet.messages[0], "Portrait requested, but landscape would look better.");
        }
        EXPECT_EQ(s.pages, 4);
    }
    platform::setHost(&host);
}

TEST_F(LoaderTest, EqualRatiosChooseLandscapeAndGiveNoAdvice) {
    // Narrow enough characters that the survey's first table fits the page
    // either way: both ratios stay 1.
    measurer.setAllWidths(300);
    const std::string survey = readFile(fixture("survey.tab"));
    const std::size_t start = survey.find("TABLE 1");
    TestFolder tmp;
    const std::string path =
        tmp.write("small.tab", survey.substr(start, survey.find('\f', start) - start));
    for (int flags : {0, 2}) {
        RecordingHost quiet;
        platform::setHost(&quiet);
        CTabvane32Doc fresh("*");
        const TabLoadStatus s = loadTabFile(fresh, path, false, flags);
        EXPECT_EQ(s.pages, 1) << flags;
        // With equal ratios, flags 0 takes landscape and flags 2 keeps portrait.
        EXPECT_EQ(s.orientation, flags == 2 ? 2 : 1) << flags;
        EXPECT_EQ(s.zoom, 1.0) << flags;
        EXPECT_TRUE(quiet.messages.empty()) << flags;  // neither is better
        ASSERT_EQ(quiet.count("Pass 2: "), 1) << flags;
        EXPECT_EQ(quiet.texts.back(), std::string("Pass 2: Page 1 of 1, ratio = 100.00%, ") +
                                          (flags == 2 ? "Portrait" : "Landscape"));
    }
    platform::setHost(&host);
}

TEST_F(LoaderTest, LongFilesPumpEveryEighthPage) {
    // Seventeen copies of the survey's first page.
    const std::string survey = readFile(fixture("survey.tab"));
    const std::size_t start = survey.find("TABLE 1");
    const std::string first = survey.substr(start, survey.find('\f', start) - start);
    std::string text;
    // Pages are separated by "\f\n".
    for (int i = 0; i < 17; ++i) text += (i ? "\f\n" : "") + first;
    TestFolder tmp;
    const TabLoadStatus s = load(tmp.write("long.tab", text));
    EXPECT_EQ(s.pages, 17);
    // Once when loading starts, after pages 8 and 16 of each pass.
    EXPECT_EQ(host.pumps, 5);
    EXPECT_EQ(host.firstPages, 1);  // announced without a window too
}

TEST_F(LoaderTest, EveryLineReadsThroughTheDocumentsCharacterMap) {
    std::string text = readFile(fixture("survey.tab"));
    // Replaces the 14 characters "Q1. Brand seen" with a broken bar, byte 0xA6, between the words
    // and a "~" after them. The expected title shows 0xA6 read as '|' and the substitution "~!"
    // turning '~' into '!'.
    text.replace(text.find("Q1. Brand seen"), 14, "Q1. Brand\xA6seen ~");
    TestFolder tmp;
    doc.substitutions = {"~!"};
    load(tmp.write("mapped.tab", text));
    ASSERT_GT(doc.contents.argc(), 0);
    EXPECT_STREQ(doc.contents.object(0)->Title, "Q1. Brand|seen !");
}

TEST(LoaderCharacterTables, SubstitutionsAndTheBrokenBar) {
    const KeptCharTables kept;
    DocumentProperties doc;
    // Each two-byte entry maps its first byte to its second; a one-byte entry maps nothing.
    doc.substitutions = {"ab", "\xA6-", "x", ""};
    platform::Profile profile;
    // A folder that does not exist, so no TRN file can replace the table.
    buildCharacterTables(doc, profile, "/nonexistent");
    const TabCharTables& t = tabCharTables();
    EXPECT_EQ(t.characterMap['a'], 'b');
    EXPECT_EQ(t.characterMap['x'], 'x');   // an entry of one byte maps nothing
    EXPECT_EQ(t.characterMap[0xA6], '|');  // wins over the substitution
    EXPECT_FALSE(t.mappingChosen);

    // With oemToAnsi set, the "\xA6-" substitution applies to the broken bar; 'b' only ever
    // appears as a target, so it maps to itself.
    doc.oemToAnsi = 1;
    buildCharacterTables(doc, profile, "/nonexistent");
    EXPECT_EQ(t.characterMap[0xA6], '-');
    EXPECT_EQ(t.characterMap['b'], 'b');
}

TEST(LoaderCharacterTables, TrnFileOfExactly256BytesReplacesTheTable) {
    const KeptCharTables kept;
    TestFolder tmp;
    std::string reversed(256, '\0');
    // A reversed table maps byte i to 255 - i, so 1 gives 254 and 200 gives 55.
    for (int i = 0; i < 256; ++i) reversed[i] = static_cast<char>(255 - i);
    tmp.write("GREEK.TRN", reversed);
    tmp.write("short.trn", reversed.substr(1));
    tmp.write("long.trn", reversed + "x");

    struct Case {
        const char* mapping;
        bool chosen;
        bool replaced;
    };
    // "<DEFAULT>" chooses no mapping. "greek" and "GREEK.TRN" both find GREEK.TRN, with or without
    // the extension and in either case. Files of 255 or 257 bytes, or no file, count as chosen but
    // leave the identity table.
    const Case cases[] = {
        {"<DEFAULT>", false, false}, {"greek", true, true}, {"GREEK.TRN", true, true},
        {"short", true, false},      {"long", true, false}, {"absent", true, false},
    };
    DocumentProperties doc;
    for (const Case& c : cases) {
        platform::Profile profile;
        profile.parse(std::string("[General]\r\nMapping=") + c.mapping + "\r\n");
        buildCharacterTables(doc, profile, tmp.path());
        const TabCharTables& t = tabCharTables();
        EXPECT_EQ(t.mappingChosen, c.chosen) << c.mapping;
        EXPECT_EQ(t.trnTable[1], c.replaced ? 254 : 1) << c.mapping;
        EXPECT_EQ(t.trnTable[200], c.replaced ? 55 : 200) << c.mapping;
    }
}

}  // namespace

// After a load no page item or grid cell owns its format, and cells with equal formats share one
// record. Changing one cell gives only that cell its own copy.
TEST_F(LoaderTest, LoadedPagesShareTheirFormatsAndAnEditCopiesOnlyItsCell) {
    ASSERT_EQ(load(fixture("survey.tab")).result, TabLoadResult::Loaded);
    ZunaCellArray* grid = nullptr;
    int owning = 0;
    for (ZunaList* p = doc.pageList; p; p = p->next())
        for (ZunaList* e = static_cast<ZunaPage*>(p)->items(); e; e = e->next()) {
            // Counts owners among the page items and among every cell of every grid.
            owning += e->ownsFormat() ? 1 : 0;
            if (e->type != ZI_CELL_ARRAY) continue;
            grid = static_cast<ZunaCellArray*>(e);
            for (int r = 0; r < grid->rows(); ++r)
                for (int c = 0; c < grid->columns(); ++c)
                    owning += grid->cell(r, c)->ownsFormat() ? 1 : 0;
        }
    EXPECT_EQ(owning, 0);
    ASSERT_NE(grid, nullptr);

    // Two cells whose formats are alike share one record; making one bold
    // gives it a copy and leaves the other as it was.
    std::vector<ZunaCell*> cells;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->columns(); ++c) cells.push_back(grid->cell(r, c));
    ZunaCell* a = nullptr;
    ZunaCell* b = nullptr;
    // Takes the first pair of cells whose formats compare equal; with shared formats they are the
    // same record.
    for (std::size_t i = 0; i < cells.size() && !a; ++i)
        for (std::size_t k = i + 1; k < cells.size() && !a; ++k)
            if (cells[i]->format() == cells[k]->format()) {
                a = cells[i];
                b = cells[k];
            }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(&a->format(), &b->format());
    const CellFormat before = b->format();
    // Flipping bold must copy a's format, so that b keeps the shared record unchanged.
    a->setBold(nullptr, !a->isBold(nullptr));
    EXPECT_TRUE(a->ownsFormat());
    EXPECT_NE(a->isBold(nullptr), b->isBold(nullptr));
    EXPECT_TRUE(b->format() == before);
    EXPECT_FALSE(b->ownsFormat());
}
