#pragma once
// The rules of the style sheet's pages that need no window: what each field
// shows, how typed values are checked (with the messages the user sees) and
// how they are stored. The widgets in views/ call these; the Borders page
// shows and checks its widths as the Format Borders dialog does
// (engine/model/BorderChoice.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/StyleSheetSettings.h"

// ---- shared -------------------------------------------------------------------
// Index of a colour among the first `count` standard colours, else `count`
// (the "Other..." entry of a list without Transparent; with Transparent,
// count 17 finds it as 16 and gives 17 for any other colour).
int standardColourChoice(ColourRef colour, int count);
// The number a typed text begins with (platform::leadingTypedNumber); 0 when
// it begins with none.
double leadingNumber(std::string_view text);

// ---- Style page -----------------------------------------------------------------
// The 27 styles whose justification the page does not let the user change.
extern const std::array<const char*, 27> fixedJustificationStyles;
bool hasFixedJustification(std::string_view style);
// "%g" of the size and of the space after ("" when there is none).
std::string styleSizeText(const CellFormat& f);
std::string pointsAfterText(const CellFormat& f);
// Typed sizes: the unscaled value divided by the style zoom.
void setStyleSize(CellFormat& f, double points, double zoom);
void setStylePointsAfter(CellFormat& f, double points, double zoom);

// ---- Layout page ----------------------------------------------------------------
struct PaperChoice {
    const char* name;
    int code;
};
// The papers the page offers, sorted by name without regard to case; their
// sizes are those of paperSizeTwips.
const std::vector<PaperChoice>& layoutPapers();
// The entry of a paper code; the first entry for an unknown code.
int paperChoiceIndex(int code);
// A length in inches as the page shows it: "%.2f" inches or "%.1f" mm.
std::string lengthText(double inches, bool metric);
// A stored margin in inches as shown: outside 0.25 .. 1.0 it shows 0.5.
double shownMargin(int twips);
// A side text width in inches as shown: at least 0.5.
double shownSideWidth(int twips);

struct LayoutTexts {
    std::array<std::string, 4> margins;  // left, right, top, bottom
    std::string logoBorder;
    bool logoBorderOn = false;
    bool sideText = false;
    std::string sideWidth;
};
struct LayoutValues {
    std::array<int, 4> margins{};
    std::array<std::string, 4> marginTexts;  // "%.2f" inches, the program's default texts
    int logoBorder = 0;
    int sideTextWidth = 0;  // only when side text is on
};
// The message of the first refused value, or none with the values to store.
std::optional<std::string> checkLayout(const LayoutTexts& texts, bool metric, LayoutValues& out);
extern const char* const kMarginsInches;
extern const char* const kMarginsMetric;
extern const char* const kSideInches;
extern const char* const kSideMetric;

// ---- Value ranges page ----------------------------------------------------------
// bounds: from 1, to 1, from 2, to 2, from 3, to 3. The message of the first
// rule broken, or none.
std::optional<std::string> checkValueRanges(const std::array<double, 6>& bounds,
                                            const std::array<int, 3>& use, bool enabled);

// ---- General page ----------------------------------------------------------------
extern const std::array<const char*, 10> cellMarginChoices;  // "5%" .. "50%"
// Index of G among the choices, or -1.
int cellMarginIndex(int cellMargin);
// G of a chosen index; 0 for an index that is no choice.
int cellMarginOf(int index);
// G of a typed margin: a number that names one of the choices, with or
// without its '%' ("35", "35%", "35 %"); none for any other text, which the
// page refuses with kCellMarginMessage.
std::optional<int> typedCellMargin(std::string_view text);
extern const char* const kCellMarginMessage;

// ---- Strings page -----------------------------------------------------------------
struct PatternRow {
    const char* label;
    std::size_t maxBytes;  // the field's capacity without its terminator
};
extern const std::array<PatternRow, 17> patternRows;
std::string patternValue(const StyleSheetSettings& s, int row);
// Stores text (cut to the field) in the row's field; rows past 16 are ignored.
void setPatternValue(StyleSheetSettings& s, int row, std::string_view text);
// The mapping tables offered: "<default>" first, then the names of the
// "*.trn" files of the folder (any case), sorted without regard to case.
std::vector<std::string> mappingChoices(const std::string& folder);
// The characters the Substitution Character dialog offers: 33 .. 254 that are
// not letters or digits in the C locale.
std::vector<unsigned char> substitutionChoices();
// The index of the pair that already replaces `from` by another character
// than `to`, or -1.
int conflictingPair(const std::vector<std::string>& pairs, char from, char to);
extern const char* const kPairQuestion;  // printf form: from, current, new
