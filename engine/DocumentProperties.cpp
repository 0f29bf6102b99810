/*
 * Supplies the program-wide contents print texts and document defaults, a default contents font,
 * and the DocumentProperties constructor and partial copies. Each new DocumentProperties starts
 * with fixed caption patterns and that font, and points its shared contents header, footer and
 * date format into the single ContentsPrintTexts object. The three copy methods each take over
 * only their own group of members from another set and leave every other member as it was.
 */
#include "engine/DocumentProperties.h"

// A function-local static: built on the first call, then the same object for the whole program, so
// each document's shared pointers aim at one set of texts.
ContentsPrintTexts& contentsPrintTexts() {
    static ContentsPrintTexts texts;
    return texts;
}

DocumentDefaults& documentDefaults() {
    static DocumentDefaults defaults;
    return defaults;
}

// Built anew on each call, so a document that changes its contentsFont leaves the default and
// other documents untouched.
LogFont defaultContentsFont() {
    LogFont font;
    font.height = 90;
    font.charset = 0;
    font.weight = 400;
    font.italic = 0;
    font.outPrecision = 1;
    font.faceName = "Arial";
    return font;
}

// The shared members hold addresses, not copies: a change made through one document's pointer
// shows in every document that points at the same texts.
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

// Copies the frame, border, colour, paper and line-width settings only.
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

// Copies range colouring, the base, total and sig exclusions, shading and column widths only.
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
    // These copy pointers, so both documents share the same texts afterwards; the document's own
    // contentsHeader, footer and date format below are copied as values.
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
