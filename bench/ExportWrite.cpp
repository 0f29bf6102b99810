// Writes the two exports ZTC has no switch for, RTF (one file) and the
// reporting tool's CSV, of a TAB file opened as the converter opens it, so
// that scripts/compare-outputs.sh can compare their bytes between two
// builds. Messages go to standard output through the batch host.
// Usage: export_write file.tab output-folder

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "export/ExportPageList.h"
#include "export/RunExport.h"
#include "export/TableDocumentExport.h"
#include "platform/TempFolder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: export_write file.tab output-folder\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    platform::makeTempFolder();
    int status = 0;
    {
        CTabvane32Doc doc("*");
        if (!openDocument(doc, std::string("*") + argv[1])) {
            status = 1;
        } else {
            TableDocumentExport source(doc);
            ExportPageList pages;
            for (int n = 1; n <= doc.pageListSize(); ++n) pages.addPage(n);
            const struct {
                int format;
                const char* name;
            } exports[] = {{EF_RTF, "all.rtf"}, {EF_VANTEL, "tool.csv"}};
            for (const auto& e : exports) {
                if (!runExport(source, e.format, pages, (out / e.name).string(), 0).ok) status = 1;
            }
        }
    }
    platform::removeTempFolder();
    return status;
}
