/*
 * Reads and writes the process-wide export settings through the profile. Each key is tied by a
 * member pointer to its int in ExcelExportOptions, so one table serves both the load and the save.
 * The start-up table covers eleven keys. The document table rereads five [Values] keys,
 * ShowAnnotated among them, which the start-up load leaves alone.
 */
#include "export/ExcelExportOptions.h"

#include "platform/Profile.h"

ExcelExportOptions excelExportOptions;

namespace {

struct Key {
    const char* section;
    const char* name;
    int ExcelExportOptions::*member;
};

// The settings of the start-up load and of the save at close.
constexpr Key kStartupKeys[] = {
    {"Settings", "SuppressSignifInExcel", &ExcelExportOptions::SuppressSignifInExcel},
    {"Settings", "SuppressPercentInExcel", &ExcelExportOptions::SuppressPercentInExcel},
    {"Settings", "ForceNonnumToZeroInExcel", &ExcelExportOptions::ForceNonnumToZeroInExcel},
    {"Settings", "SuppressPercentagesInExcel", &ExcelExportOptions::SuppressPercentagesInExcel},
    {"Settings", "ExportPercentsOnly", &ExcelExportOptions::ExportPercentsOnly},
    {"Settings", "BrowseHTMLWhenExported", &ExcelExportOptions::BrowseHTMLWhenExported},
    {"Values", "JoinLeft", &ExcelExportOptions::JoinLeft},
    {"Values", "JoinLiterally", &ExcelExportOptions::JoinLiterally},
    {"Values", "TotalsOnly", &ExcelExportOptions::TotalsOnly},
    {"Values", "FirstTable", &ExcelExportOptions::FirstTable},
    {"Values", "ColWidth", &ExcelExportOptions::ColWidth},
};

constexpr Key kDocumentKeys[] = {
    {"Values", "JoinLeft", &ExcelExportOptions::JoinLeft},
    {"Values", "JoinLiterally", &ExcelExportOptions::JoinLiterally},
    {"Values", "ShowAnnotated", &ExcelExportOptions::ShowAnnotated},
    {"Values", "TotalsOnly", &ExcelExportOptions::TotalsOnly},
    {"Values", "FirstTable", &ExcelExportOptions::FirstTable},
};

}  // namespace

void ExcelExportOptions::load(const platform::Profile& profile) {
    // A missing key reads as 0, so load turns that setting off rather than keeping its earlier
    // value.
    for (const Key& k : kStartupKeys) this->*k.member = profile.getInt(k.section, k.name, 0);
}

bool ExcelExportOptions::save(platform::Profile& profile) const {
    bool ok = true;
    for (const Key& k : kStartupKeys)
        ok = profile.writeInt(k.section, k.name, this->*k.member) && ok;
    return ok;
}

void ExcelExportOptions::loadDocumentValues(const platform::Profile& profile) {
    for (const Key& k : kDocumentKeys) this->*k.member = profile.getInt(k.section, k.name, 0);
}
