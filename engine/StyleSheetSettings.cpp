/*
 * Copies a document's style sheet properties into a StyleSheetSettings record and back, and
 * decides what an accepted page means for the document. loadStyleSheet must run first: it resets
 * the flags, copies every edited property, builds one display line per substitution pair, and
 * builds the style list from deep copies of the symbol table's style formats. Each page's OK
 * function then compares its fields with the still unchanged document and raises reloadNeeded or
 * wholeDocumentChanged. writeStyleSheet copies the record back last, so those comparisons must run
 * before it.
 */
#include "engine/StyleSheetSettings.h"

#include <algorithm>
#include <cstdio>

#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"
#include "platform/Profile.h"

namespace {

// A strict ordering built on compareNoCase, so the sort below treats "Title" and "title" as equal.
bool lessNoCase(const std::string& a, const std::string& b) {
    return platform::compareNoCase(a, b) < 0;
}

// Each entry owns its own CellFormat copy, so edits on the Style page leave the symbol's format
// untouched. A null symbol name becomes an empty string.
void loadStyles(StyleSheetSettings& s, const CTabvane32Doc& doc, const std::string& selected) {
    s.styles.clear();
    if (doc.symbolTable)
        doc.symbolTable->forEach([&](BaseSymbol* b) {
            auto* sym = static_cast<ZunaSymbol*>(b);
            if (sym->type != SY_STYLE_ID || !sym->format) return;
            s.styles.push_back(
                {sym->name ? sym->name : "", std::make_unique<CellFormat>(*sym->format), false});
        });
    // Being stable, the sort keeps names equal apart from case in the order the symbol table
    // visited them.
    std::stable_sort(
        s.styles.begin(), s.styles.end(),
        [](const StyleEntry& a, const StyleEntry& b) { return lessNoCase(a.name, b.name); });
    // Stays 0 when no name is given, when none matches, and when the list is empty.
    s.selectedStyle = 0;
    if (selected.empty()) return;
    // Among names that differ only in case, the first one in sorted order is selected.
    for (std::size_t i = 0; i < s.styles.size(); ++i)
        if (platform::equalsNoCase(s.styles[i].name, selected)) {
            s.selectedStyle = static_cast<int>(i);
            break;
        }
}

}  // namespace

std::string charCodeText(unsigned char c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c [0x%02x]", static_cast<char>(c), static_cast<unsigned>(c));
    return buf;
}

std::string pairText(const std::string& pair) {
    // A missing byte counts as 0, so a pair shorter than two bytes still gives two columns.
    const unsigned char a = pair.size() > 0 ? static_cast<unsigned char>(pair[0]) : 0;
    const unsigned char b = pair.size() > 1 ? static_cast<unsigned char>(pair[1]) : 0;
    return charCodeText(a) + "\t" + charCodeText(b);
}

// The flags are reset on every load, so a sheet opened again never inherits an earlier sheet's
// reload request.
void loadStyleSheet(StyleSheetSettings& s, CTabvane32Doc& doc, bool hasView,
                    const std::string& selectedStyle, const platform::Profile& profile) {
    s.reloadNeeded = false;
    s.wholeDocumentChanged = false;
    s.applyToAllPages = 1;
    s.hasView = hasView;
    s.fromDocumentFile = doc.fromDocumentFile != 0;
    // Without a view the zoom is forced to 1.0 before any size is edited, so sizes typed on the
    // Style page are divided by 1 and stored unscaled.
    if (!hasView) {
        doc.zoom = 1.0;
        doc.zoomFactor = 1.0;
    }
    s.thinLine = doc.thinLine;
    s.thickLine = doc.thickLine;
    s.fillColour = doc.fillColour;
    s.frameBorder = doc.frameBorder;
    s.cellMargin = doc.cellMargin;
    s.oemToAnsi = doc.oemToAnsi;
    s.renderBorder = doc.renderBorder;
    s.margins = doc.margins;
    s.logoBorderOn = doc.logoBorderOn;
    // While the logo border is off, the field starts at 720 twips (half an inch) rather than the
    // stored 0. writeStyleSheet stores 0 again as long as it stays off.
    s.logoBorder = doc.logoBorderOn ? doc.logoBorder : 720;
    s.paperSize = doc.paperSize;
    s.orientation = doc.orientation;
    s.sideTextWidth = doc.sideTextWidth;
    s.sideTextFixed = doc.sideTextFixed;
    s.stretch = doc.stretch;
    s.fixedScale = doc.fixedScale;
    s.noCaptionStretch = doc.noCaptionStretch;
    s.noHorizontalStretch = doc.noHorizontalStretch;
    s.breakBoxing = doc.breakBoxing;
    s.smartFooters = doc.smartFooters;
    s.twoPage = doc.twoPage;
    s.substitutions = doc.substitutions;
    // Cleared first, so pairTexts always has exactly one line per substitution, in the same order.
    s.pairTexts.clear();
    for (const std::string& pair : s.substitutions) s.pairTexts.push_back(pairText(pair));
    s.rangeColours = doc.rangeColours;
    s.rangeBounds = doc.rangeBounds;
    s.useRange = doc.useRange;
    s.valueRangesOn = doc.valueRangesOn;
    s.rangesApplyToAbsolutes = doc.rangesApplyToAbsolutes;
    s.excludeBase = doc.excludeBase;
    s.excludeTotals = doc.excludeTotals;
    s.excludeSigs = doc.excludeSigs;
    s.colourForeground = doc.colourForeground;
    s.fullUnderline = doc.fullUnderline;
    s.percentShadingColour = doc.percentShadingColour;
    s.absoluteShadingColour = doc.absoluteShadingColour;
    s.shadePercent = doc.shadePercent;
    s.shadeAbsolute = doc.shadeAbsolute;
    s.shadeFollowPercent = doc.shadeFollowPercent;
    s.shadeFollowAbsolute = doc.shadeFollowAbsolute;
    s.patterns = doc.patterns;
    s.specialNumberChars = doc.specialNumberChars;
    s.unweightedBasePattern = doc.unweightedBasePattern;
    s.weightedBasePattern = doc.weightedBasePattern;
    // Read from the profile rather than the document, so layoutPageOk marks a reload whenever the
    // profile and the document disagree, even if the user changed nothing.
    s.noAutoFirstSpan = profile.getInt("Preferences", "NoAutoFirstSpan", 0);
    s.openFolder = startupSettings().openPath;
    // Without a view there is no selected element, so the first style is selected.
    loadStyles(s, doc, hasView ? selectedStyle : std::string());
}

void layoutPageOk(StyleSheetSettings& s, CTabvane32Doc& doc, platform::Profile& profile) {
    // The logo border width is compared only while the record has the border on: with it off, the
    // record's 720 and the document's 0 would always differ.
    if (s.paperSize != doc.paperSize || s.orientation != doc.orientation ||
        s.sideTextWidth != doc.sideTextWidth || s.sideTextFixed != doc.sideTextFixed ||
        s.stretch != doc.stretch || s.fixedScale != doc.fixedScale ||
        s.noCaptionStretch != doc.noCaptionStretch ||
        s.noHorizontalStretch != doc.noHorizontalStretch || s.margins != doc.margins ||
        s.logoBorderOn != doc.logoBorderOn || (s.logoBorderOn && s.logoBorder != doc.logoBorder))
        s.reloadNeeded = true;
    // Unlike the other fields, this one goes to the profile and the document at once instead of
    // waiting for writeStyleSheet.
    if (s.noAutoFirstSpan != doc.noAutoFirstSpan) {
        s.reloadNeeded = true;
        profile.writeInt("Preferences", "NoAutoFirstSpan", s.noAutoFirstSpan);
        doc.noAutoFirstSpan = s.noAutoFirstSpan;
    }
}

void stringsPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc, platform::Profile& profile,
                   const std::string& mapping) {
    if (s.patterns != doc.patterns || !(s.specialNumberChars == doc.specialNumberChars) ||
        !(s.unweightedBasePattern == doc.unweightedBasePattern) ||
        !(s.weightedBasePattern == doc.weightedBasePattern) ||
        s.substitutions != doc.substitutions || s.oemToAnsi != doc.oemToAnsi)
        s.reloadNeeded = true;
    // The comparison uses the profile's value from before this call, with "<default>" when none is
    // stored. The write that follows happens on every call, even when the value is unchanged.
    if (mapping != profile.getString("General", "Mapping", "<default>")) s.reloadNeeded = true;
    profile.writeString("General", "Mapping", mapping);
}

void generalPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc) {
    // smartFooters raises both flags; fillColour only asks for a reload, and twoPage only marks
    // the whole document changed.
    if (s.fillColour != doc.fillColour || s.smartFooters != doc.smartFooters) s.reloadNeeded = true;
    if (s.twoPage != doc.twoPage || s.smartFooters != doc.smartFooters)
        s.wholeDocumentChanged = true;
}

// Border changes never ask for a reload; they only mark the whole document changed.
void bordersPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc) {
    if (s.frameBorder != doc.frameBorder || s.renderBorder != doc.renderBorder ||
        s.thinLine != doc.thinLine || s.thickLine != doc.thickLine ||
        s.breakBoxing != doc.breakBoxing)
        s.wholeDocumentChanged = true;
}

void shadingPageOk(StyleSheetSettings& s, CTabvane32Doc& doc) {
    if (s.absoluteShadingColour != doc.absoluteShadingColour ||
        s.percentShadingColour != doc.percentShadingColour ||
        s.shadeFollowAbsolute != doc.shadeFollowAbsolute || s.shadePercent != doc.shadePercent)
        s.wholeDocumentChanged = true;
    // The flag may also have been raised by a page OK that ran earlier, so the order in which the
    // sheet calls these functions decides whether the document is marked here.
    if (s.wholeDocumentChanged) doc.propertiesChanged = 1;
}

// The style list is not written back here, and the profile parameter is not used by the code
// shown.
void writeStyleSheet(const StyleSheetSettings& s, CTabvane32Doc& doc, platform::Profile& profile) {
    doc.patterns = s.patterns;
    doc.specialNumberChars = s.specialNumberChars;
    doc.unweightedBasePattern = s.unweightedBasePattern;
    doc.weightedBasePattern = s.weightedBasePattern;
    doc.substitutions = s.substitutions;
    doc.thinLine = s.thinLine;
    doc.thickLine = s.thickLine;
    doc.fillColour = s.fillColour;
    doc.frameBorder = s.frameBorder;
    doc.cellMargin = s.cellMargin;
    doc.oemToAnsi = s.oemToAnsi;
    doc.renderBorder = s.renderBorder;
    doc.margins = s.margins;
    doc.logoBorderOn = s.logoBorderOn;
    // Mirrors loadStyleSheet: 0 is stored while the border is off, whatever width the field held.
    doc.logoBorder = s.logoBorderOn ? s.logoBorder : 0;
    doc.paperSize = s.paperSize;
    doc.orientation = s.orientation;
    doc.sideTextWidth = s.sideTextWidth;
    doc.sideTextFixed = s.sideTextFixed;
    doc.stretch = s.stretch;
    doc.fixedScale = s.fixedScale;
    doc.noCaptionStretch = s.noCaptionStretch;
    doc.noHorizontalStretch = s.noHorizontalStretch;
    doc.breakBoxing = s.breakBoxing;
    doc.smartFooters = s.smartFooters;
    doc.twoPage = s.twoPage;
    doc.rangeColours = s.rangeColours;
    doc.rangeBounds = s.rangeBounds;
    doc.useRange = s.useRange;
    doc.valueRangesOn = s.valueRangesOn;
    doc.rangesApplyToAbsolutes = s.rangesApplyToAbsolutes;
    doc.excludeBase = s.excludeBase;
    doc.excludeTotals = s.excludeTotals;
    doc.excludeSigs = s.excludeSigs;
    doc.colourForeground = s.colourForeground;
    doc.fullUnderline = s.fullUnderline;
    doc.percentShadingColour = s.percentShadingColour;
    doc.absoluteShadingColour = s.absoluteShadingColour;
    doc.shadePercent = s.shadePercent;
    doc.shadeAbsolute = s.shadeAbsolute;
    doc.shadeFollowPercent = s.shadeFollowPercent;
    doc.shadeFollowAbsolute = s.shadeFollowAbsolute;
    // File Open starts there from now on; the folder is saved at close.
    startupSettings().setOpenPath(s.openFolder);
}
