// Feeds arbitrary bytes to the TAB page parser, page after page, as the loader
// would: whatever the input, the parser must neither crash nor hang nor touch
// memory it does not own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabPageParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the document switches the parser reads.
    const uint8_t switches = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    DocumentProperties doc;
    doc.oemToAnsi = switches & 1;
    doc.smartFooters = (switches >> 1) & 1;
    tabCharTables().mappingChosen = (switches >> 2) & 1;

    size_t pos = 0;
    TabLineSource source = [&](std::string& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        if (end - pos > 4095) end = pos + 4095;
        line.assign(text.substr(pos, end - pos));
        pos = end;
        return true;
    };
    TabParseContext context;
    context.noAutoFirstSpan = (switches >> 3) & 3;
    for (int pages = 0; pages < 64; ++pages) {
        ParsedPage page;
        if (parseTabPage(source, page, doc, context) != 0) break;
        // Walk what the layout engine will read.
        size_t items = 0;
        for (const ItemHeadHeader* g = page.groups; g; g = g->next)
            for (const ItemHeader* it = g->items; it; it = it->next)
                items += std::string_view(it->text).size();
        for (const HeadRow& h : page.headrows)
            for (const ItemHeadHeader* g = h.groups; g; g = g->next)
                for (const ItemHeader* it = g->items; it; it = it->next)
                    items += std::string_view(it->text).size();
        (void)items;
        ++context.pagesSoFar;
        deleteParserStrings();
    }
    deleteParserStrings();
    tabCharTables().mappingChosen = false;
    return 0;
}
