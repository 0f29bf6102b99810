// .ztv documents through the open flow, read one page at a time. The first
// byte says how the rest is stored (DocumentInput.h). A document that opens is saved and read back:
// it must open again with the same table pages and Attachments state.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DocumentInput.h"
#include "FuzzSupport.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    const std::string bytes = fuzz::documentFileBytes(data, size);
    const std::string path =
        env.write("doc.ztv", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

    CTabvane32Doc doc("*");
    if (!openDocument(doc, "*" + path)) return 0;
    std::string error;
    if (writeDocument(doc, env.path("saved.ztv"), 1, &error) != DocumentWritten) return 0;
    CTabvane32Doc again("*");
    if (!openDocument(again, "*" + env.path("saved.ztv"))) std::abort();
    if (again.pageCount != doc.pageCount || (again.hasAttachments > 0) != (doc.hasAttachments > 0))
        std::abort();
    return 0;
}
