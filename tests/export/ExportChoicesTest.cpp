// The export dialog's choices: read when it opens, written to the profile
// and the settings on an accepted OK only (the Word 2000 box at once), and
// the chosen driver run for each format with the result opened, never run.

#include <filesystem>

#include "../engine/DocFileFixture.h"
#include "engine/DocumentOpenSave.h"
#include "engine/model/DocumentProperties.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportChoices.h"
#include "export/TableDocumentExport.h"
#include "platform/Folders.h"
#include "platform/Profile.h"

using namespace docfiles_test;

namespace {

struct ExportChoicesTest : ::testing::Test {
    // The profile is backed by a file in this test's own scratch folder, so writes can be checked
    // by reopening that file.
    ExportChoicesTest() : profile(dir.path("tabvane.ini")) {}
    ScratchFolder dir;
    platform::Profile profile;
    ExcelExportOptions settings;
};

TEST_F(ExportChoicesTest, OpensWithTheProfileTheSettingsAndTheDocumentName) {
    profile.writeInt("Options", "ExportAs", 3);
    profile.writeInt("Options", "PageRange", 2);
    profile.writeInt("Options", "RtfTOC", 1);
    profile.writeInt("Setting", "WordSP3", 1);
    profile.writeString("Options", "ExportTitle2", "LeftTitle");
    profile.writeString("Options", "ExportPrevPath", "/elsewhere");
    settings.TotalsOnly = 1;
    // The choices mix profile keys, the TotalsOnly switch taken from the settings, and the
    // document path. The path's stem "w3" becomes the filename prefix and its folder becomes the
    // export path.
    ExportChoices c = loadExportChoices(profile, settings, "/data/w3.tab");
    EXPECT_EQ(c.exportAs, 3);
    EXPECT_EQ(c.pageRange, 2);
    EXPECT_TRUE(c.rtfToc);
    EXPECT_TRUE(c.wordSP3);
    EXPECT_TRUE(c.totalsOnly);
    EXPECT_FALSE(c.joinLeft);
    EXPECT_EQ(c.exportTitles[1], "LeftTitle");
    EXPECT_EQ(c.filenamePrefix, "w3");
    EXPECT_EQ(c.exportPath, "/data");  // the previous path only when asked for

    profile.writeInt("Options", "ExportUsePrevPath", 1);
    // Once ExportUsePrevPath is 1, the stored ExportPrevPath replaces the document's folder.
    EXPECT_EQ(loadExportChoices(profile, settings, "/data/w3.tab").exportPath, "/elsewhere");
    // Out-of-range values fall back to the first choice.
    profile.writeInt("Options", "ExportAs", 9);
    EXPECT_EQ(loadExportChoices(profile, settings, "/data/w3.tab").exportAs, 0);
}

TEST_F(ExportChoicesTest, RefusedRangesWriteNothingAndSayWhy) {
    ExportChoices c = loadExportChoices(profile, settings, dir.path("w3.tab"));
    c.pageRange = 2;
    c.totalsOnly = true;
    c.percentsOnly = true;
    c.rtfLogos = true;
    // These facts give the bounds 1 to 5 named in the messages, no attachments, and an empty
    // contents callback.
    const ExportDocumentFacts facts{1, 5, false, {}};
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"1,x", kPageRangeSyntaxMessage},      {"7", "Page 7 not in range 1 to 5"},
        {"2-9", "Page 9 not in range 1 to 5"}, {"1,1", "Duplicate page 1 in range"},
        {"", kPageRangeSyntaxMessage},
    };
    // Each text is refused with its own message. The empty list counts as a syntax error and "1,1"
    // as a duplicate, even though the other options stay set on every try.
    for (const auto& k : cases) {
        c.pageListText = k.text;
        const ExportDialogOutcome out = acceptExportChoices(c, facts, profile, settings);
        EXPECT_EQ(out.message, k.message) << k.text;
    }
    EXPECT_FALSE(profile.hasSection("Options"));
    // The join settings are taken before the pages are looked at; the rest
    // waits for an OK that holds.
    EXPECT_EQ(settings.TotalsOnly, 1);
    // ExportPercentsOnly stays 0 because none of the refused tries reached an accepted OK, though
    // percentsOnly was set on each.
    EXPECT_EQ(settings.ExportPercentsOnly, 0);

    c.pageListText = "1,3-4";
    const ExportDialogOutcome out = acceptExportChoices(c, facts, profile, settings);
    ASSERT_TRUE(out.accepted()) << out.message;
    // The output name is the prefix w3 in the document's folder with the CSV word, since exportAs
    // came from an empty profile.
    EXPECT_EQ(out.outputName, dir.path("w3.CSV"));
    EXPECT_EQ(profile.getInt("Options", "PageRange", -1), 2);
    EXPECT_EQ(profile.getInt("Options", "RtfLogos", -1), 1);
    // An accepted OK also records the document's folder as ExportPrevPath for the next use of the
    // previous path.
    EXPECT_EQ(profile.getString("Options", "ExportPrevPath"), dir.root);
    EXPECT_EQ(settings.TotalsOnly, 1);
    EXPECT_EQ(settings.ExportPercentsOnly, 1);
}

TEST_F(ExportChoicesTest, DuplicateStylesAreRefused) {
    ExportChoices c = loadExportChoices(profile, settings, dir.path("w3.tab"));
    c.useStyles = true;
    c.exportTitles = {"LeftTitle", "LeftTitle", "", ""};
    c.totalsOnly = true;
    EXPECT_EQ(acceptExportChoices(c, {1, 3, false, {}}, profile, settings).message,
              kDuplicateStylesMessage);
    EXPECT_FALSE(profile.hasKey("Options", "ExportUseStyles"));
    // The duplicate-style check runs before the join settings are taken. So TotalsOnly stays 0
    // here, unlike after the range refusals, where it was already 1.
    EXPECT_EQ(settings.TotalsOnly, 0) << "refused before the join settings";
}

// writeWordSP3 touches only the Setting section and writes at once to the file. A second Profile
// opened on the same path therefore reads the value back without any OK.
TEST_F(ExportChoicesTest, WordSP3IsWrittenAtOnce) {
    writeWordSP3(profile, true);
    EXPECT_EQ(profile.getInt("Setting", "WordSP3", 0), 1);
    EXPECT_FALSE(profile.hasSection("Options"));
    platform::Profile again(dir.path("tabvane.ini"));
    EXPECT_EQ(again.getInt("Setting", "WordSP3", 0), 1);
}

// An opened survey document to export from.
using ExportRunTest = OpenedSurveyTest;

// For each format the dialog is accepted first. Then runChosenExport runs with a callback that
// records each path it asks to open, instead of opening it.
TEST_F(ExportRunTest, EachFormatRunsItsDriverAndOpensWhatItWrote) {
    platform::Profile profile(dir.path("tabvane.ini"));
    ExcelExportOptions settings;
    const struct {
        int format;
        int how;
        const char* wantOpened;  // "" nothing opened
    } cases[] = {
        {EF_CSV, 0, "survey.csv"},    {EF_SMART_CSV, 0, "survey.csv"},
        {EF_RTF, 0, "survey.rtf"},    {EF_HTML, 0, "survey.htm"},
        {EF_VANTEL, 0, "survey.csv"}, {EF_CSV, 1, ""},  // one file per page: no single file to open
    };
    for (const auto& k : cases) {
        // The trace packs both fields into one number, format times ten plus how; for example,
        // EF_CSV with how 1 reads as its format value times ten plus one.
        SCOPED_TRACE(k.format * 10 + k.how);
        ExportChoices c = loadExportChoices(profile, settings, path);
        c.exportAs = k.format;
        c.exportHow = k.how;
        c.browseWhenExported = true;
        const ExportDialogOutcome out = acceptExportChoices(
            c, {1, doc.pageCount, false, [&] { return exportContentsOf(doc); }}, profile, settings);
        ASSERT_TRUE(out.accepted()) << out.message;
        std::vector<std::string> opened;
        TableDocumentExport source(doc);
        const ExportResult r = runChosenExport(source, c, out, settings,
                                               [&](const std::string& p) { opened.push_back(p); });
        EXPECT_TRUE(r.ok);
        // An empty wantOpened marks exportHow 1, which writes one file per page, so no open is
        // expected.
        if (*k.wantOpened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(std::filesystem::path(opened[0]).filename().string(), k.wantOpened);
            EXPECT_TRUE(std::filesystem::exists(opened[0]));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // The box off: nothing opened.
    settings.BrowseHTMLWhenExported = 0;
    ExportChoices c = loadExportChoices(profile, settings, path);
    c.exportAs = EF_CSV;
    c.exportHow = 0;
    const ExportDialogOutcome out =
        acceptExportChoices(c, {1, doc.pageCount, false, {}}, profile, settings);
    int opens = 0;
    TableDocumentExport source(doc);
    EXPECT_TRUE(runChosenExport(source, c, out, settings, [&](const std::string&) { ++opens; }).ok);
    EXPECT_EQ(opens, 0);
}

}  // namespace
