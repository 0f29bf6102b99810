#include "engine/paint/Stacking.h"

#include "engine/model/ZunaPage.h"

namespace paint {

namespace {

struct Unit {
    ZunaList* first = nullptr;
    ZunaList* last = nullptr;
    ZunaList* before = nullptr;  // the element in front of first, null at the head
};

// The run of elements that moves together, found in the page's list.
bool findUnit(ZunaPage& page, ZunaList* element, Unit& unit) {
    if (!element || element->type == ZI_ATTACHMENT_FILE || element->type == ZI_ATTACHMENT_COMMENT)
        return false;
    ZunaList* start = element;
    if (element->type == ZI_ANNOTATION && element->link() && element->link()->type == ZI_ANNOTATION_LINE &&
        element->link()->next() == element)
        start = element->link();
    ZunaList* before = nullptr;
    ZunaList* e = page.items;
    for (; e && e != start; before = e, e = e->next()) {}
    if (!e) return false;
    unit.first = start;
    unit.before = before;
    unit.last = start->type == ZI_ANNOTATION_LINE && start->next() ? start->next() : start;
    return true;
}

void unlink(ZunaPage& page, const Unit& unit) {
    if (unit.before)
        unit.before->setNext(unit.last->next());
    else
        page.items = unit.last->next();
    unit.last->setNext(nullptr);
}

}  // namespace

bool bringToFront(ZunaPage& page, ZunaList* element) {
    Unit unit;
    if (!findUnit(page, element, unit) || !unit.last->next()) return false;
    unlink(page, unit);
    ZunaList* tail = page.items;
    while (tail && tail->next()) tail = tail->next();
    if (tail)
        tail->setNext(unit.first);
    else
        page.items = unit.first;
    return true;
}

bool sendToBack(ZunaPage& page, ZunaList* element) {
    Unit unit;
    if (!findUnit(page, element, unit) || !unit.before) return false;
    unlink(page, unit);
    unit.last->setNext(page.items);
    page.items = unit.first;
    return true;
}

}  // namespace paint
