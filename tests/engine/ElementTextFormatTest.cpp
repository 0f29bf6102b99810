// The readable form of formats and style lines, and its number and text
// readers.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "baselib/ArgcArgv.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/FormatText.h"

// readNumber skips at most one leading comma or equals sign, reads an optional minus and digits,
// and leaves the pointer just past them. With no digits it returns 0, so ",,5" stops after the
// first comma and leaves ",5".
TEST(ElementTextReaders, ReadNumber) {
    struct {
        const char* text;
        std::int32_t value;
        const char* rest;
    } cases[] = {
        {",-12", -12, ""},
        {"=7x", 7, "x"},
        {"-", 0, ""},
        {",,5", 0, ",5"},
        {"42,1", 42, ",1"},
        {"", 0, ""},
        {"99999999999", static_cast<std::int32_t>(99999999999LL & 0xFFFFFFFF), ""},
    };
    // The oversized case expects only the low 32 bits of 99999999999 back, with every digit
    // consumed.
    for (auto& c : cases) {
        const char* p = c.text;
        // Each case checks both the value and where the pointer is left, since the next field is
        // read from there.
        EXPECT_EQ(readNumber(p), c.value) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
    }
}

// readQuoted skips one leading comma, then takes the text between double quotes and steps past the
// closing one. An unclosed quote runs to the end. With no quote it returns an empty string and
// leaves the pointer on the next field, so ",G0" leaves "G0".
TEST(ElementTextReaders, ReadQuoted) {
    struct {
        const char* text;
        const char* value;
        const char* rest;
    } cases[] = {
        {",\"a b\",G0", "a b", ",G0"},
        {"\"x\"", "x", ""},
        {",\"open to the end", "open to the end", ""},
        {",G0", "", "G0"},
        {"G0", "", "G0"},
        {",\"\"", "", ""},
    };
    for (auto& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(readQuoted(p), c.value) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
    }
}

class FormatText : public ::testing::Test {
protected:
    FormatText() {
        // Arial is added first, and a face name that is not in this list later reads back as
        // Arial.
        faces.add("Arial");
        faces.add("Verdana");
    }
    // With a null reference every field that differs from a default CellFormat is written; with a
    // reference only the differences from it are.
    std::string text(const CellFormat& f, const CellFormat* ref) {
        std::string out;
        writeFormatText(out, f, ref);
        return out;
    }
    // Reading starts from a copy of start, so fields absent from the line keep its values, and the
    // whole line must be consumed.
    CellFormat read(const std::string& line, const CellFormat& start = CellFormat()) {
        CellFormat f = start;
        const char* p = line.c_str();
        readFormatText(f, p, table, &faces);
        EXPECT_STREQ(p, "") << line;
        return f;
    }

    ZunaTable table;
    ArgcArgv faces;
};

// Lower-case g and n carry an index into a colour list; upper-case G and N carry a raw colour
// value in decimal. White background is n15 and no text colour is g16, while 0x204060 is written
// as N2113632. Escapement 45 is written as E900, and the negative size -120 as P120.
TEST_F(FormatText, FieldsAgainstTheDefault) {
    struct Case {
        const char* what;
        std::function<void(CellFormat&)> change;
        const char* expected;
    } cases[] = {
        {"default", [](CellFormat&) {}, ",G0,n16"},
        {"red text", [](CellFormat& f) { f.textColour.setRgb(0x0000FF); }, ",g9,n16"},
        {"text RGB(8,0,0)", [](CellFormat& f) { f.textColour.setRgb(0x000008); }, ",G8,n16"},
        {"escapement 45", [](CellFormat& f) { f.font.escapement = 45; }, ",E900,G0,n16"},
        {"white background", [](CellFormat& f) { f.backColour.setRgb(0xFFFFFF); }, ",G0,n15"},
        {"no text colour", [](CellFormat& f) { f.textColour.setRgb(0xFFFFFFFFu); }, ",g16,n16"},
        {"every field",
         [&](CellFormat& f) {
             f.font.face = table.fontFaceSymbol("Verdana");
             f.border = 0xFFFF;
             f.justification = 0x13;
             f.font.size = -120;
             f.font.setWeightNibble(7);
             f.pointsAfter = -20;
             f.font.setFlag(CellFont::Italic, true);
             f.font.setFlag(CellFont::Underline, true);
             f.font.setFlag(CellFont::StrikeOut, true);
             f.backColour.setRgb(0x204060);
         },
         ",F\"Verdana\",B65535,J19,P120,W7,A-20,I,U,K,G0,N2113632"},
    };
    for (const Case& c : cases) {
        CellFormat f;
        c.change(f);
        // Each case is written against the default, then the expected line is read back onto a
        // default format and compared field by field.
        EXPECT_EQ(text(f, nullptr), c.expected) << c.what;
        CellFormat back = read(c.expected);
        EXPECT_STREQ(back.font.faceName(), f.font.faceName()) << c.what;
        EXPECT_EQ(back.border, f.border) << c.what;
        EXPECT_EQ(back.justification, f.justification) << c.what;
        EXPECT_EQ(back.font.size, f.font.size) << c.what;
        // Reading sets the unscaled size and the unscaled points-after to the same values as the
        // scaled ones.
        EXPECT_EQ(back.font.unscaledSize, f.font.size) << c.what;
        // Only the low seven flag bits take part in the comparison.
        EXPECT_EQ(back.font.flags & 0x7F, f.font.flags & 0x7F) << c.what;
        EXPECT_EQ(back.pointsAfter, f.pointsAfter) << c.what;
        EXPECT_EQ(back.unscaledPointsAfter, f.pointsAfter) << c.what;
        EXPECT_EQ(back.font.escapement, f.font.escapement) << c.what;
        // Unlike the byte-code, the text form keeps a text colour of none.
        EXPECT_EQ(back.textColour.rgb(), f.textColour.rgb()) << c.what;
        EXPECT_EQ(back.backColour.rgb(), f.backColour.rgb()) << c.what;
    }
}

// Against a reference, only differing bits are written: upper case to set, lower case to clear.
// Colours equal to the reference are left out too, so an identical pair gives an empty string and
// green against black gives just ",g10".
TEST_F(FormatText, BitsAgainstAReference) {
    CellFormat italic, plain;
    italic.font.setFlag(CellFont::Italic, true);
    EXPECT_EQ(text(italic, &italic), "");
    EXPECT_EQ(text(italic, &plain), ",I");
    EXPECT_EQ(text(plain, &italic), ",i");
    // Reading ",i" onto an italic start clears the italic bit.
    EXPECT_FALSE(read(",i", italic).font.isItalic());

    CellFormat under = plain;
    under.font.setFlag(CellFont::Underline, true);
    under.font.setFlag(CellFont::StrikeOut, true);
    EXPECT_EQ(text(plain, &under), ",u,k");
    EXPECT_EQ(text(under, &plain), ",U,K");

    CellFormat coloured = plain;
    coloured.textColour.setRgb(0x00FF00);
    EXPECT_EQ(text(coloured, &plain), ",g10");
}

TEST_F(FormatText, ReadingStopsAtAnUnknownFieldAndIgnoresBadIndexes) {
    CellFormat f;
    f.textColour.setRgb(0x00FF00);
    std::string line = ",g17,n-1,W7,X1,I";
    const char* p = line.c_str();
    readFormatText(f, p, table, &faces);
    EXPECT_STREQ(p, "X1,I");
    EXPECT_EQ(f.textColour.rgb(), 0x00FF00);  // index 17 names no colour
    EXPECT_EQ(f.backColour.rgb(), -1);
    EXPECT_EQ(f.font.weightNibble(), 7u);
    EXPECT_FALSE(f.font.isItalic());

    // A face missing from the faces list falls back to Arial.
    EXPECT_STREQ(read(",F\"Wingzz\"").font.faceName(), "Arial");
}

TEST_F(FormatText, StyleLines) {
    ZunaSymbol* style = nullptr;
    std::string line = ",Caption,J1,I,G0,n16";
    const char* p = line.c_str();
    // readStyleText reads a style name, finds or makes that style in the table, points the symbol
    // at the style's format and returns that format after applying the line's fields.
    CellFormat* f = readStyleText(p, &style, table, 0, &faces);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(style, table.findStyle("Caption"));
    EXPECT_EQ(style->format, f);
    EXPECT_EQ(f->justification, 1);
    EXPECT_TRUE(f->font.isItalic());

    // Without reset only the fields change; with reset the style starts over.
    std::string more = "Caption,W7";
    p = more.c_str();
    readStyleText(p, &style, table, 0, &faces);
    // Without reset the earlier J1 survives next to the new weight.
    EXPECT_EQ(f->justification, 1);
    EXPECT_EQ(f->font.weightNibble(), 7u);
    p = more.c_str();
    readStyleText(p, &style, table, 1, &faces);
    EXPECT_EQ(f->justification, 0);
    EXPECT_FALSE(f->font.isItalic());
    EXPECT_EQ(f->font.weightNibble(), 7u);

    // A name with a blank names its first word; fields are looked for right
    // after the blank, where none starts.
    std::string blank = "My Style,W7";
    p = blank.c_str();
    CellFormat* g = readStyleText(p, &style, table, 0, &faces);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(style->name, "My");
    // W7 is never reached, so the new style keeps weight 4.
    EXPECT_EQ(g->font.weightNibble(), 4u);

    // Keywords cannot be styles.
    std::string keyword = "Red,W7";
    p = keyword.c_str();
    // A keyword name returns null, clears the style pointer and leaves the keyword's symbol
    // without a format.
    EXPECT_EQ(readStyleText(p, &style, table, 0, &faces), nullptr);
    EXPECT_EQ(style, nullptr);
    EXPECT_EQ(table.find("Red")->format, nullptr);
}

TEST_F(FormatText, StyleLineWrittenAndReadBack) {
    CellFormat f;
    f.font.face = table.fontFaceSymbol("Verdana");
    f.font.size = -100;
    f.backColour.setRgb(0xC0C0C0);
    std::string line = "S3=Title";
    // writeFormatTextLine appends the fields, written against the default, after whatever the line
    // already holds, then adds the given line ending. Size -100 becomes P100, and the grey
    // background is list entry 7.
    writeFormatTextLine(line, f, "\r\n");
    EXPECT_EQ(line, "S3=Title,F\"Verdana\",P100,G0,n7\r\n");
}
