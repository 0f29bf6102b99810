#pragma once
// The table-of-contents row of a page, worked out from the page's elements by
// their styles: a PageNumber text gives the page number, the configured title
// styles the title, LeftBaseTitle or the base style the base description, the
// table's figures the base value; annotation boxes and significance cells set
// the two marks.
//
// Each operation comes in two forms: over a document's property set, symbol
// table and contents list, and over the document itself.

#include <memory>
#include <string>
#include <vector>

#include "engine/ContentsLine.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ContentsTable.h"
#include "engine/model/DocumentProperties.h"
#include "platform/Profile.h"

class CTabvane32Doc;
class ZunaPage;
class ZunaTable;

// The entry of page (index is its 0-based position; -1 builds the entry of the
// Attachments page). Null when page is null, or when the page repeats the
// table of an earlier entry while duplicates are hidden (K87): that entry then
// takes over this page's annotation and significance marks.
std::unique_ptr<ContentsObject> makeContentsEntry(const DocumentProperties& doc,
                                                  const ZunaTable& symbols,
                                                  const ContentsTable& contents, ZunaPage* page,
                                                  int index);

// makeContentsEntry, and the entry appended to contents (with no key): 1 when
// an entry was added, else 0.
int addContentsEntry(const DocumentProperties& doc, const ZunaTable& symbols,
                     ContentsTable& contents, ZunaPage* page, int index);

// addContentsEntry into a list of small entries (see ContentsLine.h), with the
// same duplicate check.
int addContentsEntry(ContentsLines& contents, const DocumentProperties& doc,
                     const ZunaTable& symbols, ZunaPage* page, int index);

// The texts of a page's entry, worked out from the page alone: a loader
// makes them on the thread that laid the page out, which may then let the
// page go before it is handed over.
struct ContentsEntryTexts {
    std::string pageText, table, title, baseDescription, base, annotation, exportTitle;
    int annotated = 0;
    int significant = 0;
    // pageText is the page's number, given when the entry is added.
    bool numberedByIndex = false;
};

// The texts of page's entry. Reads the page, doc and symbols, and writes
// nothing else: any thread may call it while no one changes them.
ContentsEntryTexts contentsEntryTexts(const DocumentProperties& doc, const ZunaTable& symbols,
                                      ZunaPage& page);

// The entry of the table page at index (0 or above) added from its texts, as
// addContentsEntry adds it from the page (the same duplicate check; a page
// numbered by its place gets its number here).
int addContentsEntry(const DocumentProperties& doc, ContentsTable& contents,
                     ContentsEntryTexts texts, int index);
int addContentsEntry(ContentsLines& contents, const DocumentProperties& doc,
                     ContentsEntryTexts texts, int index);
int addContentsEntry(CTabvane32Doc& doc, ContentsEntryTexts texts, int index);

// The entry the exporters name their files by: as makeContentsEntry, plus an
// export title joined from the texts in the export title styles of [Options]
// (ExportTitle1..ExportTitle4, ExportUseStyles, ExportJoinTitles). Never
// merged with an earlier entry; null only for a null page.
std::unique_ptr<ContentsObject> makeExportContentsEntry(
    const DocumentProperties& doc, const ZunaTable& symbols, ZunaPage* page, int index,
    const platform::Profile& profile = platform::profile());

// The same over a document, its properties, symbol table and contents list
// (addContentsEntry: contentsLines when the document keeps them compact).
std::unique_ptr<ContentsObject> makeContentsEntry(CTabvane32Doc& doc, ZunaPage* page, int index);
int addContentsEntry(CTabvane32Doc& doc, ZunaPage* page, int index);
std::unique_ptr<ContentsObject> makeExportContentsEntry(
    CTabvane32Doc& doc, ZunaPage* page, int index,
    const platform::Profile& profile = platform::profile());

// Builds the table of contents again from the document's pages, numbered as
// the readers number them: the Attachments page, when there is one, has its
// own entry (index -1) and the table pages count from 0 after it. The views
// hear that the contents changed. Returns the number of entries.
int rebuildContents(CTabvane32Doc& doc);
