/*
 * Checks the cell format pieces: a colour word that keeps each RGB byte as a five-bit level in its
 * low half, border sides kept as nibbles, a cell font turned into a platform log font, and a whole
 * format's defaults and copyFrom. Colours go in through setRgb and come back through rgb() via
 * componentTable, so the low bits of each byte are lost on the way. The tests set high halves of
 * words and foreign flag bits on purpose, to show what each setter and copy leaves alone.
 */
#include "engine/model/CellFormat.h"

#include <gtest/gtest.h>

#include "engine/model/ZunaSymbol.h"

// Each byte rounds to a level and reads back as that level's table value: 0x03 gives level 0 and
// so 0x00, while 0x04 gives level 1 and so 0x08. Only the all-ones input reads back as -1;
// 0x00FFFFFF stays 0x00FFFFFF.
TEST(PackedColour, RoundTripsThroughFiveBitsPerComponent) {
    struct Case {
        std::uint32_t in;
        std::int32_t out;
    } cases[] = {
        {0x00000000, 0x00000000}, {0x00030303, 0x00000000}, {0x00040404, 0x00080808},
        {0x000B0B0B, 0x00080808}, {0x007F7F7F, 0x00808080}, {0x00808080, 0x00808080},
        {0x00C8C8C8, 0x00C8C8C8}, {0x00FCFCFC, 0x00FFFFFF}, {0x00FFFFFF, 0x00FFFFFF},
        {0x000000FF, 0x000000FF}, {0x00FF0000, 0x00FF0000}, {0x0000FF00, 0x0000FF00},
        {0x12345678, 0x00385878},  // bits 24-31 ignored; 0x34 -> 0x38, 0x56 -> 0x58
        {0xFFFFFFFF, -1},
    };
    for (const Case& c : cases) {
        PackedColour p;
        p.setRgb(c.in);
        EXPECT_EQ(p.rgb(), c.out) << std::hex << c.in;
    }
}

// The expected levels fit (c + 4) / 8 held at 31: 247 gives 251 / 8 = 31, and 255 would give 32
// but stays at 31.
TEST(PackedColour, RoundComponentSaturatesAtThirtyOne) {
    struct Case {
        std::uint32_t c, level;
    } cases[] = {{0, 0},    {3, 0},    {4, 1},    {11, 1},   {12, 2},
                 {127, 16}, {128, 16}, {200, 25}, {247, 31}, {255, 31}};
    for (const Case& c : cases) EXPECT_EQ(PackedColour::roundComponent(c.c), c.level) << c.c;
    EXPECT_EQ(componentTable[30], 240);
    EXPECT_EQ(componentTable[31], 255);
}

TEST(PackedColour, SetterKeepsTheHighHalfOfTheWord) {
    PackedColour p(0xABCD0000u);
    // An all-ones input sets every bit of the low half, bit 15 included; a low half of 0xFFFF
    // reads back as -1, as the new format's background shows.
    p.setRgb(0xFFFFFFFFu);
    EXPECT_EQ(p.word, 0xABCDFFFFu);
    p.setRgb(0x00FF0000u);  // blue only: level 31 in bits 10-14, bit 15 cleared
    EXPECT_EQ(p.word, 0xABCD0000u | (31u << 10));
}

// Bottom is nibble 3 and Top nibble 1: 0x8421 gives 8 for Bottom, and withSide(Top, 5) turns
// 0x8421 into 0x8451. Indexes outside 0 to 3 read 0.
TEST(BorderSpec, SidesAreNibbles) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BorderSpec::side(0x1111, i), 1u) << i;
    EXPECT_EQ(BorderSpec::side(0x1111, 4), 0u);
    EXPECT_EQ(BorderSpec::side(0x1111, -1), 0u);
    EXPECT_EQ(BorderSpec::side(0x8421, BorderSpec::Bottom), 8u);
    EXPECT_EQ(BorderSpec::withSide(0x8421, BorderSpec::Top, 5), 0x8451);
}

// A size of 0 or -1 still gives a height of -1, never 0.
TEST(CellFont, LogFontHeightsArePixelsOfANinetySixDpiScreen) {
    struct Case {
        std::int32_t size, height;
    } cases[] = {{-10, -1},   {-80, -10}, {-100, -12}, {-120, -15},
                 {-171, -22}, {-1, -1},   {0, -1},     {-2000000000, -266666666}};
    CellFont f = defaultCellFont();
    for (const Case& c : cases) {
        f.size = c.size;
        EXPECT_EQ(f.logFont()->lfHeight, c.height) << c.size;
    }
}

TEST(CellFont, LogFontCarriesWeightStyleAndFace) {
    ZunaSymbol face;
    std::string longName = "A face name that runs well past thirty-one bytes";
    face.name = longName.c_str();
    face.type = SY_FONT_FACE_NAME;
    CellFont f;
    f.face = &face;
    // setFont stores the size negated, so 120 gives the -15 height that a size of -120 gives in
    // the table above.
    f.setFont(120, 700, 1);
    f.escapement = 45;
    f.setFlag(CellFont::Underline, true);
    f.flags |= 0x80000000u;  // foreign bits ride along

    platform::LogFont* lf = f.logFont();
    EXPECT_EQ(lf->lfHeight, -15);
    EXPECT_EQ(lf->lfWeight, 700);
    EXPECT_EQ(lf->lfItalic, 1);
    EXPECT_EQ(lf->lfUnderline, 1);
    EXPECT_EQ(lf->lfStrikeOut, 0);
    EXPECT_EQ(lf->lfEscapement, 900);
    EXPECT_EQ(lf->lfCharSet, 1);
    EXPECT_EQ(lf->lfOutPrecision, 7);
    EXPECT_EQ(lf->lfQuality, 2);
    EXPECT_EQ(lf->faceName(), longName.substr(0, 31));

    // setFont clears underline and strike-out but keeps the bits above.
    f.setFont(80, 400, 0);
    // Bit 31 stays, underline is cleared, and weight 400 leaves 4 in the low bits.
    EXPECT_EQ(f.flags, 0x80000004u);
    EXPECT_EQ(f.size, -80);
    EXPECT_EQ(f.unscaledSize, -80);
    EXPECT_EQ(f.escapement, 0);
}

TEST(CellFormat, NewFormatIsArialEightPointBlackOnNothing) {
    CellFormat f;
    EXPECT_STREQ(f.font.faceName(), "Arial");
    EXPECT_EQ(f.font.face, defaultFaceSymbol());
    EXPECT_EQ(f.font.face->type, SY_FONT_FACE_NAME);
    EXPECT_EQ(f.font.size, -80);
    EXPECT_EQ(f.font.unscaledSize, -80);
    EXPECT_EQ(f.font.weightNibble(), 4u);
    EXPECT_EQ(f.textColour.word, 0x0000u);
    EXPECT_EQ(f.textColour.rgb(), 0);
    EXPECT_EQ(f.backColour.word, 0xFFFFu);
    EXPECT_EQ(f.backColour.rgb(), -1);
    EXPECT_EQ(f.border, 0);
    EXPECT_EQ(f.justification, 0);
    EXPECT_EQ(f.pointsAfter, 0);
    EXPECT_EQ(f.unscaledPointsAfter, 0);
}

// keepSizes 1 keeps the target's -80 sizes; otherwise the style's size is taken, with its unscaled
// size, or the size when that is 0. The target keeps its border, its 0x100 flag bit and the high
// halves of both colour words, and the style's 0x40000000 flag bit is not taken.
TEST(CellFormat, CopyFromTakesAStyleButNotItsBorder) {
    ZunaSymbol face;
    face.name = "Times New Roman";
    face.type = SY_FONT_FACE_NAME;
    CellFormat style;
    style.font.face = &face;
    style.font.size = -120;
    style.font.unscaledSize = -100;
    style.font.flags = 0x40000000u | CellFont::Italic | CellFont::StrikeOut | 7;
    style.font.escapement = 3;
    style.textColour.setRgb(0x000000FF);
    style.backColour.word = 0x5555FFFFu;
    style.border = 0x2222;
    style.justification = JUSTIFY_RIGHT | JUSTIFY_BOTTOM;
    style.pointsAfter = 20;
    style.unscaledPointsAfter = 99;

    struct Case {
        std::int32_t keepSizes;
        std::int32_t styleUnscaled;
        std::int32_t size, unscaled;
    } cases[] = {
        {0, -100, -120, -100},
        {0, 0, -120, -120},  // no unscaled size: the size stands in
        {1, -100, -80, -80},
    };
    for (const Case& c : cases) {
        style.font.unscaledSize = c.styleUnscaled;
        CellFormat target;
        target.border = 0x1111;
        target.font.flags |= 0x100;
        target.textColour.word |= 0x77770000u;
        target.copyFrom(style, c.keepSizes);

        EXPECT_EQ(target.font.size, c.size);
        EXPECT_EQ(target.font.unscaledSize, c.unscaled);
        EXPECT_EQ(target.font.face, &face);
        EXPECT_EQ(target.font.flags, 0x100u | CellFont::Italic | CellFont::StrikeOut | 7);
        EXPECT_EQ(target.font.escapement, 3);
        EXPECT_EQ(target.justification, JUSTIFY_RIGHT | JUSTIFY_BOTTOM);
        EXPECT_EQ(target.pointsAfter, 20);
        EXPECT_EQ(target.unscaledPointsAfter, 20);  // from pointsAfter, not its unscaled twin
        EXPECT_EQ(target.textColour.word, 0x77770000u | 31u);
        EXPECT_EQ(target.backColour.word, 0x0000FFFFu);  // target keeps its high half
        EXPECT_EQ(target.border, 0x1111);
    }
}
