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
