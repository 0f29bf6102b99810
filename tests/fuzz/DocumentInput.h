#pragma once
// How the document targets turn their input into a .ztv file: the first byte
// says how the rest is stored. Bit 0 clear, as it is (the uncompressed form,
// or any bytes at all); set, as the compressed form, the rest cut into blocks
// and imploded behind the header line, so that the fuzzer reaches the lines
// inside the compressed stream too.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/CmpFile.h"
#include "engine/DocumentFile.h"
#include "platform/Implode.h"

namespace fuzz {

inline std::string documentFileBytes(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return {};
    ++data;
    --size;
    if (!(data[-1] & 1)) return std::string(reinterpret_cast<const char*>(data), size);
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

}  // namespace fuzz
