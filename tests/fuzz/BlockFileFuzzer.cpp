// Block-compressed files as the document reader meets them: any bytes read
// block by block and through the buffered reader until the end or the first
// damage. What read whole is written again as blocks and must read back to
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "baselib/CmpFile.h"

namespace {

bool readAll(const std::string& path, std::string& bytes) {
    CmpFile in(path, "rb");
    if (!in.isOpen()) return false;
    std::vector<char> buffer(4096);
    for (;;) {
        const int n = in.read(buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Environment& env = fuzz::Environment::get();
    const std::string path = env.write("blocks.cmp", data, size);
    {
        // Block by block, into a room smaller than a block.
        CmpFile in(path, "rb");
        std::vector<unsigned char> room(CmpFile::kBlockSize / 2);
        while (in.isOpen() && in.readBlock(room.data(), static_cast<int>(room.size())) > 0) {
        }
    }
    std::string bytes;
    if (!readAll(path, bytes)) return 0;
    {
        CmpFile out(env.path("again.cmp"), "wb");
        if (!out.isOpen()) return 0;
        if (out.write(bytes.data(), static_cast<int>(bytes.size())) !=
            static_cast<int>(bytes.size()))
            std::abort();
    }
    std::string back;
    if (!readAll(env.path("again.cmp"), back) || back != bytes) std::abort();
    return 0;
}
