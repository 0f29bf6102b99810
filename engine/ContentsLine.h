#pragma once
// A table-of-contents row kept in small, for a converter that holds the
// entries of thousands of pages only to write the contents CSV and the HTML
// index: the texts those read, each as the fixed record (ContentsObject)
// holds it, so both write the same bytes from either.

#include <string>

#include "engine/model/ContentsObject.h"

struct ContentsLine {
    int page = 0;
    std::string table;
    std::string title;
    std::string baseDescription;
    std::string base;
    int annotated = 0;
    int significant = 0;
    int pageIndex = 0;

    static ContentsLine of(const ContentsObject& entry) {
        return ContentsLine{entry.Page,      entry.Table,       entry.Title,
                            entry.BaseDescription, entry.Base, entry.annotated,
                            entry.significant, entry.pageIndex};
    }
};
