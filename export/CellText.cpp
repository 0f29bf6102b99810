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
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t') continue;
        out += (c == '\n' || c == '\x01') ? ' ' : c;
    }
    s = std::move(out);
}
