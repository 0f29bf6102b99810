// Byte-code of numbers, strings, style references and formats. The expected
// bytes are written out by hand from the code tables, never taken from the
// writer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "baselib/ArgcArgv.h"
#include "engine/model/CellFormat.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/FormatCode.h"

namespace {

// Each value is cut to one char, so 0 to 255 give one byte apiece; the expected codes are built
// with it byte by byte.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Two hex digits and a space per byte; comparing the hex forms makes a failed check print the
// bytes readably.
std::string hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(hex(actual), hex(expected))

// The bytes of the default format written with no reference:
// face "Arial", justification 0, 8 points, weight 4, no italic, underline or
// strike-out, escapement 0, black text, no background, no added height.
const std::string kDefaultFormat =
    bytes({0x8F, 0x85, 'A',  'r',  'i',  'a',  'l',  0x6C, 0x7C, 0xD0, 0x84,
           0x70, 0x72, 0x74, 0x76, 0x80, 0xA0, 0x8A, 0x08, 0x80, 0x80});

}  // namespace

TEST(ElementCodeNumbers, NumbersStringsAndRectanglesHaveTheirBytes) {
    std::string out;
    // A number is two bytes with the top bit set, high seven bits first: 0 gives 0x80 0x80 and
    // 16383 gives 0xFF 0xFF.
    writeCodeNumber(out, 0);
    writeCodeNumber(out, 16383);
    writeCodeNumber(out, 16385);  // bit 14 is not in the bytes
    EXPECT_BYTES(out, bytes({0x80, 0x80, 0xFF, 0xFF, 0x80, 0x81}));

    CodeInput in(out);
    EXPECT_EQ(readCodeNumber(in, 0), 0);
    EXPECT_EQ(readCodeNumber(in, 0), 16383);
    // The second argument supplies the bits above the fourteen written: with 1, the bytes 0x80
    // 0x81 read back as 1 + 16384 = 16385.
    EXPECT_EQ(readCodeNumber(in, 1), 16385);
    EXPECT_FALSE(in.failed());

    out.clear();
    writeCodeRect(out, 100, 200, 20000, 300);
    // After the lead 0x78 come the left edge, a byte carrying the edges' bits above fourteen, then
    // top, right and bottom. Right 20000 is 16384 + 3616, so its bytes are 0x9C 0xA0 and the extra
    // byte is 0xC4 instead of the plain 0xC0.
    EXPECT_BYTES(out, bytes({0x78, 0x80, 0xE4, 0xC4, 0x81, 0xC8, 0x9C, 0xA0, 0x82, 0xAC}));
    CodeInput rect(out);
    std::int32_t l, t, r, b;
    ASSERT_TRUE(readCodeRect(rect, l, t, r, b));
    EXPECT_EQ(l, 100);
    EXPECT_EQ(t, 200);
    EXPECT_EQ(r, 20000);
    EXPECT_EQ(b, 300);

    out.clear();
    writeCodePair(out, 0xC000, 5);
    // The lead 0xFC is 0xF0 with the two high bits of 0xC000 at bits 2 and 3; the first value's
    // low fourteen bits are zero (0x80 0x80) and the second is 5 (0x80 0x85).
    EXPECT_BYTES(out, bytes({0xFC, 0x80, 0x80, 0x80, 0x85}));

    struct {
        int n;
        std::string code;
    } styles[] = {{5, bytes({0xE5})},
                  {31, bytes({0xFF})},
                  {32, bytes({0x8D, 0xA0})},
                  {127, bytes({0x8D, 0xFF})}};
    // Styles below 32 take one byte, 0xE0 plus the number; from 32 up to 127 they take 0x8D and
    // then 0x80 plus the number.
    for (auto& s : styles) {
        std::string code;
        writeStyleCode(code, s.n);
        EXPECT_BYTES(code, s.code);
        CodeInput back(code);
        EXPECT_EQ(readStyleCode(back), s.n);
    }
}

TEST(ElementCodeNumbers, StringLengthsUseOneByteBelow32) {
    std::string t31(31, 'x'), t32(32, 'y');
    std::string out;
    writeCodeString(out, t31);
    // Below 32 the length sits in one byte, 0xC0 plus the length, so 31 gives 0xDF.
    EXPECT_BYTES(out, "\xDF" + t31);
    out.clear();
    writeCodeString(out, t32);
    // From 32 the lead is 0x8E and the length follows as a two-byte number: 32 gives 0x80 0xA0.
    EXPECT_BYTES(out, bytes({0x8E, 0x80, 0xA0}) + t32);
    out.clear();
    writeCodeString(out, "");
    // The empty text writes no bytes at all, not even a length.
    EXPECT_EQ(out, "");
    writeCodeString(out, "a\nb\n");  // line feeds are left out
    EXPECT_BYTES(out,
                 "\xC2"
                 "ab");
    // Texts the short form cannot take as they are: their length is counted
    // without the line feeds, and cut at the longest a number holds.
    const struct {
        std::string text;
        std::string code;
    } awkward[] = {
        {"\n\n", ""},
        {t31 + "\n", "\xDF" + t31},
        {"\n" + t32, bytes({0x8E, 0x80, 0xA0}) + t32},
        {std::string(20000, 'z'), bytes({0x8E, 0xFF, 0xFF}) + std::string(16383, 'z')},
    };
    for (const auto& a : awkward) {
        // Starting from "head" shows the writer appends and leaves earlier bytes as they were.
        out = "head";
        writeCodeString(out, a.text);
        EXPECT_BYTES(out, "head" + a.code) << a.text.size();
    }

    // No string code under the cursor: the empty text, nothing consumed.
    CodeInput none(bytes({0x6C}));
    EXPECT_EQ(readCodeString(none, true), "");
    EXPECT_EQ(none.peek(), 0x6C);

    // A short-form string followed by a long-form one; both reads together end exactly at the
    // input's end.
    CodeInput both("\xDF" + t31 + "\x8E\x80\xA0" + t32);
    EXPECT_EQ(readCodeString(both, true), t31);
    EXPECT_EQ(readCodeString(both, true), t32);
    EXPECT_TRUE(both.atEnd());
}

TEST(ElementCodeNumbers, TextsEndingInCarriageReturnTakeThemBack) {
    // The line end strips "\r\r"; a text that runs exactly into them keeps them.
    CodeInput in(
        std::string("\xC4"
                    "ab\r\r"));
    // The length 4 takes the two carriage returns as part of the text.
    EXPECT_EQ(readCodeString(in, true), "ab\r\r");
    EXPECT_FALSE(in.failed());

    CodeInput over(
        std::string("\xC5"
                    "ab\r\r"));
    // Length 5 asks for one byte beyond them: the read gives the empty text and marks the input
    // failed.
    EXPECT_EQ(readCodeString(over, true), "");
    EXPECT_TRUE(over.failed());
}

TEST(ElementCodeNumbers, DamagedCodesFailTheInput) {
    struct {
        const char* what;
        std::string line;
        // Each case feeds damaged bytes to one reader, which must leave the input failed with a
        // message.
        std::function<void(CodeInput&)> read;
    } cases[] = {
        {"number cut short", bytes({0x81}), [](CodeInput& in) { readCodeNumber(in, 0); }},
        {"number byte without top bit", bytes({0x81, 0x05}),
         [](CodeInput& in) { readCodeNumber(in, 0); }},
        {"rectangle lead", bytes({0x70, 0x80, 0x80}),
         [](CodeInput& in) {
             std::int32_t a, b, c, d;
             readCodeRect(in, a, b, c, d);
         }},
        {"triple lead", bytes({0x78, 0x80, 0x80, 0x10, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
         [](CodeInput& in) {
             std::int32_t a, b, c, d;
             readCodeRect(in, a, b, c, d);
         }},
        {"huge string length", bytes({0x8E, 0xFF, 0xFF, 'a'}),
         [](CodeInput& in) { readCodeString(in, true); }},
        {"face name past the line", bytes({0x8F, 0x8A, 'A'}),
         [](CodeInput& in) {
             ZunaTable t;
             CellFormat f;
             readFormatCode(f, in, t, nullptr);
         }},
        {"size byte missing", bytes({0x7C}),
         [](CodeInput& in) {
             ZunaTable t;
             CellFormat f;
             readFormatCode(f, in, t, nullptr);
         }},
    };
    for (auto& c : cases) {
        CodeInput in(c.line);
        // The loop ignores what each reader returns; only the input's failed state and message are
        // checked.
        c.read(in);
        EXPECT_TRUE(in.failed()) << c.what;
        EXPECT_FALSE(in.error().empty()) << c.what;
    }
}

TEST(StandardColours, CodesAndIndexes) {
    // Seventeen entries; the RGB values keep red in the low byte, so 0x0000FF is red and 0xFF0000
    // blue.
    EXPECT_EQ(standardColours.size(), 17u);
    EXPECT_EQ(standardColours[9], 0x0000FF);   // red
    EXPECT_EQ(standardColours[12], 0xFF0000);  // blue
    EXPECT_EQ(standardColours[7], 0xC0C0C0);
    EXPECT_EQ(standardColourCode(0), 0);
    // A standard colour's code is its index negated (red, index 9, gives -9); black and a colour
    // outside the table come back as themselves, 0 and 8, and -1 gives -16.
    EXPECT_EQ(standardColourCode(0x0000FF), -9);
    EXPECT_EQ(standardColourCode(-1), -16);
    EXPECT_EQ(standardColourCode(0x000008), 8);
    // standardColourIndex takes the 16-bit packed word, not an RGB value: yellow's packed word
    // gives 11, and a colour outside the table gives -1.
    EXPECT_EQ(standardColourIndex(0xFFFF), 16);
    PackedColour c;
    c.setRgb(0x00FFFF);  // yellow
    EXPECT_EQ(standardColourIndex(static_cast<std::uint16_t>(c.word)), 11);
    c.setRgb(0x000008);
    EXPECT_EQ(standardColourIndex(static_cast<std::uint16_t>(c.word)), -1);
}

// ---------------------------------------------------------------------------

class FormatCode : public ::testing::Test {
protected:
    FormatCode() {
        faces.add("Arial");
        faces.add("Verdana");
    }
    // With ref null the whole format is written; with a ref only what differs from it.
    std::string code(const CellFormat& f, const CellFormat* ref) {
        std::string out;
        writeFormatCode(out, f, ref);
        return out;
    }
    CellFormat read(const std::string& line, const CellFormat& start = CellFormat()) {
        CellFormat f = start;
        CodeInput in(line);
        // -1 means the reader used up the input without meeting a byte outside the format codes;
        // any other value is that byte.
        int stop = readFormatCode(f, in, table, &faces);
        EXPECT_EQ(stop, -1);
        EXPECT_FALSE(in.failed()) << in.error();
        return f;
    }

    ZunaTable table;
    ArgcArgv faces;
};

TEST_F(FormatCode, DefaultFormatWithoutReference) {
    CellFormat f;
    // The default format is 21 bytes: face 0x8F 0x85 "Arial", justification 0x6C, size 0x7C 0xD0
    // (80 tenths of a point), weight 0x84, the flag bytes 0x70 0x72 0x74, escapement 0x76 0x80,
    // black text 0xA0, no background 0x8A and points after 0x08 0x80 0x80.
    EXPECT_BYTES(code(f, nullptr), kDefaultFormat);

    f.border = 0x1111;
    // A border goes in front of the rest: 0x1111 is 4369, over 127, so it takes the lead 0x90 and
    // the number 0xA2 0x91 (34 x 128 + 17).
    EXPECT_BYTES(code(f, nullptr), bytes({0x90, 0xA2, 0x91}) + kDefaultFormat);
}

TEST_F(FormatCode, EqualToTheStyleWritesOnlyTheBorder) {
    CellFormat style, f;
    style.font.face = table.fontFaceSymbol("Verdana");
    style.font.setFlag(CellFont::Italic, true);
    style.justification = 3;
    f.copyFrom(style, 0);
    // A format equal to its reference writes nothing.
    EXPECT_EQ(code(f, &style), "");
    f.border = 5;
    // A border from 0 to 15 fits in one byte, 0x10 plus the border, so 5 is 0x15.
    EXPECT_BYTES(code(f, &style), bytes({0x15}));
}

TEST_F(FormatCode, EachFieldThatDiffersFromTheStyle) {
    CellFormat style;
    style.font.face = table.fontFaceSymbol("Verdana");
    // Justification 0 is 0x6C and 3 is 0x6F, while 4 has 0x8B; up to 127 a value takes 0x7E and
    // one byte, above that 0x94 and two bytes, with bits above fourteen added to the lead, so
    // 0x8000 gives 0x96. Borders split the same way with 0x7F and 0x90, and sizes with 0x7C and
    // 0x7D: 12.7 points fits one byte, 12.8 points needs two.
    struct Case {
        const char* what;
        std::function<void(CellFormat&)> change;
        // Escapement 12 goes as 12 x 20 = 240: its low seven bits give 0xF0 and bit 7 raises the
        // lead from 0x76 to 0x77. A colour in the standard table is one byte, 0xA0 plus the index
        // for text and 0xB0 plus it for the background; any other colour takes 0x98 or 0x9C and a
        // two-byte number.
        std::string expected;
    } cases[] = {
        {"face", [&](CellFormat& f) { f.font.face = table.fontFaceSymbol("Arial"); },
         bytes({0x8F, 0x85, 'A', 'r', 'i', 'a', 'l'})},
        {"justification 3", [](CellFormat& f) { f.justification = 3; }, bytes({0x6F})},
        {"justification 4", [](CellFormat& f) { f.justification = 4; }, bytes({0x8B})},
        {"justification 0x12", [](CellFormat& f) { f.justification = 0x12; }, bytes({0x7E, 0x92})},
        {"justification 200", [](CellFormat& f) { f.justification = 200; },
         bytes({0x94, 0x81, 0xC8})},
        {"justification 0x8000", [](CellFormat& f) { f.justification = 0x8000; },
         bytes({0x96, 0x80, 0x80})},
        {"size 12.7 points", [](CellFormat& f) { f.font.size = -127; }, bytes({0x7C, 0xFF})},
        {"size 12.8 points", [](CellFormat& f) { f.font.size = -128; }, bytes({0x7D, 0x81, 0x80})},
        {"bold", [](CellFormat& f) { f.font.setWeightNibble(7); }, bytes({0x87})},
        {"points after", [](CellFormat& f) { f.pointsAfter = 300; }, bytes({0x08, 0x82, 0xAC})},
        {"italic", [](CellFormat& f) { f.font.setFlag(CellFont::Italic, true); }, bytes({0x71})},
        {"underline", [](CellFormat& f) { f.font.setFlag(CellFont::Underline, true); },
         bytes({0x73})},
        {"strike-out", [](CellFormat& f) { f.font.setFlag(CellFont::StrikeOut, true); },
         bytes({0x75})},
        {"escapement 12", [](CellFormat& f) { f.font.escapement = 12; }, bytes({0x77, 0xF0})},
        {"red text", [](CellFormat& f) { f.textColour.setRgb(0x0000FF); }, bytes({0xA9})},
        {"text RGB(8,0,0)", [](CellFormat& f) { f.textColour.setRgb(0x000008); },
         bytes({0x98, 0x80, 0x81})},
        {"white background", [](CellFormat& f) { f.backColour.setRgb(0xFFFFFF); }, bytes({0xBF})},
        {"background RGB(0,0,16)", [](CellFormat& f) { f.backColour.setRgb(0x100000); },
         bytes({0x9C, 0x90, 0x80})},
        {"border 16", [](CellFormat& f) { f.border = 16; }, bytes({0x7F, 0x90})},
        {"border 127", [](CellFormat& f) { f.border = 127; }, bytes({0x7F, 0xFF})},
        {"border 128", [](CellFormat& f) { f.border = 128; }, bytes({0x90, 0x81, 0x80})},
        {"border 0xFFFF", [](CellFormat& f) { f.border = 0xFFFF; }, bytes({0x93, 0xFF, 0xFF})},
    };
    // Each case starts from a copy of the style, changes one field, and must write only that
    // field's code.
    for (const Case& c : cases) {
        CellFormat f;
        f.copyFrom(style, 0);
        c.change(f);
        std::string written = code(f, &style);
        EXPECT_BYTES(written, c.expected) << c.what;
        // Read back over the style's format: the same format again.
        CellFormat back = read(c.expected, [&] {
            CellFormat s;
            s.copyFrom(style, 0);
            return s;
        }());
        EXPECT_STREQ(back.font.faceName(), f.font.faceName()) << c.what;
        EXPECT_EQ(back.justification, f.justification) << c.what;
        EXPECT_EQ(back.font.size, f.font.size) << c.what;
        EXPECT_EQ(back.font.flags & 0x7F, f.font.flags & 0x7F) << c.what;
        EXPECT_EQ(back.pointsAfter, f.pointsAfter) << c.what;
        EXPECT_EQ(back.font.escapement, f.font.escapement) << c.what;
        EXPECT_EQ(back.textColour.rgb(), f.textColour.rgb()) << c.what;
        EXPECT_EQ(back.backColour.rgb(), f.backColour.rgb()) << c.what;
        EXPECT_EQ(back.border, f.border) << c.what;
    }
}

TEST_F(FormatCode, EveryFieldAgainstTheStyleInTheOrderOfTheReference) {
    // With a reference the added height comes right after the weight, not
    // last as without one.
    CellFormat style, f;
    // Every field differs from the empty style: border 0x22 comes first in its one-byte form 0x7F
    // 0xA2, then face, justification, size 100 tenths (0x7C 0xE4), weight, points after 20 (0x08
    // 0x80 0x94), the three flags, escapement, text and background.
    f.border = 0x22;
    f.font.face = table.fontFaceSymbol("Verdana");
    f.justification = 3;
    f.font.size = -100;
    f.font.setWeightNibble(7);
    f.pointsAfter = 20;
    f.font.setFlag(CellFont::Italic, true);
    f.font.setFlag(CellFont::Underline, true);
    f.font.setFlag(CellFont::StrikeOut, true);
    f.font.escapement = 12;
    f.textColour.setRgb(0x0000FF);
    f.backColour.setRgb(0xFFFFFF);
    EXPECT_BYTES(code(f, &style), bytes({0x7F, 0xA2, 0x8F, 0x87, 'V',  'e',  'r',  'd',  'a',
                                         'n',  'a',  0x6F, 0x7C, 0xE4, 0x87, 0x08, 0x80, 0x94,
                                         0x71, 0x73, 0x75, 0x77, 0xF0, 0xA9, 0xBF}));
}

TEST_F(FormatCode, DocumentedLossesOfTheCode) {
    // A text colour of none shares black's code and reads back black; a
    // background of none keeps its own code.
    CellFormat f;
    f.textColour.setRgb(0xFFFFFFFFu);
    CellFormat back = read(code(f, nullptr));
    EXPECT_EQ(back.textColour.rgb(), 0);
    EXPECT_EQ(back.backColour.rgb(), -1);

    // Only the low 8 bits of E x 20 travel.
    f = CellFormat();
    f.font.escapement = 45;
    // 45 x 20 = 900; its low 8 bits are 132, which reads back as 132 / 20 = 6.
    EXPECT_EQ(read(code(f, nullptr)).font.escapement, (900 & 0xFF) / 20);
}

TEST_F(FormatCode, SizesSetTheUnscaledCopiesAndFacesAreChecked) {
    CellFormat f = read(
        bytes({0x7D, 0x81, 0xC8, 0x08, 0x80, 0x8A, 0x8F, 0x87, 'V', 'e', 'r', 'd', 'a', 'n', 'a'}));
    EXPECT_EQ(f.font.size, -200);
    EXPECT_EQ(f.font.unscaledSize, -200);
    EXPECT_EQ(f.pointsAfter, 10);
    EXPECT_EQ(f.unscaledPointsAfter, 10);
    EXPECT_STREQ(f.font.faceName(), "Verdana");
    EXPECT_EQ(f.font.face->type, SY_FONT_FACE_NAME);

    // A face the system does not have becomes Arial.
    CellFormat g = read(bytes({0x8F, 0x86, 'W', 'i', 'n', 'g', 'z', 'z'}));
    EXPECT_STREQ(g.font.faceName(), "Arial");
    // The unknown name is not added to the symbol table.
    EXPECT_EQ(table.find("Wingzz"), nullptr);

    // A byte that is no format code ends the format and stays for the caller.
    CodeInput in(bytes({0x71, 0x4E}));
    CellFormat h;
    // The stopping byte is returned instead of -1, and the codes read before it still apply.
    EXPECT_EQ(readFormatCode(h, in, table, &faces), 0x4E);
    EXPECT_TRUE(h.font.isItalic());
    EXPECT_EQ(in.peek(), 0x4E);
}

TEST_F(FormatCode, RoundTripWithoutReference) {
    CellFormat f;
    f.font.face = table.fontFaceSymbol("Verdana");
    f.font.size = f.font.unscaledSize = -20000;  // beyond the code: the largest size
    f.font.setWeightNibble(12);                  // beyond 9: weight 9
    f.font.setFlag(CellFont::Underline, true);
    f.justification = 0x21;
    f.textColour.setRgb(0x123456);
    f.backColour.setRgb(0x00FF00);
    f.pointsAfter = 16383;
    f.border = 0x4321;
    CellFormat back = read(code(f, nullptr));
    EXPECT_STREQ(back.font.faceName(), "Verdana");
    // -16383 is the largest size the two-byte code holds.
    EXPECT_EQ(back.font.size, -16383);
    EXPECT_EQ(back.font.weightNibble(), 9u);
    EXPECT_TRUE(back.font.isUnderline());
    EXPECT_FALSE(back.font.isItalic());
    EXPECT_EQ(back.justification, 0x21);
    EXPECT_EQ(back.textColour.rgb(), f.textColour.rgb());
    EXPECT_EQ(back.backColour.rgb(), 0x00FF00);
    EXPECT_EQ(back.pointsAfter, 16383);
    // 0x4321 is past 16383, so its top bits travel in the lead byte and it comes back whole.
    EXPECT_EQ(back.border, 0x4321);
}

TEST(BreakMark, TitlesEndingInAFigureGetTheMark) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Total (  45%)", "Total \x01(45%)"}, {"Table 3 (  12.5%)", "Table 3 \x01(12.5%)"},
        {"Total (45%) x", "Total (45%) x"},   {"Total \x01(45%)", "Total \x01(45%)"},
        {"Base (all)", "Base (all)"},         {"(1) and (2)", "(1) and (2)"},
        {"No figure", "No figure"},           {"Mean (-1,5:2)", "Mean \x01(-1,5:2)"},
    };
    // Only these titles are checked, case by case: the two ending in a spaced percentage and "Mean
    // (-1,5:2)" get 0x01 before the final parenthesis with the inner spaces removed; the rest are
    // returned as given.
    for (auto& c : cases) EXPECT_EQ(applyBreakMark(c.in), c.out) << c.in;

    CodeInput in(std::string("\xCD") + "Total (  45%)");
    // With false as its second argument the string read applies the same mark.
    EXPECT_EQ(readCodeString(in, false), "Total \x01(45%)");
}

TEST(StyleRecords, DefineStyleReadsTheFormatCodes) {
    ZunaTable table;
    BaseSymbol* style = nullptr;
    std::string line = "Normal," + bytes({0x71, 0x87, 0x6F}) + "XY";
    char* p = line.data();
    // The name runs to the comma; the bytes after it are format codes: 0x71 italic, 0x87 weight 7,
    // 0x6F justification 3.
    CellFormat* f = defineStyle(&p, &style, &table);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(style, table.findStyle("Normal"));
    EXPECT_TRUE(f->font.isItalic());
    EXPECT_EQ(f->font.weightNibble(), 7u);
    EXPECT_EQ(f->justification, 3);
    EXPECT_STREQ(p, "XY");  // the cursor stops on the first byte that is no code

    // A second record changes only what its codes say.
    std::string again = "Normal," + bytes({0x72 + 1});
    p = again.data();
    // The same style gives back the same format; 0x73 turns underline on while the italic from the
    // first record stays.
    EXPECT_EQ(defineStyle(&p, &style, &table), f);
    EXPECT_TRUE(f->font.isItalic());
    EXPECT_TRUE(f->font.isUnderline());

    // Keywords and faces never become styles.
    table.fontFaceSymbol("Verdana");
    for (const char* name : {"Red,q", "Verdana,q"}) {
        std::string bad = name;
        p = bad.data();
        // A name already in the table as a keyword or a face makes no style: the call returns null
        // and clears the style out-argument.
        EXPECT_EQ(defineStyle(&p, &style, &table), nullptr) << name;
        EXPECT_EQ(style, nullptr);
    }
    EXPECT_EQ(table.find("Verdana")->type, SY_FONT_FACE_NAME);
    // The names keep their own entries: Verdana stays a face and Red gets no format.
    EXPECT_EQ(table.find("Red")->format, nullptr);
}
