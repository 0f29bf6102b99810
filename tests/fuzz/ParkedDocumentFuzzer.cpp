// .ztv documents as the windowed program opens them: its pages parked as
// they are read, built ahead of the loop on two workers (the document target
// drives the reader that builds them one at a time). The first byte says how
// the rest is stored (DocumentInput.h). The parked read must come
// to what the one-page-at-a-time read comes to (read or not, the same pages,
// the same Attachments state), and a document that opens is saved and opens
// again with its pages.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DocumentInput.h"
#include "FuzzSupport.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/LoaderWorkers.h"

namespace {

struct Reading {
    bool opened = false;
    int pages = 0;
    bool attachments = false;
    bool operator==(const Reading&) const = default;
};

Reading open(CTabvane32Doc& doc, const std::string& path, bool park) {
    doc.parkPages = park;
    Reading r;
    r.opened = openDocument(doc, "*" + path);
    r.pages = doc.pageCount;
    r.attachments = doc.hasAttachments > 0;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    // Workers however many processors the machine has: the read-ahead path.
    setLoaderWorkerCountForTesting(2);
    const std::string bytes = fuzz::documentFileBytes(data, size);
    const std::string path =
        env.write("doc.ztv", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

    CTabvane32Doc parked("*");
    const Reading read = open(parked, path, true);
    {
        CTabvane32Doc whole("*");
        if (!(open(whole, path, false) == read)) std::abort();
    }
    if (!read.opened) return 0;
    std::string error;
    if (writeDocument(parked, env.path("saved.ztv"), 1, &error) != DocumentWritten) return 0;
    CTabvane32Doc again("*");
    const Reading reread = open(again, env.path("saved.ztv"), true);
    if (!reread.opened || reread.pages != read.pages || reread.attachments != read.attachments)
        std::abort();
    return 0;
}
