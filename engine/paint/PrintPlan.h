#pragma once
// Which sheets a print job of the table view prints, and how: the print
// modes of the commands, the orientation a sheet wants, the pages a job
// counts, the sheets in order with the contents pages before or after the
// tables, and the arithmetic that puts two pages on one sheet.

#include <vector>

#include "platform/DeviceContext.h"

namespace paint {

// The print mode of a job: the print dialog first, no dialog (all pages), or
// one page by its list index (This Page).
namespace printmode {
constexpr int kDialog = 0;
constexpr int kNoDialog = 1;
constexpr int thisPage(int pageIndex) {
    return -(pageIndex + 1);
}
constexpr bool isThisPage(int mode) {
    return mode < 0;
}
constexpr int pageOfMode(int mode) {
    return -mode - 1;
}
}  // namespace printmode

enum class SheetOrientation { Keep = 0, Portrait = 1, Landscape = 2 };

// A landscape sheet is wanted for a page at least as wide as it is tall, and,
// two tables per sheet, for a page at least as tall as it is wide (two such
// pages side by side).
bool wantsLandscape(bool twoUp, int paperWidth, int paperHeight);
// What to set on a device of that size (or its paper) for the sheet the
// document wants: Keep when the device already has that shape.
SheetOrientation orientationToSet(bool twoUp, int paperWidth, int paperHeight, int deviceWidth,
                                  int deviceHeight);

// The list indexes of the pages a job counts: every page, less the
// Attachments page unless the job prints one page.
std::vector<int> paginate(int pageCount, bool hasAttachmentsPage, int printMode);

struct Sheet {
    enum class Kind { Table, Contents };
    Kind kind = Kind::Table;
    int first = -1;          // table sheet: list index of its (first) page
    int second = -1;         // two tables per sheet: the page beside it, or -1
    int contentsSheet = -1;  // contents sheet: its number among the contents sheets, from 1
    bool operator==(const Sheet&) const = default;
};

struct SheetPlanInput {
    int pageCount = 0;  // the page list, the Attachments page included
    bool hasAttachmentsPage = false;
    bool twoUp = false;
    int printMode = printmode::kDialog;
    bool printContents = false;  // the document prints its contents with the tables
    bool contentsFirst = false;  // [Options] PrintTOCFirst
    int contentsSheets = 0;      // sheets the contents take on this job's paper
};

// At most this many sheets in a job.
constexpr int kMaxSheets = 65535;

// The sheets of a job in print order. This Page prints the one sheet holding
// the page (with two tables per sheet, the pair it belongs to) and never the
// contents; other jobs print every table sheet but the Attachments page, and
// the contents before or after them when the document asks for them.
std::vector<Sheet> planSheets(const SheetPlanInput& in);

// Two pages on one sheet whose paper is the document's turned by a right
// angle: the scale and offsets (already fitted to the turned paper) made
// smaller so two content rectangles fit, the page and content rectangles to
// draw the first page with, and how far the offsets move for the second.
struct TwoUpLayout {
    int scale = 0;
    int offsetX = 0;
    int offsetY = 0;
    platform::Rect page;     // twips, at the new scale
    platform::Rect content;  // twips
    int secondDx = 0;        // added to the offsets for the second page
    int secondDy = 0;
    bool sideBySide = true;
};
// scale and offsets: the view's after the print scaling of the turned paper;
// paper (0, 0, W, H) and content (L, T, R, B): the document's, unturned. The
// content rectangle must not be empty.
TwoUpLayout twoUpLayout(int scale, int offsetX, int offsetY, const platform::Rect& paper,
                        const platform::Rect& content);

}  // namespace paint
