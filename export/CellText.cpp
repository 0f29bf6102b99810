#include "export/CellText.h"

#include <utility>

namespace {

// Most cell texts hold none of the marks: one pass finds that out, where
// looking for each mark in turn took three.
bool holdsMarks(const std::string& s) {
    // All three marks lie below 0x0B: one comparison a byte for most texts.
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x0B && (c == '\t' || c == '\n' || c == '\x01'))
            return true;
    return false;
}

}  // namespace

bool cleanFirst(std::string& s) {
    if (!holdsMarks(s)) return false;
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
    if (!holdsMarks(s)) return;
    // In place: the kept characters move down over the dropped TABs.
    std::size_t kept = 0;
    for (const char c : s) {
        if (c == '\t') continue;
        s[kept++] = (c == '\n' || c == '\x01') ? ' ' : c;
    }
    s.resize(kept);
}
