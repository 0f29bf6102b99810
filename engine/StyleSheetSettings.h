#pragma once
// The style sheet's working copy of a document's properties. The sheet loads
// it from the document, each page edits its part (the Style page edits the
// private format copies of the style list), each page's OK compares its part
// with the document and raises the two flags, and only after the sheet's OK
// is the record written back (writeStyleSheet). Window-free: the pages are
// views/ widgets over this record.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/CellFormat.h"
#include "engine/model/DocumentProperties.h"

class CTabvane32Doc;
namespace platform {
class Profile;
}

struct StyleEntry {
    std::string name;
    std::unique_ptr<CellFormat> format;  // the edited copy; null once applied
    bool changed = false;
};

struct StyleSheetSettings {
    // ---- what the pages edit (document property names) ----------------------
    int thinLine = 150;              // L1, points x 200
    int thickLine = 250;             // L2
    ColourRef fillColour = 0;        // C
    int frameBorder = 0;             // F
    int cellMargin = 25;             // G
    int oemToAnsi = 0;               // O
    std::vector<StyleEntry> styles;  // sorted by name without regard to case
    int selectedStyle = 0;
    int renderBorder = 2;          // B
    std::array<int, 4> margins{};  // left, right, top, bottom, twips
    int logoBorder = 720;          // K111
    int logoBorderOn = 0;
    int paperSize = 9;                        // p
    int orientation = 0;                      // K27
    int sideTextWidth = 0;                    // K22
    int sideTextFixed = 0;                    // K21
    int stretch = 0;                          // K23
    int fixedScale = 0;                       // K24
    int noCaptionStretch = 0;                 // K26
    int noHorizontalStretch = 0;              // K200
    int breakBoxing = 0;                      // K30
    int smartFooters = 0;                     // A
    int twoPage = 0;                          // 2
    std::vector<std::string> substitutions;   // U: two bytes each
    std::vector<std::string> pairTexts;       // one display line a pair
    std::array<ColourRef, 3> rangeColours{};  // K90..K92
    std::array<double, 6> rangeBounds{};      // K93..K98
    std::array<int, 3> useRange{};            // K100..K102
    int valueRangesOn = 0;                    // K103
    int rangesApplyToAbsolutes = 0;           // K104
    int excludeBase = 0, excludeTotals = 0, excludeSigs = 0, colourForeground = 0;  // K105..K108
    int fullUnderline = 1;                                                          // K109
    ColourRef percentShadingColour = 0, absoluteShadingColour = 0;                  // K120, K121
    int shadePercent = 0, shadeAbsolute = 0, shadeFollowPercent = 0,
        shadeFollowAbsolute = 0;  // K122..K125

    // The Strings page's copy of the pattern block.
    std::array<DocumentProperties::PatternText, PatternCount> patterns;
    CappedText<10> specialNumberChars;
    DocumentProperties::PatternText unweightedBasePattern, weightedBasePattern;

    // Settings of the program the pages edit beside the document.
    int noAutoFirstSpan = 0;  // [Preferences] NoAutoFirstSpan
    std::string openFolder;   // [FileOpenPath] FileOpenPath

    // ---- flags ----------------------------------------------------------------
    bool reloadNeeded = false;
    bool wholeDocumentChanged = false;
    int applyToAllPages = 1;
    bool fromDocumentFile = false;  // the document came from a .ztv file
    bool hasView = false;           // false for global styles
};

// "%c [0x%02x]\t%c [0x%02x]" of a pair; codes of 0x80 and above as the byte's
// own value ("[0xa6]"), never sign-extended.
std::string pairText(const std::string& pair);
// "%c [0x%02x]" of one byte.
std::string charCodeText(unsigned char c);

// Fills the record from the document. Without a view the document's style zoom
// and scale factor become 1.0, so sizes edited for global styles are
// unscaled. selectedStyle names the style of the view's selected element
// (found without regard to case; else the first entry is selected).
void loadStyleSheet(StyleSheetSettings& s, CTabvane32Doc& doc, bool hasView,
                    const std::string& selectedStyle, const platform::Profile& profile);

// What each page's OK does: compares its part with the document and raises
// the flags; Layout and Strings also write their setting to the profile at
// once, so it survives a later cancelled question.
void layoutPageOk(StyleSheetSettings& s, CTabvane32Doc& doc, platform::Profile& profile);
void stringsPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc, platform::Profile& profile,
                   const std::string& mapping);
void generalPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc);
void bordersPageOk(StyleSheetSettings& s, const CTabvane32Doc& doc);
void shadingPageOk(StyleSheetSettings& s, CTabvane32Doc& doc);

// Writes the record back into the document (everything but the styles, which
// applyStyleChanges has put in) and the open folder into the profile.
void writeStyleSheet(const StyleSheetSettings& s, CTabvane32Doc& doc, platform::Profile& profile);
