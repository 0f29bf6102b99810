// .ztv documents through the open flow. The first byte says how the rest is
// stored: bit 0 clear, as it is (the uncompressed form, or any bytes at
// all); set, as the compressed form, the rest cut into blocks and imploded
// behind the header line, so that the fuzzer reaches the lines inside the
// compressed stream too. A document that opens is saved and read back: it
// must open again with the same table pages and Attachments state.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "baselib/CmpFile.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "platform/Implode.h"

namespace {

std::string compressedForm(const std::uint8_t* data, std::size_t size) {
    std::string out(kCompressedDocumentHeader);
    for (std::size_t at = 0; at < size; at += CmpFile::kBlockSize) {
        const std::size_t n = std::min<std::size_t>(CmpFile::kBlockSize, size - at);
        std::vector<std::uint8_t> packed = platform::implode({data + at, n});
        const std::size_t length = packed.size() + CmpFile::kHeaderSize;
        const char head[CmpFile::kHeaderSize] = {'\xA6',
                                                 '\xEC',
                                                 '\x15',
                                                 '\xF0',
                                                 static_cast<char>(length & 0xFF),
                                                 static_cast<char>(length >> 8),
                                                 0,
                                                 0};
        out.append(head, sizeof head);
        out.append(packed.begin(), packed.end());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    std::string path;
    if (data[0] & 1) {
        const std::string bytes = compressedForm(data + 1, size - 1);
        path =
            env.write("doc.ztv", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    } else {
        path = env.write("doc.ztv", data + 1, size - 1);
    }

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
