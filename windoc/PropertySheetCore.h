#pragma once
// The protocol every property sheet of the program follows, kept apart from
// any window so it is the same for each sheet and testable without one:
//  - a page copies its values in the first time it is shown (initPage) and
//    may refresh what it shows each time it is shown (activatePage);
//  - leaving a page checks its values and copies them back (leavePage); a
//    refused value keeps that page current (the page has said why);
//  - OK first leaves the current page the same way, then runs okPage on the
//    pages that were shown, in page order; pages never shown run nothing;
//  - Cancel runs nothing on the pages: a page writes only what it is told to
//    write at OK, and only the sheet writes to the document.

#include <cstddef>
#include <vector>

class SheetPage {
public:
    virtual ~SheetPage() = default;
    virtual void initPage() {}
    virtual void activatePage() {}
    // False refuses leaving; the page has shown its message.
    virtual bool leavePage() { return true; }
    virtual void okPage() {}
};

class PropertySheetCore {
public:
    // Pages are borrowed and kept in the order added.
    void addPage(SheetPage* page) { m_pages.push_back({page, false}); }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    int current() const { return m_current; }
    bool wasShown(int index) const;

    // Shows the first page (an index out of range shows page 0).
    void start(int first);
    // Leaves the current page and shows index; false when the current page
    // refused (it stays current) or index is not a page.
    bool select(int index);
    // Leaves the current page; when it agrees, runs okPage on the shown pages
    // in page order and returns true.
    bool ok();

private:
    void show(int index);

    struct Entry {
        SheetPage* page;
        bool shown;
    };
    std::vector<Entry> m_pages;
    int m_current = -1;
};
