// The implode codec both ways: the input explodes as a stream (with a small
// room, so the limit is met too), and it implodes in each of the six modes
// (two literal codings times three dictionary sizes) and must explode back
// to exactly itself.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/Implode.h"

using platform::ImplodeDictionary;
using platform::ImplodeLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    std::vector<std::uint8_t> out;
    (void)platform::explode(input, out, 1 << 20);
    std::vector<std::uint8_t> small(size / 2 + 1);
    (void)platform::explode(input, small);

    for (ImplodeLiterals lit : {ImplodeLiterals::Binary, ImplodeLiterals::Ascii}) {
        for (ImplodeDictionary dict : {ImplodeDictionary::Size1024, ImplodeDictionary::Size2048,
                                       ImplodeDictionary::Size4096}) {
            const std::vector<std::uint8_t> packed = platform::implode(input, lit, dict);
            std::vector<std::uint8_t> back;
            if (platform::explode(packed, back, size + 1) != platform::ExplodeStatus::Ok)
                std::abort();
            if (back.size() != size || !std::equal(back.begin(), back.end(), input.begin()))
                std::abort();
        }
    }
    return 0;
}
