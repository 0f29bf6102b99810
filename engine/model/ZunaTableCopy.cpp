// ZunaTable::copy: a reload that keeps the open document's styles reads into
// a fresh document, whose pages must point at styles of their own.

#include <vector>

#include "engine/model/ZunaTable.h"

std::unique_ptr<ZunaTable> ZunaTable::copy() const {
    auto out = std::make_unique<ZunaTable>(maxKey());

    // forEach goes down each chain from its newest symbol; interning in the
    // opposite order rebuilds every chain as it is. The keywords the new
    // table seeded are found, not added again.
    std::vector<const ZunaSymbol*> symbols;
    forEach([&](BaseSymbol* b) { symbols.push_back(static_cast<const ZunaSymbol*>(b)); });
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        ZunaSymbol* s = out->intern((*it)->name);
        s->type = (*it)->type;
        s->number = (*it)->number;
    }

    // Formats once every face is there.
    for (const ZunaSymbol* from : symbols) {
        if (!from->format) continue;
        ZunaSymbol* s = out->find(from->name);
        s->format = out->newFormat();
        *s->format = *from->format;
        if (ZunaSymbol* face = from->format->font.face; face && face != defaultFaceSymbol()) {
            ZunaSymbol* mine = out->find(face->name);
            s->format->font.face = mine ? mine : defaultFaceSymbol();
        }
    }
    out->nextNumber = nextNumber;
    return out;
}
