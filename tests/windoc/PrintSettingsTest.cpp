/*
 * Tests the page-template expansion used for print headers and footers, the default print-settings
 * record, and date formatting. Each case in ExpandsPlaceholders calls applyPageTemplate with page
 * 3 of 12 and the date text "Mon 7". The cases show that %p/%P give the page, %l/%L the last page,
 * %f the name after the last slash, %F the whole path and %d the date. Any other sequence, and a
 * lone or trailing '%', are copied unchanged. The remaining tests check that long inputs come out
 * whole and that a '#' flag in a date format drops leading zeros.
 */
#include "windoc/PrintSettings.h"

#include <gtest/gtest.h>

#include "tests/common/LocalNoon.h"

namespace {
// One expansion case: the template, the document path given for %f and %F, and the text the
// expansion must produce.
struct PatternCase {
    const char* pattern;
    const char* path;
    const char* expected;
};
}  // namespace

TEST(PageTemplate, ExpandsPlaceholders) {
    // In "%%p" the first '%' is followed by '%', which is no placeholder, so it is copied; the
    // following "%p" then expands to 3, giving "%3".
    const PatternCase cases[] = {
        {"Page %p of %l", "/data/survey.ztv", "Page 3 of 12"},
        {"Page %P of %L", "/data/survey.ztv", "Page 3 of 12"},
        {"%f - %d", "/data/survey.ztv", "survey.ztv - Mon 7"},
        {"%F", "/data/survey.ztv", "/data/survey.ztv"},
        {"%f", "survey.ztv", "survey.ztv"},
        {"%D and %q stay", "/x", "%D and %q stay"},  // upper D is no placeholder
        {"%%p", "/x", "%3"},                         // '%' kept, then "%p"
        {"100%", "/x", "100%"},                      // trailing '%' kept
        {"%", "/x", "%"},
        {"", "/x", ""},
        {"%f", "", ""},  // no path inserts nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyPageTemplate(c.pattern, c.path, "Mon 7", 3, 12), c.expected) << c.pattern;
}

TEST(PageTemplate, LongTextsAreNeverCut) {
    // The design wrote into a 256-byte buffer; a deep path must come out whole.
    std::string folder = "/" + std::string(300, 'd');
    // The path is 1+300+1+280+4 = 586 characters, and the date is 270, so each insertion on its
    // own is longer than 256 bytes.
    std::string path = folder + "/" + std::string(280, 'n') + ".ztv";
    std::string date(270, 'x');
    std::string out = applyPageTemplate("%F|%f|%d|%p", path, date, 41, 99);
    // %f keeps only what follows the last '/', so the 300-character folder appears once, through
    // %F.
    EXPECT_EQ(out, path + "|" + std::string(280, 'n') + ".ztv|" + date + "|41");

    PrintSettings settings;
    settings.footerPattern = std::string(400, '-') + "%p";
    // footerText expands footerPattern the same way, so the 400 dashes survive and %p becomes the
    // page argument 7.
    EXPECT_EQ(settings.footerText(path, date, 7, 9), std::string(400, '-') + "7");
    // The header pattern is still the default "%f - %d", so "/a/b.ztv" with date "D" gives "b.ztv
    // - D".
    EXPECT_EQ(settings.headerText("/a/b.ztv", "D", 1, 1), "b.ztv - D");
}

TEST(PageTemplate, DefaultRecord) {
    const PrintSettings& d = defaultPrintSettings();
    EXPECT_EQ(d.headerPattern, "%f - %d");
    EXPECT_EQ(d.footerPattern, "Page %p of %l");
    EXPECT_EQ(d.dateFormat, "%#x");
    EXPECT_EQ(d.leftMargin, 720);
    EXPECT_EQ(d.bottomMargin, 720);
    EXPECT_EQ(d.font.lfHeight, 90);
    EXPECT_EQ(d.font.lfWeight, 400);
    EXPECT_EQ(d.font.lfCharSet, 0);
    EXPECT_EQ(d.font.lfOutPrecision, 3);
    EXPECT_EQ(d.font.faceName(), "Arial");
}

TEST(DateText, LongDateFormInTheCLocale) {
    // The same instant is used for every format, so only the format string changes between these
    // checks.
    const std::time_t when = localNoon(2026, 12, 14);
    EXPECT_EQ(formatDateText("%#x", when).utf8(), "Monday, December 14, 2026");
    EXPECT_EQ(formatDateText("on %#x.", when).utf8(), "on Monday, December 14, 2026.");
    EXPECT_EQ(formatDateText("%Y-%m-%d", when).utf8(), "2026-12-14");
    // '#' on %d and %m drops the leading zero, although 14 and 12 have none to drop.
    EXPECT_EQ(formatDateText("%#d/%#m", when).utf8(), "14/12");
    // Neither "% " nor a final '%' is a conversion, so both are copied.
    EXPECT_EQ(formatDateText("50% %", when).utf8(), "50% %");
    EXPECT_EQ(formatDateText("", when).utf8(), "");
    // One-digit numbers: '#' drops the zero (and the long date's blank).
    struct Row {
        const char* format;
        const char* text;
    } rows[] = {{"%#x", "Saturday, December 5, 2026"},
                {"%#d", "5"},
                {"%d", "05"},
                {"%#m/%#d/%#y", "12/5/26"},
                {"%#H:%M", "9:07"},
                {"%#j", "339"},
                {"%#c", "Saturday, December 5, 2026, 09:07:00"}};
    // Going 2 h 53 min back from the localNoon value gives 12:00 − 2:53 = 09:07, so %#H shows "9"
    // and %M keeps "07".
    const std::time_t early = localNoon(2026, 12, 5) - (2 * 60 + 53) * 60;  // 09:07
    for (const Row& r : rows) EXPECT_EQ(formatDateText(r.format, early).utf8(), r.text) << r.format;
    // A 600-character literal before %Y comes out whole, with no fixed-size buffer cutting it.
    EXPECT_EQ(formatDateText(std::string(600, 'y') + "%Y", early).utf8(),
              std::string(600, 'y') + "2026");
}
