// The INI profile: any text parses; every section and key it holds reads
// back; the text it writes is stable (written, parsed and written again, the
// same bytes), also after a key is changed and one is deleted.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Profile p;
    p.parse(text);
    for (const std::string& section : p.sectionNames()) {
        if (!p.hasSection(section)) std::abort();
        for (const std::string& key : p.keyNames(section)) {
            if (!p.hasKey(section, key)) std::abort();
            (void)p.getString(section, key);
            (void)p.getInt(section, key, 7);
            (void)p.getDouble(section, key, 0.5);
        }
    }
    auto stable = [](const platform::Profile& profile) {
        const std::string once = profile.text();
        platform::Profile again;
        again.parse(once);
        if (again.text() != once) std::abort();
    };
    stable(p);
    const auto sections = p.sectionNames();
    if (!sections.empty()) {
        const auto keys = p.keyNames(sections.front());
        // A name read from a file may hold what a write refuses (a lone CR).
        if (p.writeString(sections.front(), "FuzzKey", "value") &&
            p.getString(sections.front(), "FuzzKey") != "value")
            std::abort();
        if (!keys.empty()) p.deleteKey(sections.front(), keys.front());
        stable(p);
    }
    return 0;
}
