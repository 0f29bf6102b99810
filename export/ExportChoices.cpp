/*
 * Binds the export dialog's choices to the profile and the process-wide settings.
 * loadExportChoices fills an ExportChoices from [Options], [Values], [Setting] and the shown
 * settings. acceptExportChoices runs checkExportDialog and copies flags back into the settings as
 * far as the checks got. Only on acceptance does it write the profile keys and the output's folder
 * as the previous path. runChosenExport runs the driver and may hand the result to an opener.
 */
#include "export/ExportChoices.h"

#include <filesystem>
#include <system_error>

#include "export/ExcelExportOptions.h"
#include "export/RunExport.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kValues = "Values";
constexpr const char* kSetting = "Setting";

// The error_code overload does not throw; on an error the path is returned as it was given.
std::filesystem::path madeFull(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? std::filesystem::path(path) : full;
}

// An [Options]-style flag: the key, and the member it is kept in.
struct FlagKey {
    const char* section;
    const char* key;
    bool ExportChoices::*member;
};

constexpr FlagKey kFlagKeys[] = {
    {kOptions, "RtfLogos", &ExportChoices::rtfLogos},
    {kOptions, "RtfTOC", &ExportChoices::rtfToc},
    {kOptions, "RtfCenter", &ExportChoices::rtfCenter},
    {kValues, "ShowAnnotated", &ExportChoices::showAnnotated},
    {kOptions, "ExportJoinTitles", &ExportChoices::joinTitles},
    {kOptions, "ExportUseStyles", &ExportChoices::useStyles},
    {kOptions, "ExportUsePrevPath", &ExportChoices::usePrevPath},
    {kOptions, "ExportSuppressPage", &ExportChoices::suppressPage},
};

struct SettingFlag {
    int ExcelExportOptions::*setting;
    bool ExportChoices::*member;
    bool shown;  // read into the dialog when it opens; every one is written back on OK
    // Taken as soon as the title styles pass, before the page list is
    // checked; the others only when the choices are accepted.
    bool early;
};

// ShowAnnotated and ExportSuppressPage are not shown: their boxes come from their own profile keys
// through kFlagKeys, yet OK still copies them into the settings. Only the three join settings are
// early.
constexpr SettingFlag kSettings[] = {
    {&ExcelExportOptions::SuppressSignifInExcel, &ExportChoices::suppressSignif, true, false},
    {&ExcelExportOptions::SuppressPercentInExcel, &ExportChoices::suppressPercent, true, false},
    {&ExcelExportOptions::ForceNonnumToZeroInExcel, &ExportChoices::forceNonnumToZero, true, false},
    {&ExcelExportOptions::SuppressPercentagesInExcel, &ExportChoices::suppressPercentages, true,
     false},
    {&ExcelExportOptions::ExportPercentsOnly, &ExportChoices::percentsOnly, true, false},
    {&ExcelExportOptions::JoinLeft, &ExportChoices::joinLeft, true, true},
    {&ExcelExportOptions::JoinLiterally, &ExportChoices::joinLiterally, true, true},
    {&ExcelExportOptions::TotalsOnly, &ExportChoices::totalsOnly, true, true},
    {&ExcelExportOptions::ColWidth, &ExportChoices::colWidth, true, false},
    {&ExcelExportOptions::BrowseHTMLWhenExported, &ExportChoices::browseWhenExported, true, false},
    {&ExcelExportOptions::ShowAnnotated, &ExportChoices::showAnnotated, false, false},
    {&ExcelExportOptions::ExportSuppressPage, &ExportChoices::suppressPage, false, false},
};

void writeProfile(const ExportChoices& c, const std::string& outputName,
                  platform::Profile& profile) {
    profile.writeInt(kOptions, "ExportHow", c.exportHow);
    profile.writeInt(kOptions, "ExportAs", c.exportAs);
    profile.writeInt(kOptions, "PageRange", c.pageRange);
    // Check boxes are stored as 1 or 0, whatever int was read for them.
    for (const FlagKey& f : kFlagKeys) profile.writeInt(f.section, f.key, c.*f.member ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        profile.writeString(kOptions, "ExportTitle" + std::to_string(i + 1), c.exportTitles[i]);
    // The previous path is the folder of the made-full output name, so the next opening with
    // usePrevPath starts where this export went.
    profile.writeString(kOptions, "ExportPrevPath", madeFull(outputName).parent_path().string());
}

}  // namespace

std::string exportFolderFor(const platform::Profile& profile, bool usePrevPath,
                            const std::string& documentPath) {
    if (usePrevPath) {
        std::string stored = profile.getString(kOptions, "ExportPrevPath");
        // An empty stored path counts as none, so the document's folder is used.
        if (!stored.empty()) return stored;
    }
    return madeFull(documentPath).parent_path().string();
}

ExportChoices loadExportChoices(const platform::Profile& profile,
                                const ExcelExportOptions& settings,
                                const std::string& documentPath) {
    ExportChoices c;
    // ExportHow is folded to 0 or 1, and an out-of-range ExportAs or PageRange falls back to CSV
    // or all pages, so a damaged profile still gives a usable choice.
    c.exportHow = profile.getInt(kOptions, "ExportHow", 0) != 0 ? 1 : 0;
    c.exportAs = profile.getInt(kOptions, "ExportAs", 0);
    if (c.exportAs < EF_CSV || c.exportAs > EF_VANTEL) c.exportAs = EF_CSV;
    c.pageRange = profile.getInt(kOptions, "PageRange", 0);
    if (c.pageRange < 0 || c.pageRange > 2) c.pageRange = 0;
    for (const FlagKey& f : kFlagKeys) c.*f.member = profile.getInt(f.section, f.key, 0) != 0;
    c.wordSP3 = profile.getInt(kSetting, "WordSP3", 0) != 0;
    for (const SettingFlag& s : kSettings)
        if (s.shown) c.*s.member = settings.*s.setting != 0;
    for (int i = 0; i < 4; ++i)
        c.exportTitles[i] = profile.getString(kOptions, "ExportTitle" + std::to_string(i + 1));
    c.filenamePrefix = madeFull(documentPath).stem().string();
    // Comes after the flag loop because usePrevPath is read there.
    c.exportPath = exportFolderFor(profile, c.usePrevPath, documentPath);
    return c;
}

void writeWordSP3(platform::Profile& profile, bool on) {
    profile.writeInt(kSetting, "WordSP3", on ? 1 : 0);
}

ExportDialogOutcome acceptExportChoices(const ExportChoices& c, const ExportDocumentFacts& facts,
                                        platform::Profile& profile, ExcelExportOptions& settings) {
    ExportDialogInput in;
    in.exportAs = c.exportAs;
    in.pageRange = c.pageRange;
    in.pageListText = c.pageListText;
    in.currentPage = facts.currentPage;
    in.pageCount = facts.pageCount;
    in.hasAttachments = facts.hasAttachments;
    in.useStyles = c.useStyles;
    in.joinTitles = c.joinTitles;
    in.exportTitles = c.exportTitles;
    in.filenamePrefix = c.filenamePrefix;
    in.exportPath = c.exportPath;
    in.showAnnotated = c.showAnnotated;
    in.contents = facts.contents;
    ExportDialogOutcome out = checkExportDialog(in);
    for (const SettingFlag& s : kSettings)
        if (out.accepted() || (s.early && out.stylesPassed))
            settings.*s.setting = c.*s.member ? 1 : 0;
    // FirstTable has no control, so any choice that gets past the styles clears the group filter,
    // also when a later check refuses.
    if (out.stylesPassed) settings.FirstTable = 0;  // the group filter is never shown
    if (!out.accepted()) return out;
    writeProfile(c, out.outputName, profile);
    return out;
}

ExportResult runChosenExport(ExportDocument& document, const ExportChoices& choices,
                             const ExportDialogOutcome& outcome, const ExcelExportOptions& settings,
                             const std::function<void(const std::string&)>& open) {
    ExportResult result =
        runExport(document, choices.exportAs, outcome.pages, outcome.outputName, choices.exportHow);
    // Opening needs success, the browse setting, a non-empty path and a callable open; the path is
    // made full first.
    if (result.ok && settings.BrowseHTMLWhenExported && !result.path.empty() && open)
        open(madeFull(result.path).string());
    return result;
}
