// Whole TAB files through the document's open flow, as ZTC and the windowed
// program open them (templates, both loading passes, layout, template
// pictures), then one output: the input's second byte picks CSV, smart CSV
// or HTML. A document that opened is also saved as .ztv and read back: it
// must open again with the same table pages and Attachments state.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TabLoader.h"
#include "export/RunExport.h"
#include "export/TableDocumentExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    static const int kFormats[] = {EF_CSV, EF_SMART_CSV, EF_HTML};
    const int format = kFormats[data[0] % 3];
    const std::string path = env.write("survey.tab", data + 1, size - 1);

    CTabvane32Doc doc("*");
    TabLoadStatus status;
    if (!openDocument(doc, "*" + path, &status) || doc.pageCount == 0) return 0;

    ExportPageList pages;
    for (int i = 1; i <= doc.pageCount + (doc.hasAttachments > 0 ? 1 : 0); ++i) pages.addPage(i);
    TableDocumentExport source(doc);
    ExportOptions options;
    options.onePageAsSeveral = true;
    runExport(source, format, pages, env.path(format == EF_HTML ? "out.htm" : "out.csv"), 0,
              options);

    std::string error;
    if (writeDocument(doc, env.path("survey.ztv"), 1, &error) != DocumentWritten) return 0;
    CTabvane32Doc again("*");
    if (!openDocument(again, "*" + env.path("survey.ztv"))) std::abort();
    if (again.pageCount != doc.pageCount || (again.hasAttachments > 0) != (doc.hasAttachments > 0))
        std::abort();
    return 0;
}
