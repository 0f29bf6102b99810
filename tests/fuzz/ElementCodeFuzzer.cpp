// Feeds arbitrary bytes to the element readers as the lines of a document:
// "G" style records, 0x4C pages in byte-code, 0x8C embedded files (consumed,
// never written), "S" style lines and "P" pages of the readable form.
//
// Every page the byte-code reader accepts must also survive its own writer:
// after one trip through writer and reader, further trips give the same
// bytes; and its readable form must read back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementCode.h"
#include "engine/serial/ElementText.h"
#include "engine/serial/FormatText.h"

namespace {

struct Document {
    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    ZunaTable table{64};
    std::vector<ZunaList*> owned;

    ~Document() {
        for (ZunaList* e : owned) destroyElement(e);
    }
    ElementReadContext context(const StyleNumbers& local) {
        return ElementReadContext{cellPool, arrayPool, pagePool, strings, table, local, nullptr, 0};
    }
};

std::string writeCode(const ZunaPage& page, Document& doc, StyleNumbers& local, bool& ok) {
    ElementCodeWriter w;
    w.keepBaseRows = false;
    ok = w.numberStyles(doc.table, &page);
    std::string out;
    if (!ok) return out;
    writeElementCode(out, page, w);
    doc.table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID) local.define(StyleNumbers::codeName(w.styleNumber(s)), s);
    });
    ok = !w.styleOverflow;
    return out;
}

ZunaPage* readCode(const std::string& text, Document& doc, const StyleNumbers& local) {
    StringLineSource lines(text);
    std::string first;
    if (!lines.nextLine(first)) return nullptr;
    CodeInput in(first, &lines);
    auto ctx = doc.context(local);
    ZunaPage* page = readPageCode(in, ctx);
    if (page) doc.owned.push_back(page);
    return page;
}

void checkRoundTrip(const ZunaPage& page, Document& doc) {
    // The first trip may lose what the code cannot carry (a text colour of
    // none comes back black); after it, a trip must change nothing.
    StyleNumbers local1, local2, local3;
    bool ok = false;
    std::string w1 = writeCode(page, doc, local1, ok);
    if (!ok) return;
    ZunaPage* p2 = readCode(w1, doc, local1);
    if (!p2) std::abort();  // our own bytes must read back
    std::string w2 = writeCode(*p2, doc, local2, ok);
    if (!ok) std::abort();
    ZunaPage* p3 = readCode(w2, doc, local2);
    if (!p3) std::abort();
    std::string w3 = writeCode(*p3, doc, local3, ok);
    if (!ok || w2 != w3) std::abort();

    std::string text;
    writeElementText(text, page);
    StringLineSource lines(text);
    std::string first;
    lines.nextLine(first);
    TextInput in(first, &lines);
    StyleNumbers byNumber;
    doc.table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID) byNumber.define("S" + std::to_string(s->number), s);
    });
    auto ctx = doc.context(byNumber);
    ZunaPage* fromText = readPageText(in, ctx);
    if (!fromText) std::abort();
    doc.owned.push_back(fromText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    Document doc;
    StyleNumbers codeStyles, textStyles;
    StringLineSource lines(input);
    std::string line;
    while (lines.nextLine(line)) {
        if (line.empty()) continue;
        auto lead = static_cast<unsigned char>(line[0]);
        if (lead == 'G') {
            const char* p = line.c_str() + 1;
            int n = readNumber(p);
            std::string rest(p);
            if (!rest.empty()) rest.erase(0, 1);
            char* cursor = rest.data();
            BaseSymbol* style = nullptr;
            defineStyle(&cursor, &style, &doc.table);
            if (style)
                codeStyles.define(StyleNumbers::codeName(n), static_cast<ZunaSymbol*>(style));
        } else if (lead == 0x4C) {
            CodeInput in(line, &lines);
            auto ctx = doc.context(codeStyles);
            ZunaPage* page = readPageCode(in, ctx);
            if (page) {
                doc.owned.push_back(page);
                checkRoundTrip(*page, doc);
            }
        } else if (lead == 0x8C) {
            CodeInput in(line, &lines);
            readEmbeddedFile(in, "");
        } else if (lead == 'S') {
            const char* p = line.c_str() + 1;
            int n = readNumber(p);
            if (*p) ++p;  // the '=' after the number
            ZunaSymbol* style = nullptr;
            readStyleText(p, &style, doc.table, 0, nullptr);
            if (style) textStyles.define("S" + std::to_string(n), style);
        } else if (lead == 'P') {
            TextInput in(line, &lines);
            auto ctx = doc.context(textStyles);
            ZunaPage* page = readPageText(in, ctx);
            if (page) doc.owned.push_back(page);
        }
    }
    return 0;
}
