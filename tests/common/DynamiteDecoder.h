#pragma once
// Decodes an imploded stream through libdynamite, a decoder of the format that
// nobody here wrote: agreement with it is what makes our streams readable
// elsewhere. Linked into the test programs only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

extern "C" {
#include <libdynamite.h>
}

namespace testsupport {

inline std::optional<std::vector<std::uint8_t>> dynamiteExplode(
    const std::vector<std::uint8_t>& stream) {
    struct Io {
        const std::vector<std::uint8_t>* in;
        std::size_t pos;
        std::vector<std::uint8_t> out;
    } io{&stream, 0, {}};
    auto reader = [](void* buf, std::size_t size, void* cookie) -> std::size_t {
        auto* s = static_cast<Io*>(cookie);
        std::size_t n = std::min(size, s->in->size() - s->pos);
        std::memcpy(buf, s->in->data() + s->pos, n);
        s->pos += n;
        return n;
    };
    auto writer = [](void* buf, std::size_t size, void* cookie) -> std::size_t {
        auto* s = static_cast<Io*>(cookie);
        auto* b = static_cast<const std::uint8_t*>(buf);
        s->out.insert(s->out.end(), b, b + size);
        return size;
    };
    if (dynamite_explode(reader, writer, &io) != DYNAMITE_SUCCESS) return std::nullopt;
    return io.out;
}

}  // namespace testsupport
