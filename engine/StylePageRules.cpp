/*
 * Turns style sheet values into the texts its pages show, and checks typed texts before they go
 * back. Sizes and space after are kept in tenths of a point, sizes negated, and each is set twice:
 * as shown, and divided by the zoom. Layout lengths are kept in twips and shown in inches or
 * millimetres. The other pages get small lookups and checks that share no state beyond the paper
 * list, which is sorted once.
 */
#include "engine/StylePageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "baselib/ArgcArgv.h"
#include "baselib/Directory.h"
#include "engine/model/StandardColours.h"
#include "engine/model/StartupSettings.h"
#include "platform/Cp1252.h"
#include "platform/TypedNumber.h"

namespace {
// Formats one double with a printf format; snprintf cuts off any output past 63 characters.
std::string printed(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

// Searches only the first count standard colours, or fewer if the table is shorter. When none
// equals colour it returns count itself, so count 16 with no match gives 16.
int standardColourChoice(ColourRef colour, int count) {
    for (int i = 0; i < count && i < static_cast<int>(standardColours.size()); ++i)
        if (static_cast<ColourRef>(standardColours[static_cast<std::size_t>(i)]) == colour)
            return i;
    return count;
}

// A text with no leading number reads as 0, which the margin and side-width checks then refuse as
// too small.
double leadingNumber(std::string_view text) {
    return platform::leadingTypedNumber(text).value_or(0);
}

// ---- Style page ----------------------------------------------------------------------

const std::array<const char*, 27> fixedJustificationStyles = {
    "TotalPercent",    "TotalNormal",   "TotalPercentU",   "TotalNormalU",    "Percent",
    "Normal",          "PercentU",      "NormalU",         "SubtotPercent",   "SubtotNormal",
    "SigPercent",      "SigNormal",     "SigPercentU",     "SigNormalU",      "BasePercent",
    "BaseNormal",      "BasePercentU",  "BaseNormalU",     "TopCaption",      "Caption",
    "TotalCaption",    "BottomCaption", "BaseDataHeading", "BaseTextHeading", "LeftHeading",
    "LeftBoldHeading", "LeftSubHeading"};

// Compares exactly, with case, against each of the 27 names.
bool hasFixedJustification(std::string_view style) {
    return std::any_of(fixedJustificationStyles.begin(), fixedJustificationStyles.end(),
                       [&](const char* n) { return style == n; });
}

// The size is stored as negative tenths of a point, so -105 shows as 10.5.
std::string styleSizeText(const CellFormat& f) {
    return printed("%g", -f.font.size / 10.0);
}

// No space after shows as an empty text rather than 0; 60 shows as 6.
std::string pointsAfterText(const CellFormat& f) {
    return f.pointsAfter == 0 ? std::string() : printed("%g", f.pointsAfter / 10.0);
}

namespace {
// Adds a half and truncates toward zero: 10.46 gives 105, 10.44 gives 104 and -0.26 gives -2. NaN
// and values beyond about a billion give 0 instead of an out-of-range cast.
int roundedTenths(double v) {
    const double t = v * 10 + 0.5;
    if (!(t > -1e9 && t < 1e9)) return 0;
    return static_cast<int>(t);
}
}  // namespace

// A zoom that is not above 0, NaN included, counts as 1. At 12 points and zoom 1.5, unscaledSize
// becomes -80 and size -120.
void setStyleSize(CellFormat& f, double points, double zoom) {
    if (!(zoom > 0)) zoom = 1.0;
    f.font.unscaledSize = -roundedTenths(points / zoom);
    f.font.size = -roundedTenths(points);
}

// Works like setStyleSize but keeps the values positive and clamps each to the int16 range. At 6
// points and zoom 2, unscaledPointsAfter becomes 30 and pointsAfter 60.
void setStylePointsAfter(CellFormat& f, double points, double zoom) {
    if (!(zoom > 0)) zoom = 1.0;
    f.unscaledPointsAfter =
        static_cast<std::int16_t>(std::clamp(roundedTenths(points / zoom), -32768, 32767));
    f.pointsAfter = static_cast<std::int16_t>(std::clamp(roundedTenths(points), -32768, 32767));
}

// ---- Layout page -----------------------------------------------------------------------

const char* const kMarginsInches = "Margins must be between 0.25\" and 1.0\"";
const char* const kMarginsMetric = "Margins must be between 6.35mm and 25.4mm";
const char* const kSideInches = "Side width must be greater than or equal to 0.5\"";
const char* const kSideMetric = "Side width must be greater than or equal to 12.7mm";

// Built on the first call and sorted by name without regard to case; the stable sort keeps equal
// names in list order. paperChoiceIndex returns positions in this sorted list.
const std::vector<PaperChoice>& layoutPapers() {
    static const std::vector<PaperChoice> papers = [] {
        std::vector<PaperChoice> p = {{"US Letter (8.5*11)", 1},
                                      {"US Small letter (8.5*11)", 2},
                                      {"US Tabloid (11*17)", 3},
                                      {"US Legal (8.5*14)", 5},
                                      {"US Statement (5.5*8.5)", 6},
                                      {"US Executive", 7},
                                      {"A3 (297mm * 420mm)", 8},
                                      {"A4 (210mm * 297mm)", 9},
                                      {"A4 Small (210mm * 297mm)", 10},
                                      {"A5 (148mm * 210mm)", 11},
                                      {"B4 (250mm * 354mm)", 12},
                                      {"B5 (182mm * 257mm)", 13},
                                      {"Folio (8.5 * 13)", 14},
                                      {"Quarto (215mm * 275mm)", 15},
                                      {"10x14 (10*14)", 16},
                                      {"11x17 (11*17)", 17},
                                      {"Note (8.5 * 11)", 18},
                                      {"US Std Fanfold (14 7/8*11)", 39},
                                      {"German Fanfold (8 1/2*12)", 40},
                                      {"Ger. Lgl. Fanfold (8.5*13)", 41}};
        std::stable_sort(p.begin(), p.end(), [](const PaperChoice& a, const PaperChoice& b) {
            return platform::compareNoCase(a.name, b.name) < 0;
        });
        return p;
    }();
    return papers;
}

// An unknown code gives 0, the first entry of the sorted list.
int paperChoiceIndex(int code) {
    const auto& papers = layoutPapers();
    for (std::size_t i = 0; i < papers.size(); ++i)
        if (papers[i].code == code) return static_cast<int>(i);
    return 0;
}

// Millimetres get one decimal and inches two, so 0.5 shows as 12.7 or 0.50.
std::string lengthText(double inches, bool metric) {
    return metric ? printed("%.1f", inches * 25.4) : printed("%.2f", inches);
}

// Converts twips to inches; a margin outside 0.25..1.0 inch shows as 0.5. For example, 2160 twips
// (1.5 inch) shows as 0.5.
double shownMargin(int twips) {
    const double v = twips / 1440.0;
    return v < 0.25 || v > 1.0 ? 0.5 : v;
}

double shownSideWidth(int twips) {
    return std::max(0.5, twips / 1440.0);
}

namespace {
// A checked margin printed to a hundredth of an inch and read back, as the
// program's default margin texts hold it.
int twipsOfText(const std::string& text) {
    // Truncates after multiplying: "0.79" gives 1137 (from 1137.6) and "0.50" gives 720.
    return static_cast<int>(platform::atofC(text) * 1440);
}
}  // namespace

// Metric texts are divided by 25.4. Each value gets 0.004 added, matched by the 1.004 upper bound,
// so a value typed at a limit still passes after that division. The first failure returns before
// out is touched, so out changes only when every check passes.
std::optional<std::string> checkLayout(const LayoutTexts& texts, bool metric, LayoutValues& out) {
    const double unit = metric ? 25.4 : 1.0;
    std::array<double, 5> m{};
    // The logo border text is checked like a margin even when logoBorderOn is off.
    for (int i = 0; i < 5; ++i) {
        const std::string& t =
            i < 4 ? texts.margins[static_cast<std::size_t>(i)] : texts.logoBorder;
        m[static_cast<std::size_t>(i)] = leadingNumber(t) / unit + 0.004;
        if (!(m[static_cast<std::size_t>(i)] >= 0.25 && m[static_cast<std::size_t>(i)] <= 1.004))
            return std::string(metric ? kMarginsMetric : kMarginsInches);
    }
    // Checked only when sideText is on; otherwise sideTextWidth keeps its value. NaN fails the
    // test and the 1e6 cap keeps the int cast in range. For example, 2 inches gives 2882 twips
    // (2.002 × 1440, truncated).
    if (texts.sideText) {
        const double s = leadingNumber(texts.sideWidth) / unit + 0.002;
        if (!(s >= 0.5) || s > 1e6) return std::string(metric ? kSideMetric : kSideInches);
        out.sideTextWidth = static_cast<int>(s * 1440);
    }
    // Each margin is rounded to hundredths as text and read back as twips, so 20 mm becomes "0.79"
    // and then 1137.
    for (std::size_t i = 0; i < 4; ++i) {
        out.marginTexts[i] = printed("%.2f", m[i]);
        out.margins[i] = twipsOfText(out.marginTexts[i]);
    }
    // Without a logo border of its own, the logo border takes the bottom margin's text.
    out.logoBorder = twipsOfText(texts.logoBorderOn ? printed("%.2f", m[4]) : out.marginTexts[3]);
    return std::nullopt;
}

// ---- Value ranges page -----------------------------------------------------------------

std::optional<std::string> checkValueRanges(const std::array<double, 6>& b,
                                            const std::array<int, 3>& use, bool enabled) {
    if (!enabled) return std::nullopt;
    const double f1 = b[0], t1 = b[1], f2 = b[2], t2 = b[3], f3 = b[4], t3 = b[5];
    // The test is strict, so ranges that only share an endpoint, such as 0..10 and 10..20, pass.
    // Only the earlier range's ends are tested against the later range, and the first failure
    // below is returned.
    auto inside = [](double lo, double v, double hi) { return lo < v && v < hi; };
    if (use[0] && t1 <= f1) return "Range 1 low must be lower than Range 1 high";
    if (use[0] && use[1] && (inside(f2, f1, t2) || inside(f2, t1, t2)))
        return "Range 1 must not overlap Range 2";
    if (use[0] && use[2] && (inside(f3, f1, t3) || inside(f3, t1, t3)))
        return "Range 1 must not overlap Range 3";
    if (use[1] && t2 <= f2) return "Range 2 low must be lower than Range 2 high";
    if (use[1] && use[2] && (inside(f3, f2, t3) || inside(f3, t2, t3)))
        return "Range 2 must not overlap Range 3";
    if (use[2] && t3 <= f3) return "Range 3 low must be lower than Range 3 high";
    return std::nullopt;
}

// ---- General page -------------------------------------------------------------------------

const std::array<const char*, 10> cellMarginChoices = {"5%",  "10%", "15%", "20%", "25%",
                                                       "30%", "35%", "40%", "45%", "50%"};

// Only 5, 10, ..., 50 have an index: 35 gives 6, while 12 or 55 give -1.
int cellMarginIndex(int cellMargin) {
    if (cellMargin < 5 || cellMargin > 50 || cellMargin % 5 != 0) return -1;
    return cellMargin / 5 - 1;
}

// The inverse of cellMarginIndex; an index outside 0..9 gives 0.
int cellMarginOf(int index) {
    return index >= 0 && index < 10 ? index * 5 + 5 : 0;
}

// Trailing blanks go first, then one trailing %, so "25%  " reads as 25. A number that is not
// exactly one of the ten choices, such as 7 or 12.5, gives nothing.
std::optional<int> typedCellMargin(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    const std::optional<double> number = platform::typedNumber(text);
    if (!number) return std::nullopt;
    for (int index = 0; index < static_cast<int>(cellMarginChoices.size()); ++index)
        if (*number == cellMarginOf(index)) return cellMarginOf(index);
    return std::nullopt;
}

const char* const kCellMarginMessage =
    "The internal cell margin must be one of 5% to 50%, in steps of 5%.";

// ---- Strings page -------------------------------------------------------------------------

const std::array<PatternRow, 17> patternRows = {{{"Base rows", 63},
                                                 {"Unweighted Base", 63},
                                                 {"Weighted Base", 63},
                                                 {"Total columns", 63},
                                                 {"Col percents", 63},
                                                 {"Row percents", 63},
                                                 {"Numeric variable", 63},
                                                 {"Table of means...", 63},
                                                 {"Absolutes", 63},
                                                 {"Filter", 63},
                                                 {"Level", 63},
                                                 {"Weight", 63},
                                                 {"by", 63},
                                                 {"X", 63},
                                                 {"Table", 63},
                                                 {"Page", 63},
                                                 {"Special Number Characters", 9}}};

namespace {
// Rows 0..15 in the order of the list: the pattern index, or -1 / -2 for the
// unweighted / weighted base patterns.
constexpr std::array<int, 16> kRowPattern = {PatternBase,
                                             -1,
                                             -2,
                                             PatternTotal,
                                             PatternColPercents,
                                             PatternRowPercents,
                                             PatternNumericVariable,
                                             PatternTableOfMeans,
                                             PatternAbsolutes,
                                             PatternFilter,
                                             PatternLevel,
                                             PatternWeight,
                                             PatternBy,
                                             PatternCross,
                                             PatternTable,
                                             PatternPage};
}  // namespace

// Rows 0..15 map through kRowPattern and row 16 is the special number characters; any other row
// gives an empty text.
std::string patternValue(const StyleSheetSettings& s, int row) {
    if (row < 0 || row > 16) return {};
    if (row == 16) return s.specialNumberChars.str();
    const int p = kRowPattern[static_cast<std::size_t>(row)];
    if (p == -1) return s.unweightedBasePattern.str();
    if (p == -2) return s.weightedBasePattern.str();
    return s.patterns[static_cast<std::size_t>(p)].str();
}

void setPatternValue(StyleSheetSettings& s, int row, std::string_view text) {
    if (row < 0 || row > 16) return;
    if (row == 16) {
        s.specialNumberChars = text;
        return;
    }
    const int p = kRowPattern[static_cast<std::size_t>(row)];
    if (p == -1)
        s.unweightedBasePattern = text;
    else if (p == -2)
        s.weightedBasePattern = text;
    else
        s.patterns[static_cast<std::size_t>(p)] = text;
}

// The folder's .trn files are sorted without regard to case, with "<default>" added first after
// sorting, so index 0 is always the default.
std::vector<std::string> mappingChoices(const std::string& folder) {
    ArgcArgv names;
    names.addDirectory((folder + "/*.trn").c_str(), 0);
    std::vector<std::string> out;
    for (int i = 0; i < names.argc(); ++i) out.emplace_back(names.argv(i));
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return platform::compareNoCase(a, b) < 0;
    });
    out.insert(out.begin(), "<default>");
    return out;
}

// Takes codes 33..254 minus the ASCII digits and letters, which leaves 160 entries (222 less 62).
// Letters above 127 stay, because only the ASCII ranges are tested.
std::vector<unsigned char> substitutionChoices() {
    std::vector<unsigned char> out;
    for (int c = 33; c <= 254; ++c) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

// Returns the first pair of at least two characters that replaces from with something other than
// to. It returns -1 when none does, including when from is already replaced with to.
int conflictingPair(const std::vector<std::string>& pairs, char from, char to) {
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].size() >= 2 && pairs[i][0] == from && pairs[i][1] != to)
            return static_cast<int>(i);
    return -1;
}

// The three %c fields are, in order, the replaced character, its present replacement and the
// proposed one.
const char* const kPairQuestion =
    "The character '%c' is already being replaced by '%c'. Do you want to change it to '%c'?";
