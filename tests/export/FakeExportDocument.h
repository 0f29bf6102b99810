#pragma once
// A document for the export tests: a path, export titles by page position,
// pages built by hand, properties and contents entries set by the test.

#include <map>
#include <string>
#include <vector>

#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaTable.h"
#include "export/ExportDocument.h"

class FakeExportDocument : public ExportDocument {
public:
    std::string documentPath() const override { return path; }
    int pageListSize() const override { return static_cast<int>(pages.size()); }
    ZunaPage* pageAt(int index) override {
        if (pages.empty()) return nullptr;
        if (index < 0) index = 0;  // as the document walks its list
        if (index >= pageListSize()) index = pageListSize() - 1;
        return pages[index];
    }
    ZunaTable& symbolTable() override { return table; }
    std::string exportTitle(int index) override {
        auto it = titles.find(index);
        return it == titles.end() ? std::string() : it->second;
    }
    const DocumentProperties& properties() override { return props; }
    std::vector<ExportContentsEntry> contentsEntries() override { return contents; }
    ExportPaper paper() override { return paperSize; }
    RtfContentsTable rtfContents() override { return rtfTable; }

    std::string path = "/docs/tables.tab";
    std::vector<ZunaPage*> pages;       // not owned
    std::map<int, std::string> titles;  // by 0-based position
    std::vector<ExportContentsEntry> contents;
    DocumentProperties props;
    ExportPaper paperSize;
    RtfContentsTable rtfTable;
    ZunaTable table{64};
};
