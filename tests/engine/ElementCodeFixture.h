/*
 * Gives the element byte-code tests their shared pieces: helpers that build byte strings and print
 * them as hex, a temporary folder removed with its contents, and a fixture owning the pools,
 * strings, symbol table, style numbers and face list that a read context is built from. The
 * fixture makes two styles, Title in italic and Body with justification 3, and defines them as G1
 * and G2 so style references in read code resolve to them. Elements passed to keep are destroyed
 * with the fixture.
 */
#pragma once
// The document parts the element readers and writers need (pools, arena,
// symbol table, the file's style numbers, the installed faces), two styles,
// and a comparison of elements by meaning.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementCode.h"

inline std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Each byte becomes two hex digits and a space; the four-byte buffer also holds the terminating
// zero. Comparing these strings makes a failed EXPECT_BYTES show the bytes readably.
inline std::string hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(hex(actual), hex(expected))

// The default format written with no reference.
inline const std::string kDefaultFormat =
    bytes({0x8F, 0x85, 'A',  'r',  'i',  'a',  'l',  0x6C, 0x7C, 0xD0, 0x84,
           0x70, 0x72, 0x74, 0x76, 0x80, 0xA0, 0x8A, 0x08, 0x80, 0x80});

// A private folder for a test's files, removed with everything in it.
struct TempFolderGuard {
    TempFolderGuard() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tv-serial-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; if it fails, path stays empty and the destructor
        // removes nothing.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolderGuard() {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

struct ElementFixture : ::testing::Test {
    ElementFixture() {
        faces.add("Arial");
        faces.add("Verdana");
        title = styleForRecord(table, "Title", false);  // number 1
        title->format->font.setFlag(CellFont::Italic, true);
        body = styleForRecord(table, "Body", false);  // number 2
        body->format->justification = 3;
        // Readers look styles up by these names; tests that renumber styles define further names
        // the same way.
        local.define("G1", title);
        local.define("G2", body);
    }
    ~ElementFixture() override {
        // Only elements registered through keep are destroyed here; cells and grids added to a
        // kept page are not in this list.
        for (ZunaList* e : owned) destroyElement(e);
    }

    // hasAttachments is passed on as given; a nonzero value lets a type-0 cell right after an
    // attachment read back as its comment.
    ElementReadContext ctx(int hasAttachments = 0) {
        return ElementReadContext{cellPool, arrayPool, pagePool, strings,
                                  table,    local,     &faces,   hasAttachments};
    }
    template <class T>
    T* keep(T* e) {
        // A null element is ignored, so a read that failed can be wrapped in keep directly.
        if (e) owned.push_back(e);
        return e;
    }
    ZunaCell* cell(platform::Rect r, const char* text, ZunaSymbol* style, int type = ZI_TEXT) {
        return ZunaCell::create(cellPool, r, strings, text, type, style, nullptr);
    }
    ZunaCellArray* grid(platform::Rect r, int rows, int columns) {
        return ZunaCellArray::create(arrayPool, r, rows, columns, nullptr, cellPool, strings);
    }
    ZunaPage* page(platform::Rect r = {0, 0, 11905, 16837}) {
        return keep(ZunaPage::create(pagePool, r, -1, -1, -1));
    }
    static void add(ZunaPage* p, ZunaList* e) { p->appendItem(e); }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    ZunaTable table{64};
    StyleNumbers local;
    ArgcArgv faces;
    ZunaSymbol* title = nullptr;
    ZunaSymbol* body = nullptr;
    std::vector<ZunaList*> owned;
};

// Formats by meaning: what the style sheet compares, plus the border and the
// unscaled sizes.
inline void expectSameFormat(const CellFormat& a, const CellFormat& b, const std::string& where) {
    EXPECT_STREQ(a.font.faceName(), b.font.faceName()) << where;
    EXPECT_EQ(a.justification, b.justification) << where;
    EXPECT_EQ(a.font.size, b.font.size) << where;
    EXPECT_EQ(a.font.unscaledSize, b.font.unscaledSize) << where;
    // Only the low seven font flag bits are compared.
    EXPECT_EQ(a.font.flags & 0x7F, b.font.flags & 0x7F) << where;
    EXPECT_EQ(a.pointsAfter, b.pointsAfter) << where;
    EXPECT_EQ(a.font.escapement, b.font.escapement) << where;
    EXPECT_EQ(a.textColour.rgb(), b.textColour.rgb()) << where;
    EXPECT_EQ(a.backColour.rgb(), b.backColour.rgb()) << where;
    EXPECT_EQ(a.border, b.border) << where;
}

inline const char* styleNameOf(const ZunaList& e) {
    // A styleless element gives "(none)", so EXPECT_STREQ gets a string rather than a null
    // pointer.
    return e.style ? e.style->name : "(none)";
}

// Cells by meaning: rectangle, flags, type, style by name, text, format.
inline void expectSameCell(const ZunaList& a, const ZunaList& b, const std::string& where) {
    EXPECT_EQ(a.rect, b.rect) << where;
    EXPECT_EQ(toBits(a.flags()), toBits(b.flags())) << where;
    EXPECT_EQ(a.type, b.type) << where;
    EXPECT_STREQ(styleNameOf(a), styleNameOf(b)) << where;
    EXPECT_STREQ(a.textOrEmpty(), b.textOrEmpty()) << where;
    expectSameFormat(a.format(), b.format(), where);
}
