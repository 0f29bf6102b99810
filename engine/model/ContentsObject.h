#pragma once
// One table-of-contents row. The first five members are the display fields
// that CONTENTS.DFN describes by offset (Page at 0, Table at 4, Title at 36,
// Base Description at 5156, Base at 10276): the record tables read and write
// them as raw bytes, so the layout is fixed and nothing comes before Page.

#include <cstddef>

struct ContentsObject {
    // Copies every text cut to its field (one byte less, always terminated);
    // a null text leaves its field empty. Page is atoi of the page text.
    ContentsObject(const char* pageText, const char* table, const char* title,
                   const char* baseDescription, const char* base, int annotated, int significant,
                   int pageIndex, const char* exportTitle = nullptr,
                   const char* annotation = nullptr);

    int Page;                    // page number shown
    char Table[32];              // table number text
    char Title[5120];            // joined title
    char BaseDescription[5120];  // "Base Description"
    char Base[32];               // base figure, as text
    char annotation[1024];       // texts of the page's annotation boxes, joined
    int annotated;               // 1 with an annotation box; -1 in the Attachments entry
    int significant;             // 1 when a cell is in a significance style
    int pageIndex;               // 0-based page index; -1 for the Attachments page
    char exportTitle[5120];      // title from the export title styles (export variant)
};

static_assert(offsetof(ContentsObject, Page) == 0);
static_assert(offsetof(ContentsObject, Table) == 4);
static_assert(offsetof(ContentsObject, Title) == 36);
static_assert(offsetof(ContentsObject, BaseDescription) == 5156);
static_assert(offsetof(ContentsObject, Base) == 10276);
