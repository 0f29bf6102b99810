#include "tests/app/DocumentContents.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include <sys/stat.h>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaSymbol.h"
#include "platform/TempFolder.h"

namespace {

std::string hex(std::uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

std::string rectText(const ZunaRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string symbolName(const ZunaSymbol* s) {
    return s && s->name ? s->name : "-";
}

std::string formatText(const CellFormat& f) {
    return "font " + symbolName(f.font.face) + " " + std::to_string(f.font.size) + "/" +
           std::to_string(f.font.unscaledSize) + " esc " + std::to_string(f.font.escapement) +
           " flags " + hex(f.font.flags) + " colours " + hex(f.textColour.word) + "/" +
           hex(f.backColour.word) + " border " + hex(f.border) + " just " +
           hex(static_cast<std::uint32_t>(f.justification)) + " after " +
           std::to_string(f.pointsAfter) + "/" + std::to_string(f.unscaledPointsAfter);
}

bool carriesFile(int type) {
    return type == ZI_PICTURE || type == ZI_ATTACHMENT_FILE;
}

// A carried file as a save stores it: its name, and its bytes' length and
// digest. The same picture is carried by every page and looked at after
// every event, so a digest is kept while the file's size, time and file
// number stay as they were.
std::string carriedText(const std::string& path) {
    const std::string name = storedFileName(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return name + " (no file)";
    const std::string stamp = std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
                              std::to_string(st.st_mtim.tv_sec) + "." +
                              std::to_string(st.st_mtim.tv_nsec);
    static std::map<std::string, std::pair<std::string, std::string>> digests;
    const auto known = digests.find(path);
    if (known != digests.end() && known->second.first == stamp) return name + known->second.second;
    std::ifstream in(path, std::ios::binary);
    if (!in) return name + " (no file)";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string digest = " (" + std::to_string(bytes.size()) + " bytes, digest " +
                               hex(static_cast<std::uint32_t>(std::hash<std::string>{}(bytes))) +
                               ")";
    digests[path] = {stamp, digest};
    return name + digest;
}

std::string elementText(const ZunaList& e) {
    const std::string text = e.textOrEmpty();
    return carriesFile(e.type) && !text.empty() ? carriedText(text) : "\"" + text + "\"";
}

std::string elementLine(const std::string& where, const ZunaList& e) {
    return where + " type " + std::to_string(e.type) + " rect " + rectText(e.rect) + " link " +
           hex(static_cast<std::uint32_t>(e.linkFlags())) + " style " + symbolName(e.style) + " " +
           formatText(e.format()) + " text " + elementText(e);
}

void addGrid(const std::string& where, const ZunaCellArray& grid, std::vector<std::string>& out) {
    out.push_back(where + " grid " + std::to_string(grid.rows()) + "x" +
                  std::to_string(grid.columns()));
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            if (const ZunaCell* cell = grid.cell(r, c))
                out.push_back(elementLine(
                    where + " cell " + std::to_string(r) + "," + std::to_string(c), *cell));
}

// What a parked page held at the last look, by page: while its code is the
// same its elements are (the code carries every field of every element), so
// the lines are not made again. A session's checks look after every event.
struct ParkedLook {
    int index = -1;
    std::string code;
    std::vector<std::string> lines;
    std::set<std::string> carried;
};
std::map<const ZunaPage*, ParkedLook>& parkedLooks() {
    static std::map<const ZunaPage*, ParkedLook> looks;
    return looks;
}

void addPageLines(int index, const ZunaPage& page, std::vector<std::string>& out,
                  std::set<std::string>* carried);

void addPage(int index, const ZunaPage& page, std::vector<std::string>& out,
             std::set<std::string>* carried) {
    if (!page.parked()) {
        addPageLines(index, page, out, carried);
        return;
    }
    ParkedLook& look = parkedLooks()[&page];
    if (look.index != index || look.code != page.parkedCode()) {
        look.index = index;
        look.code = page.parkedCode();
        look.lines.clear();
        look.carried.clear();
        addPageLines(index, page, look.lines, &look.carried);
    }
    out.insert(out.end(), look.lines.begin(), look.lines.end());
    if (carried) carried->insert(look.carried.begin(), look.carried.end());
}

void addPageLines(int index, const ZunaPage& page, std::vector<std::string>& out,
                  std::set<std::string>* carried) {
    const std::string name = "page " + std::to_string(index);
    out.push_back(name + " rect " + rectText(page.rect));
    // Read for the look; a parked page is parked again after it.
    PageVisit visit(const_cast<ZunaPage*>(&page));
    int i = 0;
    for (const ZunaList* e = page.heldItems(); e; e = e->next(), ++i) {
        const std::string where = name + " item " + std::to_string(i);
        out.push_back(elementLine(where, *e));
        if (carried && carriesFile(e->type) && e->hasText()) carried->insert(e->textOrEmpty());
        if (e->type == ZI_CELL_ARRAY) addGrid(where, static_cast<const ZunaCellArray&>(*e), out);
        if (e->type == ZI_ATTACHMENT_FILE && e->link())
            out.push_back(elementLine(where + " comment", *e->link()));
    }
}

}  // namespace

std::string storedFileName(const std::string& path) {
    std::string name = platform::documentLeafName(path);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::vector<std::string> documentContents(const CTabvane32Doc& doc,
                                          std::set<std::string>* carried) {
    std::vector<std::string> out;
    out.push_back("pages " + std::to_string(doc.pageListSize()) + ", attachments " +
                  (doc.hasAttachments ? "yes" : "no"));
    for (int p = 0; p < doc.pageListSize(); ++p)
        if (const ZunaPage* page = doc.pageAt(p)) addPage(p, *page, out, carried);
    return out;
}

std::string contentsDifference(const std::vector<std::string>& was,
                               const std::vector<std::string>& now, const std::string& wasName,
                               const std::string& nowName) {
    if (was == now) return {};
    std::size_t i = 0;
    while (i < was.size() && i < now.size() && was[i] == now[i]) ++i;
    auto at = [i](const std::vector<std::string>& lines) {
        return i < lines.size() ? lines[i] : std::string("(nothing more)");
    };
    return wasName + " holds " + std::to_string(was.size()) + " lines, " + nowName + " " +
           std::to_string(now.size()) + "; the first that differs:\n      " + wasName + ": " +
           at(was) + "\n      " + nowName + ": " + at(now);
}
