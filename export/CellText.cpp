#include "export/CellText.h"

#include <utility>

bool cleanFirst(std::string& s) {
    bool changed = false;
    if (std::size_t tab = s.find('\t'); tab != std::string::npos) {
        s.erase(tab, 1);
        changed = true;
    }
    std::size_t mark = s.find('\n');
    if (mark == std::string::npos) mark = s.find('\x01');
    if (mark != std::string::npos) {
        s[mark] = ' ';
        changed = true;
    }
    return changed;
}

void cleanAll(std::string& s) {
    // In place: the kept characters move down over the dropped TABs.
    std::size_t kept = 0;
    for (const char c : s) {
        if (c == '\t') continue;
        s[kept++] = (c == '\n' || c == '\x01') ? ' ' : c;
    }
    s.resize(kept);
}
