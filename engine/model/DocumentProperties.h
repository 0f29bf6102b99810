#pragma once
// The numbered document property set: the members that templates carry as
// lines K<number>=<value> and documents as C<number>=<value>, with the
// lettered members (F=, G=, B=, C=, O=, A=, p=, U=, 2=, L1=, L2=, M) beside
// them. The table document derives from this class, so views, readers and
// writers reach every property as doc.<member>.
//
// Each document starts as a copy of the process-wide default set
// (documentDefaults()); loadDefaults() refreshes that set from the profile and
// copies it into the document.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Profile.h"
#include "windoc/CappedText.h"

// A Windows colour value 0x00BBGGRR.
using ColourRef = platform::Colour;

// The words the TAB parser looks for, K0..K13, as indexes into `patterns`.
enum PatternIndex : int {
    PatternTotal = 0,             // K0 "TOTAL"
    PatternBase = 1,              // K1 "BASE"
    PatternAbsolutes = 2,         // K2 "ABSOLUTES"
    PatternColPercents = 3,       // K3 "COL PERCENTS"
    PatternRowPercents = 4,       // K4 "ROW PERCENTS"
    PatternFilter = 5,            // K5 "FILTER:"
    PatternLevel = 6,             // K6 "LEVEL:"
    PatternWeight = 7,            // K7 "WEIGHT:"
    PatternCross = 8,             // K8 "X"
    PatternBy = 9,                // K9 "by"
    PatternPage = 10,             // K10 "PAGE"
    PatternTable = 11,            // K11 "TABLE"
    PatternNumericVariable = 12,  // K12 "Numeric variable"
    PatternTableOfMeans = 13,     // K13 "Table of means for numeric variable"
    PatternCount = 14
};

// Margin order of `margins` and of the margin texts: left, right, top, bottom.
enum MarginIndex : int { MarginLeft = 0, MarginRight = 1, MarginTop = 2, MarginBottom = 3 };

// The contents header, footer and date format that the [Printing] section
// sets for the whole process; K76..K78 of every document point here, and a
// C76/C77 record of a document replaces the shared text.
struct ContentsPrintTexts {
    CappedText<256> header{"%f - %d"};
    CappedText<256> footer;
    CappedText<256> dateFormat{"%#x"};
};
ContentsPrintTexts& contentsPrintTexts();

class DocumentProperties {
public:
    using PatternText = CappedText<64>;
    using StyleName = CappedText<64>;
    using LongText = CappedText<256>;

    // The built-in values: those in force before the settings loader and
    // loadDefaults have run (the console converter's documents keep the
    // lettered ones).
    DocumentProperties();
    virtual ~DocumentProperties() = default;
    DocumentProperties(const DocumentProperties&) = default;
    DocumentProperties& operator=(const DocumentProperties&) = default;

    // Refreshes the process-wide default set from the profile ([Printing],
    // [Fonts], [Values]) and makes this document a copy of it; every
    // per-document switch starts cleared. Run once, by the constructor of the
    // most derived document (so that readGlobalTemplate reaches it).
    void loadDefaults(const platform::Profile& profile = platform::profile());

    // Copies of the groups of the process-wide set, as loadDefaults takes them.
    void copyLetteredFrom(const DocumentProperties& from);  // F G B C O A p 2 L1 L2
    void copyValuesFrom(const DocumentProperties& from);    // K90..K98, K100..K110, K120..K125
    void copyBlockFrom(const DocumentProperties& from);     // K0..K13 ... K113 group

protected:
    // The point of loadDefaults where the global template is read into the
    // document, after the profile defaults and before the last resets. The
    // table document reads it here; this set alone has nothing to read.
    virtual void readGlobalTemplate() {}

public:
    // ---- template bookkeeping -------------------------------------------
    std::string templatePath;      // full path of the template last read
    int templateIsGlobal = 0;      // that template is the global one
    int templateLoaded = 0;        // a template was read into the document
    std::string templateArgument;  // template given at construction
    int propertiesChanged = 0;     // >0 ask at close, <0 save to the global template
    int stylesChanged = 0;
    int stylesRedefined = 0;
    int fromDocumentFile = 0;  // pages came from a .ztv file

    // ---- parser patterns ------------------------------------------------
    std::array<PatternText, PatternCount> patterns;        // K0..K13
    CappedText<10> specialNumberChars{"<>*-"};             // may stand inside numbers
    PatternText unweightedBasePattern{"UNWEIGHTED BASE"};  // K28
    PatternText weightedBasePattern{"WEIGHTED BASE"};      // K29

    // ---- lettered properties --------------------------------------------
    int paperSize = 9;                                    // p=  paper size code
    int frameBorder = 1;                                  // F= (C17) frame pages with a thin border
    int cellMargin = 25;                                  // G=  internal cell margin
    int renderBorder = 2;                                 // B= (C18) bordering style 0..4
    ColourRef fillColour = platform::rgb(192, 192, 192);  // C=  table fill colour
    int oemToAnsi = 0;                               // O=  convert OEM characters while loading
    int smartFooters = 0;                            // A=  smart footer detection
    std::vector<std::string> substitutions;          // U=  two-byte texts: first read as second
    int twoPage = 0;                                 // 2= (C16) two tables per page
    int thinLine = 150;                              // L1= (C19) times 100
    int thickLine = 250;                             // L2= (C20) times 100
    std::array<int, 4> margins{720, 720, 720, 720};  // M (C14) twips: left right top bottom

    // ---- layout -----------------------------------------------------------
    int sideTextFixed = 0;        // K21 fixed row-heading width
    int sideTextWidth = 0;        // K22 that width in twips
    int stretch = 0;              // K23 stretch tables to page size
    int noHorizontalStretch = 0;  // K200
    int noCaptionStretch = 0;     // K26 stretching starts at the first data column
    int orientation = 0;          // K27 0 automatic, 1 landscape, 2 portrait
    int fixedScale = 0;           // K24 keep the zoom of K25
    double zoomFactor = 1.0;      // K25 style zoom factor (written times 1000)
    int breakBoxing = 0;          // K30 break boxing at long left headings

    // ---- contents entries -------------------------------------------------
    int concatenateTitles = 1;  // K40 enables K42..K44
    std::array<StyleName, 4> titleStyles{"LeftTitle", "LeftSubTitle", "", ""};  // K41..K44
    int baseOnlyWithDescription = 1;                                            // K45
    StyleName baseStyle{"BaseDataHeading"};                                     // K46
    int baseColumn = 0;                                                         // K47
    int realPageNumbers = 0;                                                    // K48
    int titlesOnSeparateLines = 1;                                              // K86

    // ---- contents pane and its printing -----------------------------------
    // K70 lfHeight (here in tenths of a point), K71 lfCharSet, K72 lfWeight,
    // K73 lfItalic, K74 lfOutPrecision, K75 face name
    platform::LogFont contentsFont;
    LongText* sharedContentsHeader;      // K76 -> contentsPrintTexts().header
    LongText* sharedContentsFooter;      // K77 -> contentsPrintTexts().footer
    LongText* sharedContentsDateFormat;  // K78 -> contentsPrintTexts().dateFormat
    LongText contentsHeader{"%f - %d"};  // K84 the document's own copy
    LongText contentsFooter;             // K85
    LongText contentsDateFormat{"%#x"};  // the document's copy of the date format
    int printContentsWithTables = 0;     // K79
    int numberContentsPages = 1;         // K80
    int romanPageNumbers = 1;            // K81
    int lowerCaseRoman = 0;              // K82
    int contentsRowLines = 0;            // K83
    int showTags = 1;                    // K112
    int noDuplicates = 0;                // K87 hide duplicate tables
    int hideBorder = 0;                  // K113 hide horizontal borders
    int logoBorder = 0;                  // K111 twips taken off the printable area
    int logoBorderOn = 0;                // ... when this switch is set

    // ---- value colouring and shading ----------------------------------------
    std::array<ColourRef, 3> rangeColours{platform::rgb(255, 255, 0), platform::rgb(0, 255, 0),
                                          platform::rgb(255, 0, 255)};  // K90..K92
    std::array<double, 6> rangeBounds{};  // K93..K98: low 1, high 1, low 2, high 2, low 3, high 3
    std::array<int, 3> useRange{};        // K100..K102
    int valueRangesOn = 0;                // K103
    int rangesApplyToAbsolutes = 0;       // K104
    int excludeBase = 0;                  // K105
    int excludeTotals = 0;                // K106
    int excludeSigs = 0;                  // K107
    int colourForeground = 0;             // K108
    int fullUnderline = 1;                // K109
    int columnWidths = 0;                 // K110
    ColourRef percentShadingColour = platform::rgb(192, 192, 192);   // K120
    ColourRef absoluteShadingColour = platform::rgb(192, 192, 192);  // K121
    int shadePercent = 0;                                            // K122
    int shadeAbsolute = 0;                                           // K123
    int shadeFollowPercent = 0;                                      // K124
    int shadeFollowAbsolute = 0;                                     // K125

    // ---- carried texts and document-only records --------------------------
    CappedText<32> carriedText;      // K52
    CappedText<260> templateFolder;  // K54 folder of the template last read
    double zoom = 1.0;               // C15 zoom in force
    int hasAttachments = 0;          // C50
    int tableLocked = 0;             // C51 "Lock Table for Reader"
};

// The process-wide default set that every document copies, and the margin
// texts of the settings (inches, at most 5 characters) that give `margins`.
struct DocumentDefaults {
    DocumentProperties properties;
    std::array<CappedText<6>, 4> marginTexts{"0.50", "0.50", "0.50", "0.50"};
};
DocumentDefaults& documentDefaults();

// The export settings that every document construction reads again from
// [Values] (JoinLeft, JoinLiterally, ShowAnnotated, TotalsOnly, FirstTable)
// belong to the export layer, above this one: a program installs the reader
// at start-up and loadDefaults calls it. Null (the default) reads nothing.
using ExportValuesReader = void (*)(const platform::Profile&);
void setExportValuesReader(ExportValuesReader reader);

// Puts every process-wide default (the set above, the contents print texts and
// the start-up settings) back to the built-in values.
void resetDocumentDefaults();

// Built-in contents-pane font: 9 points Arial, normal weight.
platform::LogFont defaultContentsFont();
