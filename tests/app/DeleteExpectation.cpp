/*
 * Works out, from a document's lines and the element selected, the lines a Delete should leave,
 * and checks whether a click only brought items to the front. selectedElement finds the element by
 * pointer in each page's item list and gives its page, index and partner index. linesAfterDelete
 * reads the "page P item I" lines and either empties an attachment row in place or collects the
 * (page, item) pairs that go, then drops them and renumbers the items after them. broughtToFront
 * groups each page's lines by item and accepts exactly one page whose items differ by one run
 * moved to the end.
 */
#include "tests/app/DeleteExpectation.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"

namespace {

// A line of an item: "page P item I" and what follows.
struct ItemLine {
    int page = -1, item = -1;
    std::string rest;
    // An item's first line is the one whose rest starts with " type "; its other lines start with
    // other words, such as " comment ".
    bool own() const { return rest.rfind(" type ", 0) == 0; }
};

bool parseItem(const std::string& line, ItemLine& out) {
    int page = 0, item = 0, used = 0;
    // %n stores how many characters were read and is not counted in sscanf's result, so 2 means
    // both numbers were read; "page 3 item 5 type 7 x" gives page 3, item 5 and rest " type 7 x".
    if (std::sscanf(line.c_str(), "page %d item %d%n", &page, &item, &used) != 2) return false;
    out = {page, item, line.substr(static_cast<std::size_t>(used))};
    return true;
}

// Where an element's text begins: after its format, which ends with the
// points after.
std::size_t textAt(const std::string& line) {
    const std::size_t after = line.find(" after ");
    // The search starts at " after " when there is one, so only a " text " past the format is
    // taken as the text.
    return line.find(" text ", after == std::string::npos ? 0 : after);
}

std::string withoutText(const std::string& line) {
    const std::size_t at = textAt(line);
    return at == std::string::npos ? line : line.substr(0, at) + " text \"\"";
}

std::string withoutFrame(const std::string& line) {
    const std::size_t border = line.find(" border ");
    const std::size_t just = line.find(" just ", border);
    if (border == std::string::npos || just == std::string::npos) return line;
    // The border's value, up to " just ", becomes 0 and everything else on the line is kept.
    return line.substr(0, border) + " border 0" + line.substr(just);
}

// What tells a picture's copies on other pages: its group (kept as its
// justification) and its file.
std::string pictureKey(const std::string& line) {
    const std::size_t just = line.find(" just ");
    const std::size_t text = textAt(line);
    if (just == std::string::npos || text == std::string::npos) return line;
    // " just " is six characters, so the next space ends the justification's value; the key is "
    // just V" followed by the line from its text on.
    return line.substr(just, line.find(' ', just + 6) - just) + line.substr(text);
}

int indexOn(const ZunaPage& page, const ZunaList* element) {
    int i = 0;
    for (const ZunaList* e = page.heldItems(); e; e = e->next(), ++i)
        if (e == element) return i;
    return -1;
}

}  // namespace

SelectedElement selectedElement(const CTabvane32Doc& doc, const ZunaList* element) {
    SelectedElement out;
    if (!element) return out;
    // The loop does not stop at a match, so a later page that also holds the element would
    // overwrite the earlier one.
    for (int p = 0; p < doc.pageListSize(); ++p) {
        ZunaPage* page = doc.pageAt(p);
        if (!page) continue;
        PageVisit visit(page);
        if (const int item = indexOn(*page, element); item >= 0) {
            out.type = element->type;
            out.page = p;
            out.item = item;
            // The partner is looked for on the same page; it stays -1 when the element has no link
            // or the link is not on that page.
            if (element->link()) out.partner = indexOn(*page, element->link());
        }
    }
    return out;
}

std::vector<std::string> linesAfterDelete(const std::vector<std::string>& before,
                                          const SelectedElement& e, bool everyPage) {
    std::vector<std::string> out;
    ItemLine at;
    // An attachment removes no item: its own line loses its text, and its comment line and its
    // partner's own line lose both text and frame. Nothing is renumbered.
    if (e.type == ZI_ATTACHMENT_FILE) {
        for (const std::string& line : before) {
            const bool parsed = parseItem(line, at);
            if (parsed && at.page == e.page && at.item == e.item && at.own())
                out.push_back(withoutText(line));
            else if (parsed && at.page == e.page &&
                     ((at.item == e.item && at.rest.rfind(" comment ", 0) == 0) ||
                      (at.item == e.partner && at.own())))
                out.push_back(withoutFrame(withoutText(line)));
            else
                out.push_back(line);
        }
        return out;
    }
    // The items that go, by page and index.
    std::set<std::pair<int, int>> gone;
    if (e.type == ZI_ANNOTATION) {
        gone = {{e.page, e.item}, {e.page, e.partner}};
    } else if (e.type == ZI_PICTURE) {
        // The key is taken from the selected picture's own line.
        std::string key;
        for (const std::string& line : before)
            if (parseItem(line, at) && at.own() && at.page == e.page && at.item == e.item)
                key = pictureKey(line);
        std::set<int> pagesDone;
        // pagesDone keeps it to one picture a page, the first in line order with the same type and
        // key.
        for (const std::string& line : before)
            if (parseItem(line, at) && at.own() && (everyPage || at.page == e.page) &&
                !pagesDone.count(at.page) &&
                at.rest.rfind(" type " + std::to_string(int{ZI_PICTURE}) + " ", 0) == 0 &&
                pictureKey(line) == key) {
                gone.insert({at.page, at.item});
                pagesDone.insert(at.page);
            }
    }
    for (const std::string& line : before) {
        // Lines that are not item lines are kept unchanged and in place.
        if (!parseItem(line, at)) {
            out.push_back(line);
            continue;
        }
        if (gone.count({at.page, at.item})) continue;
        int lower = 0;
        for (const auto& [page, item] : gone)
            if (page == at.page && item < at.item) ++lower;
        out.push_back("page " + std::to_string(at.page) + " item " +
                      std::to_string(at.item - lower) + at.rest);
    }
    return out;
}

namespace {

// The lines of a document as its pages' items in order, each item's lines
// without its number; other lines apart.
struct PageItems {
    std::vector<std::string> other;
    std::map<int, std::vector<std::string>> items;  // by page: each item's lines, joined
};

PageItems pageItems(const std::vector<std::string>& lines) {
    PageItems out;
    ItemLine at;
    std::pair<int, int> last{-1, -1};
    for (const std::string& line : lines) {
        if (!parseItem(line, at)) {
            out.other.push_back(line);
            continue;
        }
        std::vector<std::string>& page = out.items[at.page];
        // A new entry starts whenever the page or item changes, so the lines of one item must be
        // next to each other to be joined.
        if (last != std::make_pair(at.page, at.item) || page.empty()) page.emplace_back();
        page.back() += at.rest + "\n";
        last = {at.page, at.item};
    }
    return out;
}

}  // namespace

bool broughtToFront(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    const PageItems was = pageItems(before), now = pageItems(after);
    if (was.other != now.other || was.items.size() != now.items.size()) return false;
    int moved = 0;
    for (const auto& [page, items] : was.items) {
        const auto found = now.items.find(page);
        if (found == now.items.end()) return false;
        const std::vector<std::string>& then = found->second;
        if (then == items) continue;
        // Only one page may differ, and its item count must stay the same.
        if (then.size() != items.size() || ++moved > 1) return false;
        // items = A B C, then = A C B: B (items i to j) went to the end.
        std::size_t i = 0;
        while (items[i] == then[i]) ++i;
        bool one = false;
        // Each j tries moving items[i..j) to the end: for A B C and then A C B, i is 1 and j = 2
        // gives A, C, B.
        for (std::size_t j = i + 1; j < items.size() && !one; ++j) {
            std::vector<std::string> expected(items.begin(), items.begin() + i);
            expected.insert(expected.end(), items.begin() + j, items.end());
            expected.insert(expected.end(), items.begin() + i, items.begin() + j);
            one = expected == then;
        }
        if (!one) return false;
    }
    // A document with no page changed is not counted as brought to the front.
    return moved == 1;
}
