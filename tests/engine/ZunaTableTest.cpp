/*
 * Covers the symbol table and the default styles built on it. A ZunaTable built with 64 starts
 * with 91 keyword symbols carrying their own numbers, while nextNumber, the counter shared by
 * fonts and styles, starts at 0. createDefaultStyles adds the 64 default styles in id order and
 * fills the process-wide style metrics from a text measurer. measureText and styleMetrics read
 * those metrics, so they only give results after a load, and freeStyleMetrics must release them at
 * the end of each test.
 */
#include "engine/model/ZunaTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/TextMeasure.h"

// 91 symbols are 53 long names plus 38 aliases. Long names are numbered from 0x10001, so Black,
// the 21st, gets 0x10015, and BN, the first alias, gets 0x10001 + 53 = 0x10036. TR, the last, gets
// 0x10001 + 90 = 0x1005B.
TEST(ZunaTable, KeywordsAreReservedAndNumberedBeforeAnyStyle) {
    ZunaTable t(64);
    EXPECT_EQ(t.count(), 91u);
    EXPECT_EQ(t.nextNumber, 0);

    struct Case {
        const char* name;
        std::int32_t type, number;
    } cases[] = {
        {"BorderNone", 0x3b, 0x10001},
        {"BorderD4", 0x43, 0x10009},
        {"BorderLeft", 0x32, 0x1000A},
        {"Black", 0x48, 0x10015},
        {"Red", 0x51, 0x1001E},
        {"White", 0x57, 0x10024},
        {"Style", 0x29, 0x10025},
        {"Transparent", 0x58, 0x10035},
        {"BN", 0x3b, 0x10036},  // the first alias follows the 53 long names
        {"TR", 0x58, 0x1005B},  // the last symbol of all
        {"SY", 0x29, 0},
        {"F", 0x2b, 0},
        {"JR1", 0x47, 0},
    };
    for (const Case& c : cases) {
        ZunaSymbol* s = t.find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->type, c.type) << c.name;
        // Cases with number 0 check only the type.
        if (c.number) {
            EXPECT_EQ(s->number, c.number) << c.name;
        }
    }
    // Every name in seeding order, long names first, then the aliases.
    std::string names;
    for (const ZunaKeyword& k : keywordTable)
        names += std::string(names.empty() ? "" : " ") + k.name;
    EXPECT_EQ(names,
              "BorderNone Border1 Border1_5 Border2 Border4 BorderD1 BorderD1_5 BorderD2 BorderD4 "
              "BorderLeft BorderTop BorderRight BorderBottom JustifyLeft JustifyCenter "
              "JustifyRight JustifyRight1 JustifyMiddle JustifyTop JustifyBottom Black DRed "
              "DGreen DYellow DBlue DMagenta DCyan Gray DGray Red Green Yellow Blue Magenta Cyan "
              "White Style Justify Font PointSize Weight Italic Underline ForeGround BackGround "
              "Cell Type StyleName CellArray Page SimpleCell BitmapCell Transparent "
              "BN B1 B15 B2 B4 BD1 BD15 BD2 BD4 BL BT BR BB JL JC JR JR1 JM JT JB Black DRed "
              "DGreen DYellow DBlue DMagenta DCyan Gray DGray Red Green Yellow Blue Magenta Cyan "
              "White ST SY JU F PS WT IT UL FG BG C TY SN CA PG SC BM TR");

    for (const ZunaKeyword& k : keywordTable) EXPECT_EQ(t.find(k.name)->type, k.code) << k.name;

    std::set<std::int32_t> numbers;
    // 91 distinct numbers between 0x10001 and 0x1005B means the keyword numbers have no gaps and
    // no repeats.
    t.forEach([&](BaseSymbol* b) { numbers.insert(static_cast<ZunaSymbol*>(b)->number); });
    EXPECT_EQ(numbers.size(), 91u);
    EXPECT_EQ(*numbers.begin(), 0x10001);
    EXPECT_EQ(*numbers.rbegin(), 0x1005B);

    // A keyword is neither a style nor a face.
    EXPECT_EQ(t.intern("Red")->type, 0x51);
    EXPECT_EQ(t.findStyle("Red"), nullptr);
    ZunaSymbol* face = t.fontFaceSymbol("Red");
    EXPECT_EQ(face->type, SY_FONT_FACE_NAME);
    EXPECT_STREQ(face->name, "Arial");
}

// A new table's counter is 0, so Verdana gets 1, the style numbered next gets 2 and Tahoma gets 3.
// A second lookup of Verdana returns the same symbol without using up a number.
TEST(ZunaTable, FacesAndStylesShareOneCounter) {
    ZunaTable t(64);
    ZunaSymbol* verdana = t.fontFaceSymbol("Verdana");
    EXPECT_EQ(verdana->number, 1);
    EXPECT_EQ(verdana->type, SY_FONT_FACE_NAME);
    EXPECT_EQ(t.fontFaceSymbol("Verdana"), verdana);
    EXPECT_EQ(t.numbered(t.intern("MyStyle"))->number, 2);
    EXPECT_EQ(t.fontFaceSymbol("Tahoma")->number, 3);
    EXPECT_EQ(t.nextNumber, 3);

    // A style's name cannot become a face; with "Arial" itself a style the
    // process-wide face stands in.
    t.intern("Arial")->type = SY_STYLE_ID;
    // Even with "Arial" made a style, repeated lookups of a new face name return one and the same
    // symbol.
    EXPECT_EQ(t.fontFaceSymbol("MyStyle2"), t.fontFaceSymbol("MyStyle2"));
    t.find("MyStyle")->type = SY_STYLE_ID;
    EXPECT_EQ(t.fontFaceSymbol("MyStyle"), defaultFaceSymbol());
}

TEST(DefaultStyles, SixtyFourNamesByIdAndNoKeywordAmongThem) {
    // The whole list in id order, so that a misspelt or misplaced name shows.
    const char* const expected =
        "TotalPercent TotalNormal Percent Normal PercentU NormalU SubtotNormal SubtotPercent "
        "TopCaption Caption TotalCaption BottomCaption EmptyLine BaseDataHeading "
        "BaseTextHeading LeftHeading LeftBoldHeading LeftSubHeading UserDefinedHeading "
        "PageNumber Date MainTitle SubTitle LeftTitle LeftUnderlineTitle LeftSubTitle "
        "LeftUnderlineSubTitle UserDefinedTitle VariableNamesTitle FilterTitle LevelTitle "
        "WeightTitle UnitsTitle MeansTitle TypeTitle LeftBaseTitle TableTitle BoldFooter "
        "BoldRightFooter BoldCenterFooter Footer RightFooter CenterFooter Annotation RightTitle "
        "BaseNormal BaseNormalU BasePercent BasePercentU LeftMainTitle RightMainTitle "
        "WtBaseDataHeading UnwBaseDataHeading SigNormal SigNormalU SigPercent SigPercentU "
        "UserDef1 UserDef2 UserDef3 UserDef4 UserDef5 TotalPercentU TotalNormalU";
    std::string joined;
    // The id lookup is checked in both directions for each of the 64 names.
    for (int id = 0; id < 64; ++id) {
        if (id) joined += ' ';
        joined += defaultStyleNames[id];
        EXPECT_EQ(defaultStyleId(defaultStyleNames[id]), id);
    }
    EXPECT_EQ(joined, expected);
    // Lookup is case-sensitive: "normal" is not "Normal" and gives -1.
    EXPECT_EQ(defaultStyleId("normal"), -1);
    EXPECT_EQ(defaultStyleId("Default"), -1);

    // No default style name is already a seeded keyword, and the set size shows the 64 names are
    // all distinct.
    ZunaTable t(64);
    std::set<std::string> distinct;
    for (const char* n : defaultStyleNames) {
        distinct.insert(n);
        EXPECT_EQ(t.find(n), nullptr) << n;
    }
    EXPECT_EQ(distinct.size(), 64u);
}

namespace {

// Hand-computable widths at 8 points (em 160 twips): every byte 100, blank 40,
// digits 90, '%' 150, '5' 95; lines 200 high.
struct DefaultStylesTest : ::testing::Test {
    // '5' is set after the digit loop so that it overrides 90 with 95. Ascent 160 plus descent 40
    // gives the 200-twip lines.
    DefaultStylesTest() : dc(160, 100) {
        dc.setWidth(' ', 40);
        for (char d = '0'; d <= '9'; ++d) dc.setWidth(d, 90);
        dc.setWidth('5', 95);
        dc.setWidth('%', 150);
        dc.setAscentDescent(160, 40);
        dc.setAveCharWidth(80);
    }
    // The metrics built by createDefaultStyles live outside the table, so they are freed here
    // after each test.
    ~DefaultStylesTest() override { freeStyleMetrics(); }
    platform::FixedWidthTextMeasurer dc;
    ZunaTable table{64};
};

}  // namespace

TEST_F(DefaultStylesTest, TemplateStylesKeepTheirFormatsAndTheRestFollowInIdOrder) {
    // As a template read before would leave it: Normal defined, 12 points.
    ZunaSymbol* normal = table.numbered(table.intern("Normal"));
    normal->type = SY_STYLE_ID;
    normal->format = table.newFormat();
    normal->format->font.setFont(120, 700, 0);
    normal->format->pointsAfter = 15;
    ASSERT_EQ(normal->number, 1);

    createDefaultStyles(dc, table);

    EXPECT_EQ(table.find("Normal"), normal);
    EXPECT_EQ(normal->number, 1);
    EXPECT_EQ(normal->format->font.size, -120);
    for (int id = 0; id < 64; ++id) {
        ZunaSymbol* s = table.findStyle(defaultStyleNames[id]);
        ASSERT_NE(s, nullptr) << id;
        if (id == 3) continue;
        // Normal (id 3) already holds 1, so ids 0 to 2 get 2 to 4 and ids 4 to 63 get id + 1, 5 to
        // 64. That leaves nextNumber at 64. Every style created here gets Arial at 8 points and a
        // back colour of -1.
        EXPECT_EQ(s->number, id < 3 ? id + 2 : id + 1) << id;
        EXPECT_STREQ(s->format->font.faceName(), "Arial");
        EXPECT_EQ(s->format->font.size, -80);
        EXPECT_EQ(s->format->backColour.rgb(), -1);
    }
    EXPECT_EQ(table.nextNumber, 64);

    const StyleMetrics* m = styleMetrics();
    ASSERT_NE(m, nullptr);
    // Index 9 is the tab, which has width 0 in every style's table.
    for (int id = 0; id < 64; ++id) EXPECT_EQ(m[id].charWidth[9], 0) << id;
    EXPECT_EQ(m[0].charWidth['A'], 100);
    EXPECT_EQ(m[0].lineHeight, 200);
    EXPECT_EQ(m[0].aveCharWidth, 80);
    // Normal at 12 points (em 240) plus 15 tenths of a point after each line.
    EXPECT_EQ(m[3].charWidth['A'], 150);
    EXPECT_EQ(m[3].lineHeight, 300 + 30);

    // A second load replaces the table (the old one is freed, as the leak
    // checker of the test build confirms) and measures the same.
    createDefaultStyles(dc, table);
    EXPECT_EQ(styleMetrics()[3].lineHeight, 330);
    EXPECT_EQ(table.nextNumber, 64);
}

TEST_F(DefaultStylesTest, MeasureTextFollowsTheWidthTable) {
    createDefaultStyles(dc, table);
    struct Case {
        const char* text;
        double scale;
        int result, height, width;
    } cases[] = {
        {"", 1.0, 0, 200, 80},         // one blank, plus the blank of spacing
        {"12", 1.0, 1, 200, 220},      // 90 + 90 + 40
        {"12\t5", 1.0, 1, 200, 386},   // 180 + digit 0 for the tab + 95 * 4/5 (76) + 40
        {"1\n55", 1.0, 1, 200, 372},   // 90 + digit 0 (90) + 76 + 76 + 40
        {"1\t\t5", 1.0, 1, 200, 386},  // every tab counts a whole digit
        {"%", 0.5, 1, 100, 95},        // (150 + 40) x 0.5
        {"A", 0.333, 1, 66, 47},       // 140 x 0.333 + 0.5 -> 47; 200 x 0.333 -> 66
    };
    for (const Case& c : cases) {
        // Starting at -7 shows that each case really writes both outputs.
        int height = -7, width = -7;
        EXPECT_EQ(measureText(c.text, &height, &width, "Normal", c.scale), c.result) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
    }

    int space = 0, digit = 0, percent = 0, h = 0, w = 0;
    // At scale 2 with Percent's 8-point widths: blank 40 * 2 = 80, digit 90 * 2 = 180, '%' 150 * 2
    // = 300.
    measureText("x", &h, &w, "Percent", 2.0, &space, &digit, &percent);
    EXPECT_EQ(space, 80);
    EXPECT_EQ(digit, 180);
    EXPECT_EQ(percent, 300);

    // A style that is not a default style leaves every output alone.
    h = w = space = -1;
    // For a name that is not a default style, the return is still 1 for non-empty text and 0 for
    // empty text, but no output is written.
    EXPECT_EQ(measureText("abc", &h, &w, "Default", 1.0, &space), 1);
    EXPECT_EQ(measureText("", &h, &w, "normal", 1.0, &space), 0);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(space, -1);
}

TEST(DefaultStylesRealFonts, ArialEightPointWidthsComeFromTheFont) {
    // Uses real font files, so widths are checked against the measurer's own Arial table at 160
    // twips and only near typical values.
    platform::FreeTypeTextMeasurer ft;
    ZunaTable table(64);
    createDefaultStyles(ft, table);
    const platform::FontMetrics& arial = ft.metrics({"Arial", 160});

    int h = 0, w = 0, space = 0, digit = 0, percent = 0;
    measureText("", &h, &w, "Normal", 1.0, &space, &digit, &percent);
    EXPECT_EQ(space, arial.charWidth[' ']);
    EXPECT_EQ(digit, arial.charWidth['0']);
    EXPECT_EQ(percent, arial.charWidth['%']);
    EXPECT_NEAR(space, 44, 1);
    EXPECT_NEAR(digit, 89, 1);
    EXPECT_NEAR(percent, 142, 1);
    // Empty text measures as two blanks: the blank for the empty line plus the blank of spacing.
    EXPECT_EQ(w, 2 * space);
    EXPECT_EQ(h, arial.lineHeight);

    // The parser's marker byte measures as the missing glyph, never as 0.
    measureText("\x01", &h, &w, "Normal", 1.0);
    EXPECT_EQ(w, arial.charWidth[1] + space);
    EXPECT_GT(arial.charWidth[1], 0);
    // There is no fixture here, so the metrics are freed by hand.
    freeStyleMetrics();
}
