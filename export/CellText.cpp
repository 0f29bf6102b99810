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
    // The first of each mark, found in one pass: a percentage's text holds
    // its TAB, and most cells of a page are percentages or figures.
    constexpr std::size_t none = std::string::npos;
    std::size_t tab = none, line = none, one = none;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) >= 0x0B) continue;
        if (c == '\t' && tab == none)
            tab = i;
        else if (c == '\n' && line == none)
            line = i;
        else if (c == '\x01' && one == none)
            one = i;
    }
    std::size_t mark = line != none ? line : one;
    if (tab != none) {
        s.erase(tab, 1);
        if (mark != none && mark > tab) --mark;
    }
    if (mark != none) s[mark] = ' ';
    return tab != none || mark != none;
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
