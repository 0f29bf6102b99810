/*
 * Drives a sheet's pages through SheetPage's hooks. show runs initPage once per page and
 * activatePage on every show. select and ok first ask the current page's leavePage, and they stop
 * when the page refuses.
 */
#include "windoc/PropertySheetCore.h"

bool PropertySheetCore::wasShown(int index) const {
    return index >= 0 && index < pageCount() && m_pages[static_cast<std::size_t>(index)].shown;
}

// No range check here: start and select pass only indexes they have already checked.
void PropertySheetCore::show(int index) {
    Entry& e = m_pages[static_cast<std::size_t>(index)];
    m_current = index;
    if (!e.shown) {
        e.shown = true;
        e.page->initPage();
    }
    e.page->activatePage();
}

void PropertySheetCore::start(int first) {
    // A sheet with no pages shows nothing, and current() stays -1.
    if (m_pages.empty()) return;
    show(first >= 0 && first < pageCount() ? first : 0);
}

bool PropertySheetCore::select(int index) {
    if (index < 0 || index >= pageCount()) return false;
    // Selecting the current page again runs no hooks.
    if (index == m_current) return true;
    if (m_current >= 0 && !m_pages[static_cast<std::size_t>(m_current)].page->leavePage())
        return false;
    show(index);
    return true;
}

bool PropertySheetCore::ok() {
    if (m_current >= 0 && !m_pages[static_cast<std::size_t>(m_current)].page->leavePage())
        return false;
    for (Entry& e : m_pages)
        if (e.shown) e.page->okPage();
    return true;
}
