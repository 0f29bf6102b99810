/*
 * Keeps the process-wide defaults in function-local statics and builds each document's property
 * set from them. The defaults are the contents print texts and a shared DocumentProperties with
 * its margin texts. loadDefaults clears the per-document switches and copies the lettered group.
 * It then refreshes the shared set from the profile's [Printing], [Fonts] and [Values] sections,
 * runs the optional export hook, and copies the value and block groups and the margins. Last come
 * the virtual readGlobalTemplate hook and a few final resets. The ProfileKey tables pair a
 * section, key and built-in value with a member pointer, and readProfileKeys fills those members.
 */
#include "engine/model/DocumentProperties.h"

#include "engine/model/ProfileKeys.h"
#include "engine/model/StartupSettings.h"
#include "platform/TypedNumber.h"

#include <iterator>

// Built on the first call and kept for the whole process, so its address never changes; every
// document's sharedContents pointers aim into it.
ContentsPrintTexts& contentsPrintTexts() {
    static ContentsPrintTexts texts;
    return texts;
}

DocumentDefaults& documentDefaults() {
    static DocumentDefaults defaults;
    return defaults;
}

namespace {
// Stays null until setExportValuesReader installs a reader; loadDefaults then skips the call.
ExportValuesReader exportValuesReader = nullptr;
}

void setExportValuesReader(ExportValuesReader reader) {
    exportValuesReader = reader;
}

// Assigns the built-in values in place rather than replacing the objects, so pointers already
// aimed at contentsPrintTexts() members now read "%f - %d", an empty footer and "%#x".
void resetDocumentDefaults() {
    documentDefaults() = DocumentDefaults{};
    contentsPrintTexts() = ContentsPrintTexts{};
    startupSettings() = StartupSettings{};
}

// lfHeight is in tenths of a point here, so 90 is 9 points. These values match the built-in values
// of kPaneFontKeys and the "Arial" default of PaneFontName.
platform::LogFont defaultContentsFont() {
    platform::LogFont font;
    font.lfHeight = 90;
    font.lfCharSet = 0;
    font.lfWeight = 400;
    font.lfItalic = 0;
    font.lfOutPrecision = 1;
    font.setFaceName("Arial");
    return font;
}

// The patterns follow PatternIndex order, K0 to K13. The three shared pointers aim at the
// process-wide texts, so a default copy of this class copies the addresses and both copies share
// one header, footer and date format.
DocumentProperties::DocumentProperties()
    : patterns{"TOTAL",
               "BASE",
               "ABSOLUTES",
               "COL PERCENTS",
               "ROW PERCENTS",
               "FILTER:",
               "LEVEL:",
               "WEIGHT:",
               "X",
               "by",
               "PAGE",
               "TABLE",
               "Numeric variable",
               "Table of means for numeric variable"},
      contentsFont(defaultContentsFont()),
      sharedContentsHeader(&contentsPrintTexts().header),
      sharedContentsFooter(&contentsPrintTexts().footer),
      sharedContentsDateFormat(&contentsPrintTexts().dateFormat) {}

// Margins and substitutions are not in this group; loadDefaults sets them separately from the
// shared set.
void DocumentProperties::copyLetteredFrom(const DocumentProperties& from) {
    frameBorder = from.frameBorder;
    cellMargin = from.cellMargin;
    renderBorder = from.renderBorder;
    fillColour = from.fillColour;
    oemToAnsi = from.oemToAnsi;
    smartFooters = from.smartFooters;
    paperSize = from.paperSize;
    twoPage = from.twoPage;
    thinLine = from.thinLine;
    thickLine = from.thickLine;
}

void DocumentProperties::copyValuesFrom(const DocumentProperties& from) {
    rangeColours = from.rangeColours;
    rangeBounds = from.rangeBounds;
    useRange = from.useRange;
    valueRangesOn = from.valueRangesOn;
    rangesApplyToAbsolutes = from.rangesApplyToAbsolutes;
    excludeBase = from.excludeBase;
    excludeTotals = from.excludeTotals;
    excludeSigs = from.excludeSigs;
    colourForeground = from.colourForeground;
    fullUnderline = from.fullUnderline;
    columnWidths = from.columnWidths;
    percentShadingColour = from.percentShadingColour;
    absoluteShadingColour = from.absoluteShadingColour;
    shadePercent = from.shadePercent;
    shadeAbsolute = from.shadeAbsolute;
    shadeFollowPercent = from.shadeFollowPercent;
    shadeFollowAbsolute = from.shadeFollowAbsolute;
}

void DocumentProperties::copyBlockFrom(const DocumentProperties& from) {
    patterns = from.patterns;
    specialNumberChars = from.specialNumberChars;
    unweightedBasePattern = from.unweightedBasePattern;
    weightedBasePattern = from.weightedBasePattern;
    concatenateTitles = from.concatenateTitles;
    titleStyles = from.titleStyles;
    baseOnlyWithDescription = from.baseOnlyWithDescription;
    baseStyle = from.baseStyle;
    baseColumn = from.baseColumn;
    realPageNumbers = from.realPageNumbers;
    titlesOnSeparateLines = from.titlesOnSeparateLines;
    // Copies the addresses only, so after this the document reads and writes the same process-wide
    // texts as `from`.
    sharedContentsHeader = from.sharedContentsHeader;
    sharedContentsFooter = from.sharedContentsFooter;
    sharedContentsDateFormat = from.sharedContentsDateFormat;
    contentsFont = from.contentsFont;
    contentsHeader = from.contentsHeader;
    contentsFooter = from.contentsFooter;
    contentsDateFormat = from.contentsDateFormat;
    printContentsWithTables = from.printContentsWithTables;
    numberContentsPages = from.numberContentsPages;
    romanPageNumbers = from.romanPageNumbers;
    lowerCaseRoman = from.lowerCaseRoman;
    contentsRowLines = from.contentsRowLines;
    showTags = from.showTags;
    noDuplicates = from.noDuplicates;
    hideBorder = from.hideBorder;
}

namespace {

using Doc = DocumentProperties;

// Cast to int because ProfileKey built-in values are ints and the profile keeps colours as
// numbers.
constexpr int kGrey = static_cast<int>(platform::rgb(192, 192, 192));

// [Printing]: the contents pane's print switches.
constexpr ProfileKey<Doc> kPrintingKeys[] = {
    {"Printing", "ContentsPageNumbers", 1, &Doc::numberContentsPages},
    {"Printing", "ContentsRoman", 1, &Doc::romanPageNumbers},
    {"Printing", "ContentsRomanLower", 0, &Doc::lowerCaseRoman},
    {"Printing", "ContentsRowLines", 0, &Doc::contentsRowLines},
    {"Printing", "ContentsPrintWithTables", 0, &Doc::printContentsWithTables},
    {"Printing", "ContentsShowTags", 1, &Doc::showTags},
    {"Printing", "NoDuplicates", 0, &Doc::noDuplicates},
    {"Printing", "HideBorder", 0, &Doc::hideBorder},
};

// [Fonts]: the contents pane's font, all but its face name.
constexpr ProfileKey<platform::LogFont> kPaneFontKeys[] = {
    {"Fonts", "PaneFontSize", 90, &platform::LogFont::lfHeight},
    {"Fonts", "PaneFontCharset", 0, &platform::LogFont::lfCharSet},
    {"Fonts", "PaneFontWeight", 400, &platform::LogFont::lfWeight},
    {"Fonts", "PaneFontItalic", 0, &platform::LogFont::lfItalic},
    {"Fonts", "PaneFontOutPrecision", 1, &platform::LogFont::lfOutPrecision},
};

// [Values]: the three value ranges, each a colour, a switch and its bounds.
struct RangeKeys {
    const char* colour;
    int colourBuiltIn;
    const char* enable;
    const char* low;
    const char* high;
};
// Entry i feeds rangeColours[i], useRange[i], rangeBounds[2*i] and rangeBounds[2*i+1]; for i = 1,
// Range2Low goes to rangeBounds[2] and Range2Hi to rangeBounds[3].
constexpr RangeKeys kRangeKeys[3] = {
    {"Range1Color", static_cast<int>(platform::rgb(255, 255, 0)), "EnableRange1", "Range1Low",
     "Range1Hi"},
    {"Range2Color", static_cast<int>(platform::rgb(0, 255, 0)), "EnableRange2", "Range2Low",
     "Range2Hi"},
    {"Range3Color", static_cast<int>(platform::rgb(255, 0, 255)), "EnableRange3", "Range3Low",
     "Range3Hi"},
};

// [Values]: the other switches of value colouring and shading.
constexpr ProfileKey<Doc> kValuesKeys[] = {
    {"Values", "EnableValues", 0, &Doc::valueRangesOn},
    {"Values", "UseAbsolutes", 0, &Doc::rangesApplyToAbsolutes},
    {"Values", "ExcludeBase", 0, &Doc::excludeBase},
    {"Values", "ExcludeTotals", 0, &Doc::excludeTotals},
    {"Values", "ExcludeSigs", 0, &Doc::excludeSigs},
    {"Values", "ColorForeground", 0, &Doc::colourForeground},
    {"Values", "FullUnderline", 1, &Doc::fullUnderline},
    {"Values", "ColWidth", 0, &Doc::columnWidths},
    {"Values", "PercentColor", kGrey, &Doc::percentShadingColour},
    {"Values", "AbsoluteColor", kGrey, &Doc::absoluteShadingColour},
    {"Values", "ShadePercent", 0, &Doc::shadePercent},
    {"Values", "ShadeAbsolute", 0, &Doc::shadeAbsolute},
    {"Values", "ShadeFollowPercent", 0, &Doc::shadeFollowPercent},
    {"Values", "ShadeFollowAbsolute", 0, &Doc::shadeFollowAbsolute},
};

// Every per-document switch starts cleared, whatever the document held.
void clearDocumentSwitches(DocumentProperties& d) {
    // templateLoaded and templateArgument are not touched here, so a template given at
    // construction survives the clearing.
    d.templatePath.clear();
    d.templateIsGlobal = 0;
    d.propertiesChanged = 0;
    d.stylesChanged = 0;
    d.stylesRedefined = 0;
    d.breakBoxing = 0;
    d.logoBorder = 0;
    d.logoBorderOn = 0;

    d.zoomFactor = 1.0;
    d.sideTextFixed = 0;
    d.sideTextWidth = 0;
    d.stretch = 0;
    d.fixedScale = 0;
    d.noCaptionStretch = 0;
    d.orientation = 0;
    d.noHorizontalStretch = 0;
}

// The contents pane's print texts, which the process shares, and switches.
void readPrintingDefaults(const platform::Profile& profile, DocumentProperties& shared) {
    // Writes into the process-wide store, so a new header or footer reaches every document whose
    // pointer aims there, not only the one being built.
    ContentsPrintTexts& texts = contentsPrintTexts();
    texts.header = profile.getString("Printing", "ContentsHeader", "%f - %d");
    texts.footer = profile.getString("Printing", "ContentsFooter", "");
    texts.dateFormat = profile.getString("Printing", "ContentsDateFormat", "%#x");
    readProfileKeys(profile, kPrintingKeys, shared);
    // Reset on the shared set so that copyBlockFrom later hands these same addresses to the
    // document.
    shared.sharedContentsHeader = &texts.header;
    shared.sharedContentsFooter = &texts.footer;
    shared.sharedContentsDateFormat = &texts.dateFormat;
}

void readContentsFontDefaults(const platform::Profile& profile, DocumentProperties& shared) {
    // Value-initialised so the fields that kPaneFontKeys does not name start at zero. The face
    // name is set first, then the numeric keys.
    platform::LogFont font{};
    font.setFaceName(profile.getString("Fonts", "PaneFontName", "Arial"));
    readProfileKeys(profile, kPaneFontKeys, font);
    shared.contentsFont = font;
}

void readValuesDefaults(const platform::Profile& profile, DocumentProperties& shared) {
    for (std::size_t i = 0; i < std::size(kRangeKeys); ++i) {
        const RangeKeys& range = kRangeKeys[i];
        shared.rangeColours[i] =
            static_cast<ColourRef>(profile.getInt("Values", range.colour, range.colourBuiltIn));
        shared.useRange[i] = profile.getInt("Values", range.enable, 0);
        // Bounds are kept as text in the profile and parsed with atofC; a missing key gives "0",
        // that is 0.0.
        shared.rangeBounds[2 * i] = platform::atofC(profile.getString("Values", range.low, "0"));
        shared.rangeBounds[2 * i + 1] =
            platform::atofC(profile.getString("Values", range.high, "0"));
    }
    readProfileKeys(profile, kValuesKeys, shared);
}

}  // namespace

void DocumentProperties::loadDefaults(const platform::Profile& profile) {
    DocumentDefaults& defaults = documentDefaults();
    DocumentProperties& shared = defaults.properties;

    // Clearing comes first so that readGlobalTemplate, which runs later, can set these switches
    // again.
    clearDocumentSwitches(*this);
    // Taken before the profile reads: the lettered group is not refreshed here, so the document
    // gets whatever the shared set already holds.
    copyLetteredFrom(shared);

    readPrintingDefaults(profile, shared);
    readContentsFontDefaults(profile, shared);
    readValuesDefaults(profile, shared);
    // Runs after the shared [Values] keys are read and before copyValuesFrom copies them.
    if (exportValuesReader) exportValuesReader(profile);
    copyValuesFrom(shared);

    substitutions = shared.substitutions;
    for (int i = 0; i < 4; ++i)
        margins[i] = static_cast<int>(platform::atofC(defaults.marginTexts[i].str()) * 1440);
    copyBlockFrom(shared);

    // A call from a base constructor would dispatch to the empty base version, so loadDefaults
    // must run once the derived document exists for its override to read the template.
    readGlobalTemplate();

    // What the global template leaves: the zoom in force follows its factor,
    // and the document-only records start cleared.
    zoom = zoomFactor;
    // These are set after the template so that nothing a template carries leaves them set.
    fromDocumentFile = 0;
    hasAttachments = 0;
    tableLocked = 0;
    carriedText.clear();
}
