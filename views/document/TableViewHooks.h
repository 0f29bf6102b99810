#pragma once
// The dialogs and document operations the table view asks for through small
// interfaces, so they can be tested with fakes and the dialogs plugged in
// where they are built. Window-free.

#include <string>

class ZunaList;

// Goto Page: the number typed (1-based table pages; 0 the Attachments page
// when there is one); false when cancelled.
class GotoPageDialog {
public:
    virtual ~GotoPageDialog() = default;
    virtual bool askPageNumber(int pageCount, bool hasAttachments, int& number) = 0;
};

// Format Borders: the choices the dialog shows and gives back.
struct BordersChoice {
    int borderWord = 0;    // the page's bordering mode
    bool allPages = true;  // apply to all pages
    int breakBoxing = 0;
    int thinLine = 150;  // 1/200 point
    int thickLine = 250;
};
class BordersDialog {
public:
    virtual ~BordersDialog() = default;
    virtual bool askBorders(BordersChoice& choice) = 0;
};

// The element operations the view's commands run on the document: Delete
// (the Delete key and Delete Picture), Insert Picture, a picture file opened
// while the view is active, and the double-click on a selected element.
class ElementCommands {
public:
    virtual ~ElementCommands() = default;
    // Deletes the selected picture, annotation or attachment; true when it did.
    virtual bool deleteElement(ZunaList* element) = 0;
    // Asks for a picture file and places it on the shown page; true when placed.
    virtual bool insertPicture(int pageIndex) = 0;
    // Places the picture file at path on the shown page; true when placed.
    virtual bool placePicture(const std::string&) { return false; }
    // Opens or edits the selected element that was double-clicked.
    virtual void openElement(ZunaList*) {}
};

// The view's set of these; any may be null (the command then beeps or does
// nothing).
struct TableViewHooks {
    GotoPageDialog* gotoPage = nullptr;
    BordersDialog* borders = nullptr;
    ElementCommands* elements = nullptr;
};
