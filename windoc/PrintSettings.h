#pragma once
// Printed pages carry a one-line header and footer made from short patterns:
// "%f" the file name, "%F" the whole path, "%p" the page, "%l" the page count,
// "%d" the date text. The print frame and the contents pane expand them once
// per printed page.

#include <ctime>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/UserText.h"

// Expands pattern: see the placeholders above. Any other character after '%'
// (also a second '%') leaves the '%' as it is and is read as an ordinary
// character; a '%' at the end is kept. The result has no length limit.
std::string applyPageTemplate(const std::string& pattern, const std::string& path,
                              const std::string& dateText, int page, int pageCount);

// The date text for a date format in strftime form (an 8-bit setting,
// Windows-1252), for the local time `when`, in the user's LC_TIME: user text,
// whatever the locale's own code set, so a French month reads "décembre" on
// paper. "%#x", the long date of the Windows runtime, is written as
// "%A, %B %e, %Y"; the stored format itself is never changed.
platform::UserText formatDateText(const std::string& dateFormat, std::time_t when);

// A printed header or footer line: the pattern (an 8-bit setting) with the
// path (the file system's name), the date and the page numbers put in, as
// user text. The table print and the contents pane's print both take their
// lines from here; a device that draws Windows-1252 converts the line once.
platform::UserText pageLineText(const std::string& pattern, const std::string& path,
                                const platform::UserText& date, int page, int pageCount);

// The time printed headers and footers date their pages with: now, or the
// time a test fixed (0 puts the clock back).
std::time_t printTime();
void setPrintTimeForTests(std::time_t when);

struct PrintSettings {
    int leftMargin = 720;  // twips
    int topMargin = 720;
    int rightMargin = 720;
    int bottomMargin = 720;
    std::string headerPattern = "%f - %d";
    std::string footerPattern = "Page %p of %l";
    std::string dateFormat = "%#x";
    platform::LogFont font = defaultFont();  // lfHeight in tenths of a point

    std::string headerText(const std::string& path, const std::string& dateText, int page,
                           int pageCount) const {
        return applyPageTemplate(headerPattern, path, dateText, page, pageCount);
    }
    std::string footerText(const std::string& path, const std::string& dateText, int page,
                           int pageCount) const {
        return applyPageTemplate(footerPattern, path, dateText, page, pageCount);
    }

    // 9 points Arial, normal weight, output precision 3.
    static platform::LogFont defaultFont();
};

// The one shared default record that a view hands out unless it installs its
// own source of settings.
const PrintSettings& defaultPrintSettings();
