/*
 * Fills a document with property values away from their defaults and checks a second document
 * against it after the first has gone through a file, and lists a scratch folder's entries in a
 * fixed order. setEveryProperty and expectSameProperties form a pair: the second expects the cuts
 * the first provokes, such as the 63-character unweighted base pattern, the 31-character carried
 * text and a zoom factor kept to thousandths. Page size, zoom and the table lock are compared only
 * when form is 'C'.
 */
#include "DocFileFixture.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

namespace docfiles_test {

// Skips "." and "..". A folder that cannot be opened gives an empty list rather than an error.
std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(root.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        ::closedir(d);
    }
    // readdir returns entries in the file system's own order, so sorting lets a test compare the
    // result with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// The loop reads words[i] for every index below PatternCount, so the array needs one text per
// pattern slot. Each text differs from the pattern defaults the defaults test expects, such as
// TOTAL for slot 0 and FILTER: for slot 5.
void setEveryProperty(CTabvane32Doc& d) {
    const char* words[] = {"SUM",  "N", "ABS", "COL %", "ROW %", "FLT:",   "LVL:",
                           "WGT:", "x", "BY",  "PG",    "TBL",   "NumVar", "Means"};
    for (int i = 0; i < PatternCount; ++i) d.patterns[static_cast<std::size_t>(i)] = words[i];
    d.unweightedBasePattern = std::string(64, 'U');  // one byte too long: cut to 63
    // At 31 characters this one is expected back whole, unlike the 64-character unweighted pattern
    // above.
    d.weightedBasePattern = std::string(31, 'W');
    d.paperSize = 8;
    d.frameBorder = 0;
    d.cellMargin = 70000;  // beyond 16 bits: kept whole
    d.renderBorder = 4;
    d.fillColour = platform::rgb(10, 20, 30);
    d.oemToAnsi = 1;
    d.smartFooters = 1;
    d.substitutions = {"ab", "xy"};
    d.twoPage = 1;
    d.thinLine = 75;
    d.thickLine = 300;
    d.margins = {1000, 1100, 1200, 1300};
    d.pageWidth = 16837;  // landscape A4
    d.pageHeight = 11905;
    d.sideTextFixed = 1;
    d.sideTextWidth = 2880;
    d.stretch = 1;
    d.noHorizontalStretch = 1;
    d.noCaptionStretch = 1;
    d.orientation = 2;
    d.fixedScale = 1;
    d.zoomFactor = 0.8765;  // thousandths travel: 0.876
    d.breakBoxing = 1;
    d.concatenateTitles = 0;
    // The fourth style is 32 characters long, and expectSameProperties expects the whole list back
    // unchanged.
    d.titleStyles = {"T1", "T2", "T3", std::string(32, 'T')};
    d.baseOnlyWithDescription = 0;
    d.baseStyle = "BaseRow";
    d.baseColumn = 3;
    d.realPageNumbers = 1;
    d.titlesOnSeparateLines = 0;
    d.contentsFont.lfHeight = 120;
    d.contentsFont.lfCharSet = 2;
    d.contentsFont.lfWeight = 700;
    d.contentsFont.lfItalic = 1;
    d.contentsFont.lfOutPrecision = 3;
    // "Courier New" plus its terminator must fit lfFaceName, because strcpy does not check the
    // length.
    std::strcpy(d.contentsFont.lfFaceName, "Courier New");
    *d.sharedContentsHeader = "Header %f of the contents, longer than four";
    *d.sharedContentsFooter = "Footer %d";
    *d.sharedContentsDateFormat = "%d.%m.%Y";
    // These are the document's own texts, apart from the shared texts set through the pointers
    // just above. expectSameProperties compares only these own texts.
    d.contentsHeader = "own header";
    d.contentsFooter = "own footer";
    d.printContentsWithTables = 1;
    d.numberContentsPages = 0;
    d.romanPageNumbers = 0;
    d.lowerCaseRoman = 1;
    d.contentsRowLines = 1;
    d.showTags = 0;
    d.noDuplicates = 1;
    d.hideBorder = 1;
    // Non-zero, so the read-back document's logoBorderOn is expected to be 1.
    d.logoBorder = 900;
    d.rangeColours = {platform::rgb(1, 2, 3), platform::rgb(4, 5, 6), platform::rgb(7, 8, 9)};
    // Six bounds, a low and a high for each of the three ranges. A negative, a fractional and a
    // very small value test how numbers are written and read.
    d.rangeBounds = {2.5, 10.25, -3, 1e-3, 100, 0.5};
    d.useRange = {1, 1, 1};
    d.valueRangesOn = 1;
    d.rangesApplyToAbsolutes = 1;
    d.excludeBase = 1;
    d.excludeTotals = 1;
    d.excludeSigs = 1;
    d.colourForeground = 1;
    d.fullUnderline = 0;
    d.columnWidths = 1;
    d.percentShadingColour = platform::rgb(200, 100, 50);
    d.absoluteShadingColour = platform::rgb(50, 100, 200);
    d.shadePercent = 1;
    d.shadeAbsolute = 1;
    d.shadeFollowPercent = 1;
    d.shadeFollowAbsolute = 1;
    d.carriedText = std::string(40, 'c');  // cut to 31
    d.templateFolder = "/somewhere/templates";
    d.zoom = 0.123456;  // four decimals travel
    // This value, pageWidth, pageHeight and zoom are compared only for the 'C' form.
    d.tableLocked = 1;
}

// a is the document that was written and b is the one read back. The fixed lengths of the cut
// strings are checked on b alone.
void expectSameProperties(const CTabvane32Doc& a, const CTabvane32Doc& b, char form) {
    for (int i = 0; i < PatternCount; ++i)
        EXPECT_EQ(a.patterns[static_cast<std::size_t>(i)], b.patterns[static_cast<std::size_t>(i)])
            << "pattern " << i;
    EXPECT_EQ(a.unweightedBasePattern, b.unweightedBasePattern);
    // 63 follows from the 64 'U' characters that setEveryProperty writes.
    EXPECT_EQ(b.unweightedBasePattern.size(), 63u);
    EXPECT_EQ(a.weightedBasePattern, b.weightedBasePattern);
    EXPECT_EQ(a.paperSize, b.paperSize);
    EXPECT_EQ(a.frameBorder, b.frameBorder);
    EXPECT_EQ(a.cellMargin, b.cellMargin);
    EXPECT_EQ(a.renderBorder, b.renderBorder);
    EXPECT_EQ(a.fillColour, b.fillColour);
    EXPECT_EQ(a.oemToAnsi, b.oemToAnsi);
    EXPECT_EQ(a.smartFooters, b.smartFooters);
    EXPECT_EQ(a.substitutions, b.substitutions);
    EXPECT_EQ(a.twoPage, b.twoPage);
    EXPECT_EQ(a.thinLine, b.thinLine);
    EXPECT_EQ(a.thickLine, b.thickLine);
    EXPECT_EQ(a.margins, b.margins);
    EXPECT_EQ(a.sideTextFixed, b.sideTextFixed);
    EXPECT_EQ(a.sideTextWidth, b.sideTextWidth);
    EXPECT_EQ(a.stretch, b.stretch);
    EXPECT_EQ(a.noHorizontalStretch, b.noHorizontalStretch);
    EXPECT_EQ(a.noCaptionStretch, b.noCaptionStretch);
    EXPECT_EQ(a.orientation, b.orientation);
    EXPECT_EQ(a.fixedScale, b.fixedScale);
    // Both sides are truncated to thousandths. 0.8765 gives 876 on a. b holds about 0.876, and
    // 0.876 * 1000 may come out as 875.9999…, so the 1e-9 nudge keeps b at 876 rather than 875.
    EXPECT_EQ(static_cast<int>(a.zoomFactor * 1000), static_cast<int>(b.zoomFactor * 1000 + 1e-9));
    EXPECT_EQ(a.breakBoxing, b.breakBoxing);
    EXPECT_EQ(a.concatenateTitles, b.concatenateTitles);
    EXPECT_EQ(a.titleStyles, b.titleStyles);
    EXPECT_EQ(a.baseOnlyWithDescription, b.baseOnlyWithDescription);
    EXPECT_EQ(a.baseStyle, b.baseStyle);
    EXPECT_EQ(a.baseColumn, b.baseColumn);
    EXPECT_EQ(a.realPageNumbers, b.realPageNumbers);
    EXPECT_EQ(a.titlesOnSeparateLines, b.titlesOnSeparateLines);
    EXPECT_EQ(a.contentsFont.lfHeight, b.contentsFont.lfHeight);
    EXPECT_EQ(a.contentsFont.lfCharSet, b.contentsFont.lfCharSet);
    EXPECT_EQ(a.contentsFont.lfWeight, b.contentsFont.lfWeight);
    EXPECT_EQ(a.contentsFont.lfItalic, b.contentsFont.lfItalic);
    EXPECT_EQ(a.contentsFont.lfOutPrecision, b.contentsFont.lfOutPrecision);
    EXPECT_STREQ(a.contentsFont.lfFaceName, b.contentsFont.lfFaceName);
    EXPECT_EQ(a.contentsHeader, b.contentsHeader);
    EXPECT_EQ(a.contentsFooter, b.contentsFooter);
    EXPECT_EQ(a.printContentsWithTables, b.printContentsWithTables);
    EXPECT_EQ(a.numberContentsPages, b.numberContentsPages);
    EXPECT_EQ(a.romanPageNumbers, b.romanPageNumbers);
    EXPECT_EQ(a.lowerCaseRoman, b.lowerCaseRoman);
    EXPECT_EQ(a.contentsRowLines, b.contentsRowLines);
    EXPECT_EQ(a.showTags, b.showTags);
    EXPECT_EQ(a.noDuplicates, b.noDuplicates);
    EXPECT_EQ(a.hideBorder, b.hideBorder);
    EXPECT_EQ(a.logoBorder, b.logoBorder);
    EXPECT_EQ(b.logoBorderOn, 1);  // a non-zero logo border switches it on
    EXPECT_EQ(a.rangeColours, b.rangeColours);
    EXPECT_EQ(a.rangeBounds, b.rangeBounds);
    EXPECT_EQ(a.useRange, b.useRange);
    EXPECT_EQ(a.valueRangesOn, b.valueRangesOn);
    EXPECT_EQ(a.rangesApplyToAbsolutes, b.rangesApplyToAbsolutes);
    EXPECT_EQ(a.excludeBase, b.excludeBase);
    EXPECT_EQ(a.excludeTotals, b.excludeTotals);
    EXPECT_EQ(a.excludeSigs, b.excludeSigs);
    EXPECT_EQ(a.colourForeground, b.colourForeground);
    EXPECT_EQ(a.fullUnderline, b.fullUnderline);
    EXPECT_EQ(a.columnWidths, b.columnWidths);
    EXPECT_EQ(a.percentShadingColour, b.percentShadingColour);
    EXPECT_EQ(a.absoluteShadingColour, b.absoluteShadingColour);
    EXPECT_EQ(a.shadePercent, b.shadePercent);
    EXPECT_EQ(a.shadeAbsolute, b.shadeAbsolute);
    EXPECT_EQ(a.shadeFollowPercent, b.shadeFollowPercent);
    EXPECT_EQ(a.shadeFollowAbsolute, b.shadeFollowAbsolute);
    // setEveryProperty wrote 40 'c' characters, and 31 are expected back.
    EXPECT_EQ(b.carriedText.size(), 31u);
    EXPECT_EQ(a.carriedText, b.carriedText);
    if (form == 'C') {
        EXPECT_EQ(a.pageWidth, b.pageWidth);
        EXPECT_EQ(a.pageHeight, b.pageHeight);
        // A tolerance of half a unit in the fourth decimal place. 0.123456 read back as 0.1235
        // differs by 0.000044 and passes. A truncated 0.1234 differs by 0.000056 and would fail.
        EXPECT_NEAR(a.zoom, b.zoom, 0.00005);
        EXPECT_EQ(a.tableLocked, b.tableLocked);
    }
}

}  // namespace docfiles_test
