/*
 * Reorders a page's singly linked item list to move an element, with its group or its annotation
 * line, to the front or back of the drawing order. findMovingUnit finds the run of items to move
 * and the item before it, unlink cuts that run out, and the two movers splice it at the list's
 * tail or head.
 */
#include "engine/paint/Stacking.h"

#include "engine/model/ZunaPage.h"

namespace paint {

namespace {

bool startsGroup(const ZunaList* e) {
    return (e->linkFlags() & linkword::GroupStart) != 0;
}
bool continuesGroup(const ZunaList* e) {
    // An item with the start flag begins a new group rather than continuing one; null ends a
    // group.
    return e && !startsGroup(e) && (e->linkFlags() & linkword::GroupMember) != 0;
}

}  // namespace

bool MovingUnit::contains(const ZunaList* e) const {
    for (const ZunaList* u = first; u; u = u->next()) {
        if (u == e) return true;
        if (u == last) break;
    }
    return false;
}

bool findMovingUnit(ZunaPage& page, ZunaList* element, MovingUnit& unit) {
    if (!element || element->type == ZI_ATTACHMENT_FILE || element->type == ZI_ATTACHMENT_COMMENT)
        return false;
    ZunaList* target = element;
    // An annotation that directly follows its own line moves with the line, so the pair stays
    // together.
    if (element->type == ZI_ANNOTATION && element->link() &&
        element->link()->type == ZI_ANNOTATION_LINE && element->link()->next() == element)
        target = element->link();
    // Walk the list, remembering where the group that holds the target began.
    ZunaList* before = nullptr;
    ZunaList* groupStart = nullptr;
    ZunaList* beforeGroup = nullptr;
    ZunaList* e = page.items();
    for (; e && e != target; before = e, e = e->next()) {
        if (startsGroup(e)) {
            groupStart = e;
            beforeGroup = before;
        } else if (!continuesGroup(e)) {
            groupStart = nullptr;
        }
    }
    // An element not on the page's list gives false.
    if (!e) return false;
    if (startsGroup(e)) {
        groupStart = e;
        beforeGroup = before;
    } else if (!continuesGroup(e)) {
        groupStart = nullptr;
    }
    if (groupStart) {
        unit.first = groupStart;
        unit.before = beforeGroup;
        unit.last = groupStart;
        while (continuesGroup(unit.last->next())) unit.last = unit.last->next();
        return true;
    }
    unit.first = target;
    unit.before = before;
    // A line outside any group moves together with the item that follows it.
    unit.last = target->type == ZI_ANNOTATION_LINE && target->next() ? target->next() : target;
    return true;
}

namespace {

void unlink(ZunaPage& page, const MovingUnit& unit) {
    if (unit.before)
        unit.before->setNext(unit.last->next());
    else
        page.setItems(unit.last->next());
    unit.last->setNext(nullptr);
}

}  // namespace

bool bringToFront(ZunaPage& page, ZunaList* element) {
    MovingUnit unit;
    // A unit that is already last gives false, and nothing changes.
    if (!findMovingUnit(page, element, unit) || !unit.last->next()) return false;
    unlink(page, unit);
    ZunaList* tail = page.items();
    while (tail && tail->next()) tail = tail->next();
    if (tail)
        tail->setNext(unit.first);
    else
        page.setItems(unit.first);
    return true;
}

bool sendToBack(ZunaPage& page, ZunaList* element) {
    MovingUnit unit;
    // With no item before it the unit is already first, so nothing moves.
    if (!findMovingUnit(page, element, unit) || !unit.before) return false;
    unlink(page, unit);
    unit.last->setNext(page.items());
    page.setItems(unit.first);
    return true;
}

}  // namespace paint
