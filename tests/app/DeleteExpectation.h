#pragma once
// What a confirmed Delete leaves of a document, worked out on its lines (as
// documentContents gives them) from what was selected, so that the session
// checks can hold the document after the Delete to exactly that: an
// attachment row emptied in place (its name and comment without text, the
// comment without a frame), the picture taken from the page that holds it
// or, after Yes, the first picture of the same file and group from every page, an
// annotation box taken with its line; every other line as it was, the items
// after a removed one numbered one lower.

#include <string>
#include <vector>

class CTabvane32Doc;
class ZunaList;

// An element a window has selected, by where its lines are. Delete works on
// the page that holds it, whichever page the window shows.
struct SelectedElement {
    int type = 0;
    int page = -1;     // where the element is, in the document's page list
    int item = -1;     // in the page's item list
    int partner = -1;  // an annotation's line, an attachment's comment, where on the page
};

// Where element lies in doc; type 0 when it is on no page.
SelectedElement selectedElement(const CTabvane32Doc& doc, const ZunaList* element);

// The lines before, as the Delete of e leaves them; everyPage for a picture
// the user deleted from all pages. A picture goes from its own page (the
// first of the same file and group there), an annotation with its line; an
// attachment row is emptied in place.
std::vector<std::string> linesAfterDelete(const std::vector<std::string>& before,
                                          const SelectedElement& e, bool everyPage);

// True when after is before with one run of a page's items moved to the end
// of that page's items, and nothing else changed: what a click on an element
// does (it brings the element, with its line or group, to the front).
bool broughtToFront(const std::vector<std::string>& before, const std::vector<std::string>& after);
