// The document property defaults and their profile keys, in the three ways a
// document meets them: the console converter (no start-up settings loader),
// the windowed program with an empty profile, and with a filled one.

#include <cstdio>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaList.h"
#include "platform/Profile.h"

namespace {

// The str overloads turn each row's value into text, so every expectation in the table can be a
// string. The overload is picked by the type of the getter's expression.
std::string str(int v) {
    return std::to_string(v);
}
std::string str(unsigned v) {
    return std::to_string(v);
}
// %g gives up to six significant digits and drops trailing zeros. So Range1Low=2.5e1 prints "25",
// a zoom of 1.0 prints "1" and 99.5 stays "99.5", as the rows expect.
std::string str(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string str(const std::string& v) {
    return v;
}

using Get = std::function<std::string(const DocumentProperties&)>;

// One property: how to read it back, the profile key that sets it, and the text each of the three
// cases expects.
struct Row {
    const char* name;
    const char* section;  // nullptr: no profile key (templates only)
    const char* key;
    // The text written as key=filledText in the Filled profile. It may differ from the expected
    // filled text: TableBotmargin=0.333333 is expected as 479.
    const char* filledText;
    Get get;
    const char* notLoaded;  // console: start-up loader never ran, empty profile
    const char* emptyIni;   // windowed program, empty profile
    const char* filled;     // windowed program, [section] key=filledText
};

// P reads from the document under test. S ignores the document and reads process-wide state
// (documentDefaults or startupSettings), for values that live outside it.
#define P(expr) [](const DocumentProperties& d) { return str(expr); }
#define S(expr) [](const DocumentProperties&) { return str(expr); }

// The table is built once and returned by reference, since check walks it once for each section
// and once more to compare. Rows without a section get no key, so they expect the same text in all
// three cases. Some lettered rows differ between notLoaded and emptyIni (paper 9 against 1,
// SmartFooters 0 against 1), so running the start-up loader over an empty profile is not the same
// as never running it. Margins are stored as inches times 1440: 0.25 gives 360, and 0.333 gives
// 479.52, kept as 479.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // Parser patterns come only from templates.
        {"K0", nullptr, nullptr, nullptr, P(d.patterns[0].str()), "TOTAL", "TOTAL", "TOTAL"},
        {"K5", nullptr, nullptr, nullptr, P(d.patterns[5].str()), "FILTER:", "FILTER:", "FILTER:"},
        {"K13", nullptr, nullptr, nullptr, P(d.patterns[13].str()),
         "Table of means for numeric variable", "Table of means for numeric variable",
         "Table of means for numeric variable"},
        {"K28", nullptr, nullptr, nullptr, P(d.unweightedBasePattern.str()), "UNWEIGHTED BASE",
         "UNWEIGHTED BASE", "UNWEIGHTED BASE"},
        {"K41", nullptr, nullptr, nullptr, P(d.titleStyles[0].str()), "LeftTitle", "LeftTitle",
         "LeftTitle"},
        {"K46", nullptr, nullptr, nullptr, P(d.baseStyle.str()), "BaseDataHeading",
         "BaseDataHeading", "BaseDataHeading"},
        {"K25", nullptr, nullptr, nullptr, P(d.zoomFactor), "1", "1", "1"},
        {"C15", nullptr, nullptr, nullptr, P(d.zoom), "1", "1", "1"},
        {"K84", nullptr, nullptr, nullptr, P(d.contentsHeader.str()), "%f - %d", "%f - %d",
         "%f - %d"},

        // Lettered properties: [Settings], read by the start-up loader only.
        {"p=", "Settings", "TablePaper", "5", P(d.paperSize), "9", "1", "5"},
        {"F=", "Settings", "FrameBorder", "1", P(d.frameBorder), "1", "0", "1"},
        {"G=", "Settings", "CellMargin", "40", P(d.cellMargin), "25", "25", "40"},
        {"B=", "Settings", "RenderBorder", "3", P(d.renderBorder), "2", "0", "3"},
        {"C=", "Settings", "FillColor", "255", P(d.fillColour), "12632256", "12632256", "255"},
        {"O=", "Settings", "OemToANSI", "1", P(d.oemToAnsi), "0", "0", "1"},
        {"A=", "Settings", "SmartFooters", "0", P(d.smartFooters), "0", "1", "0"},
        {"2=", "Settings", "TwoPage", "1", P(d.twoPage), "0", "0", "1"},
        {"L1=", "Settings", "ThinLine", "200", P(d.thinLine), "150", "150", "200"},
        {"L2=", "Settings", "ThickLine", "400", P(d.thickLine), "250", "250", "400"},
        {"M left", "Settings", "TableLeftmargin", "0.50", P(d.margins[MarginLeft]), "720", "720",
         "720"},
        {"M right", "Settings", "TableRightmargin", "0.25", P(d.margins[MarginRight]), "720", "720",
         "360"},
        {"M top", "Settings", "TableTopmargin", "1.0", P(d.margins[MarginTop]), "720", "720",
         "1440"},
        {"M bottom", "Settings", "TableBotmargin", "0.333333", P(d.margins[MarginBottom]), "720",
         "720", "479"},  // kept as "0.333"
        {"margin text", nullptr, nullptr, nullptr,
         S(documentDefaults().marginTexts[MarginBottom].str()), "0.50", "0.50", "0.333"},
        {"DefaultScale", "Settings", "DefaultScale", "750", S(startupSettings().defaultScale),
         "1000", "1000", "750"},
        {"CellColor", "Settings", "CellColor", "0", S(startupSettings().cellColour), "12632256",
         "12632256", "0"},
        {"PrintPreview", "Settings", "PrintPreview", "1", S(startupSettings().printPreview), "0",
         "0", "1"},
        {"ShowBorder", "Settings", "ShowBorder", "1", S(startupSettings().showBorder), "0", "0",
         "1"},
        {"UseMetric", "Settings", "UseMetric", "1", S(startupSettings().useMetric), "0", "0", "1"},
        {"NoFlicker", "Settings", "NoFlicker", "0", S(startupSettings().noFlicker), "1", "1", "0"},

        // [Printing]: contents print texts and switches, read by every document.
        {"K76", "Printing", "ContentsHeader", "Tables of %f", P(d.sharedContentsHeader->str()),
         "%f - %d", "%f - %d", "Tables of %f"},
        {"K77", "Printing", "ContentsFooter", "p. %p", P(d.sharedContentsFooter->str()), "", "",
         "p. %p"},
        {"K78", "Printing", "ContentsDateFormat", "%d.%m.%Y", P(d.sharedContentsDateFormat->str()),
         "%#x", "%#x", "%d.%m.%Y"},
        {"K79", "Printing", "ContentsPrintWithTables", "1", P(d.printContentsWithTables), "0", "0",
         "1"},
        {"K80", "Printing", "ContentsPageNumbers", "0", P(d.numberContentsPages), "1", "1", "0"},
        {"K81", "Printing", "ContentsRoman", "0", P(d.romanPageNumbers), "1", "1", "0"},
        {"K82", "Printing", "ContentsRomanLower", "1", P(d.lowerCaseRoman), "0", "0", "1"},
        {"K83", "Printing", "ContentsRowLines", "1", P(d.contentsRowLines), "0", "0", "1"},
        {"K112", "Printing", "ContentsShowTags", "0", P(d.showTags), "1", "1", "0"},
        {"K87", "Printing", "NoDuplicates", "1", P(d.noDuplicates), "0", "0", "1"},
        {"K113", "Printing", "HideBorder", "1", P(d.hideBorder), "0", "0", "1"},

        // [Fonts]: the contents pane's font.
        {"K70", "Fonts", "PaneFontSize", "100", P(d.contentsFont.lfHeight), "90", "90", "100"},
        {"K71", "Fonts", "PaneFontCharset", "238", P(int(d.contentsFont.lfCharSet)), "0", "0",
         "238"},
        {"K72", "Fonts", "PaneFontWeight", "700", P(d.contentsFont.lfWeight), "400", "400", "700"},
        {"K73", "Fonts", "PaneFontItalic", "1", P(int(d.contentsFont.lfItalic)), "0", "0", "1"},
        {"K74", "Fonts", "PaneFontOutPrecision", "3", P(int(d.contentsFont.lfOutPrecision)), "1",
         "1", "3"},
        {"K75", "Fonts", "PaneFontName", "Liberation Sans", P(d.contentsFont.faceName()), "Arial",
         "Arial", "Liberation Sans"},

        // [Values]: value colouring and shading.
        {"K90", "Values", "Range1Color", "255", P(d.rangeColours[0]), "65535", "65535", "255"},
        {"K91", "Values", "Range2Color", "1", P(d.rangeColours[1]), "65280", "65280", "1"},
        {"K92", "Values", "Range3Color", "2", P(d.rangeColours[2]), "16711935", "16711935", "2"},
        {"K93", "Values", "Range1Low", "2.5e1", P(d.rangeBounds[0]), "0", "0", "25"},
        {"K94", "Values", "Range1Hi", "99.5", P(d.rangeBounds[1]), "0", "0", "99.5"},
        {"K95", "Values", "Range2Low", "1.5", P(d.rangeBounds[2]), "0", "0", "1.5"},
        {"K96", "Values", "Range2Hi", "7", P(d.rangeBounds[3]), "0", "0", "7"},
        {"K97", "Values", "Range3Low", "0.25", P(d.rangeBounds[4]), "0", "0", "0.25"},
        {"K98", "Values", "Range3Hi", "-3", P(d.rangeBounds[5]), "0", "0", "-3"},
        {"K100", "Values", "EnableRange1", "1", P(d.useRange[0]), "0", "0", "1"},
        {"K101", "Values", "EnableRange2", "1", P(d.useRange[1]), "0", "0", "1"},
        {"K102", "Values", "EnableRange3", "1", P(d.useRange[2]), "0", "0", "1"},
        {"K103", "Values", "EnableValues", "1", P(d.valueRangesOn), "0", "0", "1"},
        {"K104", "Values", "UseAbsolutes", "1", P(d.rangesApplyToAbsolutes), "0", "0", "1"},
        {"K105", "Values", "ExcludeBase", "1", P(d.excludeBase), "0", "0", "1"},
        {"K106", "Values", "ExcludeTotals", "1", P(d.excludeTotals), "0", "0", "1"},
        {"K107", "Values", "ExcludeSigs", "1", P(d.excludeSigs), "0", "0", "1"},
        {"K108", "Values", "ColorForeground", "1", P(d.colourForeground), "0", "0", "1"},
        {"K109", "Values", "FullUnderline", "0", P(d.fullUnderline), "1", "1", "0"},
        {"K110", "Values", "ColWidth", "1", P(d.columnWidths), "0", "0", "1"},
        {"K120", "Values", "PercentColor", "255", P(d.percentShadingColour), "12632256", "12632256",
         "255"},
        {"K121", "Values", "AbsoluteColor", "65280", P(d.absoluteShadingColour), "12632256",
         "12632256", "65280"},
        {"K122", "Values", "ShadePercent", "1", P(d.shadePercent), "0", "0", "1"},
        {"K123", "Values", "ShadeAbsolute", "1", P(d.shadeAbsolute), "0", "0", "1"},
        {"K124", "Values", "ShadeFollowPercent", "1", P(d.shadeFollowPercent), "0", "0", "1"},
        {"K125", "Values", "ShadeFollowAbsolute", "1", P(d.shadeFollowAbsolute), "0", "0", "1"},
    };
    return table;
}

// Each case picks one of the three expectation columns of Row.
enum class Case { NotLoaded, EmptyIni, Filled };

// Builds the profile for the case, runs the start-up loader unless the case is NotLoaded, builds a
// document and compares every row. It then puts back the profile, the defaults and the render
// border for later tests.
void check(Case c) {
    // Loading the settings also sets the border every new page takes, which
    // the layout tests read as they find it.
    const std::uint32_t savedBorder = RenderBorder;
    // Starts from reset defaults so that nothing an earlier test loaded leaks into this case.
    resetDocumentDefaults();
    platform::Profile profile;
    if (c == Case::Filled) {
        std::string text;
        // Writes one section header after another and lists under each the keys of the rows in
        // that section. For example, "[Settings]\r\nTablePaper=5\r\n…". Rows with a null section
        // are skipped.
        for (const char* section : {"Settings", "Printing", "Fonts", "Values"}) {
            text += "[" + std::string(section) + "]\r\n";
            for (const Row& r : rows())
                if (r.section && std::string(r.section) == section)
                    text += std::string(r.key) + "=" + r.filledText + "\r\n";
        }
        profile.parse(text);
    }
    // EmptyIni still runs the loader, over a profile with no keys, which is what separates it from
    // NotLoaded.
    if (c != Case::NotLoaded) loadStartupSettings(profile);
    // Through the real document, as the console builds it (its template
    // argument keeps it quiet about the global template).
    platform::setProfile(std::make_unique<platform::Profile>(profile));
    {
        // The inner block destroys the document before the profile is replaced and the defaults
        // are reset below.
        CTabvane32Doc doc("*");
        for (const Row& r : rows()) {
            // Chooses the expected text for this case from the row.
            const char* want = c == Case::NotLoaded  ? r.notLoaded
                               : c == Case::EmptyIni ? r.emptyIni
                                                     : r.filled;
            EXPECT_EQ(r.get(doc), want) << r.name;
        }
    }
    // Puts back an empty profile and reset defaults, then the saved border, so the next test finds
    // the state it expects.
    platform::setProfile(std::make_unique<platform::Profile>());
    resetDocumentDefaults();
    RenderBorder = savedBorder;
}

}  // namespace

TEST(DocumentDefaults, ConsoleWithoutStartupSettings) {
    check(Case::NotLoaded);
}
TEST(DocumentDefaults, EmptyProfile) {
    check(Case::EmptyIni);
}
TEST(DocumentDefaults, FilledProfile) {
    check(Case::Filled);
}

// loadStartupSettings writes the process-wide RenderBorder, so the old value is saved first and
// restored after the check.
TEST(StartupSettings, NewPagesAndGridsTakeTheLoadedBorder) {
    const std::uint32_t saved = RenderBorder;
    platform::Profile profile;
    profile.parse("[Settings]\r\nRenderBorder=3\r\n");
    loadStartupSettings(profile);
    EXPECT_EQ(RenderBorder, 3u);
    RenderBorder = saved;
    resetDocumentDefaults();
}

TEST(StartupSettings, DamagedValuesAreReplacedBeforeTheyReachDocuments) {
    struct Case {
        const char* ini;
        int thin, thick;
        const char* leftText;
        int leftTwips;
    };
    // What the cases show. A ThinLine of 50 or a ThickLine of 600 falls back to 150 or 250. A
    // ThickLine below ThinLine falls back to 250, while equal values of 75 are kept. A ThinLine of
    // 301 above a ThickLine of 300 falls back to 150. A left margin of 0.24 or 1.5 inches, a
    // non-number or an empty value gives 0.50, while 0.25 and 1.0 are kept. A longer text is cut
    // to five characters before it is read: "0.750" gives 1080 twips.
    const Case cases[] = {
        {"ThinLine=50", 150, 250, "0.50", 720},
        {"ThinLine=301\r\nThickLine=300", 150, 300, "0.50", 720},
        {"ThinLine=75\r\nThickLine=75", 75, 75, "0.50", 720},
        {"ThinLine=200\r\nThickLine=100", 200, 250, "0.50", 720},  // below ThinLine
        {"ThickLine=600", 150, 250, "0.50", 720},
        {"ThickLine=500", 150, 500, "0.50", 720},
        {"TableLeftmargin=1.5", 150, 250, "0.50", 720},
        {"TableLeftmargin=0.24", 150, 250, "0.50", 720},
        {"TableLeftmargin=half", 150, 250, "0.50", 720},  // no number: atof 0
        {"TableLeftmargin=", 150, 250, "0.50", 720},
        {"TableLeftmargin=0.25", 150, 250, "0.25", 360},
        {"TableLeftmargin=1.0", 150, 250, "1.0", 1440},
        {"TableLeftmargin=0.750000in", 150, 250, "0.750", 1080},  // cut to 5 characters
    };
    // Each case resets the defaults first, so no value carries over from the case before.
    for (const Case& c : cases) {
        resetDocumentDefaults();
        platform::Profile profile;
        profile.parse(std::string("[Settings]\r\n") + c.ini + "\r\n");
        loadStartupSettings(profile);
        // The margin text is checked in the process-wide defaults, while the twips and line widths
        // are checked on a fresh document that read the profile through loadDefaults.
        DocumentProperties doc;
        doc.loadDefaults(profile);
        EXPECT_EQ(doc.thinLine, c.thin) << c.ini;
        EXPECT_EQ(doc.thickLine, c.thick) << c.ini;
        EXPECT_EQ(documentDefaults().marginTexts[MarginLeft], c.leftText) << c.ini;
        EXPECT_EQ(doc.margins[MarginLeft], c.leftTwips) << c.ini;
    }
    resetDocumentDefaults();
}

namespace {
// A document that reads a "template" at the global-template step, as the
// table document does.
struct TemplateReadingDoc : DocumentProperties {
    // Holds patterns[0] as it stood when the template step ran, before the step overwrites it.
    std::string patternSeenByTemplate;
    // Acts as a global template: it overrides a pattern and the zoom factor and sets flags. The
    // test then checks which of these loadDefaults keeps.
    void readGlobalTemplate() override {
        patternSeenByTemplate = patterns[0].str();
        zoomFactor = 1.25;  // K25 from the template
        patterns[0] = "GESAMT";
        templateLoaded = 1;
        hasAttachments = 1;  // not a template record: cleared afterwards
    }
};
}  // namespace

// Shows that loadDefaults copies the process-wide block before the template step runs, keeps what
// the step sets, makes the zoom in force follow the zoom factor, and clears per-document state
// such as stretch, propertiesChanged, tableLocked and carriedText.
TEST(DocumentDefaults, GlobalTemplateStepSeesTheDefaultsAndOverridesThem) {
    resetDocumentDefaults();
    documentDefaults().properties.patterns[0] = "ALL";  // the process-wide block
    TemplateReadingDoc doc;
    // These values are set before loadDefaults to show that it clears them.
    doc.stretch = 1;
    doc.propertiesChanged = 3;
    doc.tableLocked = 1;
    doc.carriedText = "left over";
    doc.loadDefaults(platform::Profile());
    EXPECT_EQ(doc.patternSeenByTemplate, "ALL");
    EXPECT_EQ(doc.patterns[0], "GESAMT");
    EXPECT_EQ(doc.zoom, 1.25);  // the zoom in force follows K25 as read
    EXPECT_EQ(doc.templateLoaded, 1);
    EXPECT_EQ(doc.stretch, 0);
    EXPECT_EQ(doc.propertiesChanged, 0);
    EXPECT_EQ(doc.hasAttachments, 0);
    EXPECT_EQ(doc.tableLocked, 0);
    EXPECT_TRUE(doc.carriedText.empty());
    resetDocumentDefaults();
}

// Profile texts longer than their fields are cut. A 300-character header keeps 255 characters and
// a 40-character face name keeps 31.
TEST(DocumentDefaults, ProfileTextsAreCutToTheirFields) {
    resetDocumentDefaults();
    platform::Profile profile;
    profile.parse("[Printing]\r\nContentsHeader=" + std::string(300, 'h') +
                  "\r\n[Fonts]\r\nPaneFontName=" + std::string(40, 'f') + "\r\n");
    DocumentProperties doc;
    doc.loadDefaults(profile);
    EXPECT_EQ(doc.sharedContentsHeader->str(), std::string(255, 'h'));
    EXPECT_EQ(doc.contentsFont.faceName(), std::string(31, 'f'));
    resetDocumentDefaults();
}

namespace {
// Written by the captureless reader lambda below, which cannot capture a local. -1 means the
// reader was never called.
int joinLeftSeen = -1;
}

// Installs a reader for the export values, constructs a document and checks that loadDefaults
// passed the reader the profile it was given.
TEST(DocumentDefaults, EveryConstructionRereadsTheExportValues) {
    platform::Profile profile;
    profile.parse("[Values]\r\nJoinLeft=1\r\n");
    setExportValuesReader(
        [](const platform::Profile& p) { joinLeftSeen = p.getInt("Values", "JoinLeft", 0); });
    DocumentProperties doc;
    doc.loadDefaults(profile);
    // Removed before the check, so later tests do not call a reader that writes this test's
    // variable.
    setExportValuesReader(nullptr);
    EXPECT_EQ(joinLeftSeen, 1);
    resetDocumentDefaults();
}
