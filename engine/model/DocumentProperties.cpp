#include "engine/model/DocumentProperties.h"

#include "engine/model/StartupSettings.h"

ContentsPrintTexts& contentsPrintTexts() {
    static ContentsPrintTexts texts;
    return texts;
}

DocumentDefaults& documentDefaults() {
    static DocumentDefaults defaults;
    return defaults;
}

namespace {
ExportValuesReader exportValuesReader = nullptr;
}

void setExportValuesReader(ExportValuesReader reader) {
    exportValuesReader = reader;
}

void resetDocumentDefaults() {
    documentDefaults() = DocumentDefaults{};
    contentsPrintTexts() = ContentsPrintTexts{};
    startupSettings() = StartupSettings{};
}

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

void DocumentProperties::loadDefaults(const platform::Profile& profile) {
    DocumentDefaults& defaults = documentDefaults();
    DocumentProperties& shared = defaults.properties;

    templatePath.clear();
    templateIsGlobal = 0;
    propertiesChanged = 0;
    stylesChanged = 0;
    stylesRedefined = 0;
    breakBoxing = 0;
    logoBorder = 0;
    logoBorderOn = 0;

    zoomFactor = 1.0;
    sideTextFixed = 0;
    sideTextWidth = 0;
    stretch = 0;
    fixedScale = 0;
    noCaptionStretch = 0;
    orientation = 0;
    noHorizontalStretch = 0;

    copyLetteredFrom(shared);

    // [Printing]: the contents pane's print texts and switches.
    ContentsPrintTexts& texts = contentsPrintTexts();
    texts.header = profile.getString("Printing", "ContentsHeader", "%f - %d");
    texts.footer = profile.getString("Printing", "ContentsFooter", "");
    texts.dateFormat = profile.getString("Printing", "ContentsDateFormat", "%#x");
    shared.numberContentsPages = profile.getInt("Printing", "ContentsPageNumbers", 1);
    shared.romanPageNumbers = profile.getInt("Printing", "ContentsRoman", 1);
    shared.lowerCaseRoman = profile.getInt("Printing", "ContentsRomanLower", 0);
    shared.contentsRowLines = profile.getInt("Printing", "ContentsRowLines", 0);
    shared.printContentsWithTables = profile.getInt("Printing", "ContentsPrintWithTables", 0);
    shared.showTags = profile.getInt("Printing", "ContentsShowTags", 1);
    shared.noDuplicates = profile.getInt("Printing", "NoDuplicates", 0);
    shared.hideBorder = profile.getInt("Printing", "HideBorder", 0);
    shared.sharedContentsHeader = &texts.header;
    shared.sharedContentsFooter = &texts.footer;
    shared.sharedContentsDateFormat = &texts.dateFormat;

    // [Fonts]: the contents pane's font, built from a cleared record.
    platform::LogFont font{};
    font.lfCharSet = 0;
    font.lfWeight = 0;
    font.setFaceName(profile.getString("Fonts", "PaneFontName", "Arial"));
    font.lfHeight = profile.getInt("Fonts", "PaneFontSize", 90);
    font.lfCharSet = static_cast<std::uint8_t>(profile.getInt("Fonts", "PaneFontCharset", 0));
    font.lfWeight = profile.getInt("Fonts", "PaneFontWeight", 400);
    font.lfItalic = static_cast<std::uint8_t>(profile.getInt("Fonts", "PaneFontItalic", 0));
    font.lfOutPrecision =
        static_cast<std::uint8_t>(profile.getInt("Fonts", "PaneFontOutPrecision", 1));
    shared.contentsFont = font;

    // [Values]: value colouring, shading and the switches the exports share.
    static const char* const rangeColourKeys[3] = {"Range1Color", "Range2Color", "Range3Color"};
    static const ColourRef rangeColourDefaults[3] = {
        platform::rgb(255, 255, 0), platform::rgb(0, 255, 0), platform::rgb(255, 0, 255)};
    static const char* const boundKeys[6] = {"Range1Low", "Range1Hi",  "Range2Low",
                                             "Range2Hi",  "Range3Low", "Range3Hi"};
    static const char* const enableKeys[3] = {"EnableRange1", "EnableRange2", "EnableRange3"};
    for (int i = 0; i < 3; ++i) {
        shared.rangeColours[i] = static_cast<ColourRef>(
            profile.getInt("Values", rangeColourKeys[i], static_cast<int>(rangeColourDefaults[i])));
        shared.useRange[i] = profile.getInt("Values", enableKeys[i], 0);
    }
    for (int i = 0; i < 6; ++i)
        shared.rangeBounds[i] = atofC(profile.getString("Values", boundKeys[i], "0"));
    shared.valueRangesOn = profile.getInt("Values", "EnableValues", 0);
    shared.rangesApplyToAbsolutes = profile.getInt("Values", "UseAbsolutes", 0);
    shared.excludeBase = profile.getInt("Values", "ExcludeBase", 0);
    shared.excludeTotals = profile.getInt("Values", "ExcludeTotals", 0);
    shared.excludeSigs = profile.getInt("Values", "ExcludeSigs", 0);
    shared.colourForeground = profile.getInt("Values", "ColorForeground", 0);
    shared.fullUnderline = profile.getInt("Values", "FullUnderline", 1);
    shared.columnWidths = profile.getInt("Values", "ColWidth", 0);
    shared.percentShadingColour = static_cast<ColourRef>(
        profile.getInt("Values", "PercentColor", static_cast<int>(platform::rgb(192, 192, 192))));
    shared.absoluteShadingColour = static_cast<ColourRef>(
        profile.getInt("Values", "AbsoluteColor", static_cast<int>(platform::rgb(192, 192, 192))));
    shared.shadePercent = profile.getInt("Values", "ShadePercent", 0);
    shared.shadeAbsolute = profile.getInt("Values", "ShadeAbsolute", 0);
    shared.shadeFollowPercent = profile.getInt("Values", "ShadeFollowPercent", 0);
    shared.shadeFollowAbsolute = profile.getInt("Values", "ShadeFollowAbsolute", 0);
    if (exportValuesReader) exportValuesReader(profile);
    copyValuesFrom(shared);

    substitutions = shared.substitutions;

    for (int i = 0; i < 4; ++i)
        margins[i] = static_cast<int>(atofC(defaults.marginTexts[i].str()) * 1440);

    copyBlockFrom(shared);

    readGlobalTemplate();

    zoom = zoomFactor;
    fromDocumentFile = 0;
    hasAttachments = 0;
    tableLocked = 0;
    carriedText.clear();
}
