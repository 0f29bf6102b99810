#pragma once
// The stacking order of a page's elements: the item list is the drawing
// order, so the last element is on top. A clicked element comes to the
// front, Send to Back puts it behind every other. An annotation moves with
// its line (the line comes first in the list), a group (a link word with
// 0x8000 and the 0x4000 members after it) moves whole, and attachment cells
// keep their place. Window-free: the view repaints when something moved.

class ZunaList;
class ZunaPage;

namespace paint {

// The run of the page's list that moves with an element: first to last,
// with the element in front of first (null at the head of the list).
struct MovingUnit {
    ZunaList* first = nullptr;
    ZunaList* last = nullptr;
    ZunaList* before = nullptr;
    bool contains(const ZunaList* e) const;
};

// False for a null element, an attachment cell or one not in the page.
bool findMovingUnit(ZunaPage& page, ZunaList* element, MovingUnit& unit);

// True when the order changed.
bool bringToFront(ZunaPage& page, ZunaList* element);
bool sendToBack(ZunaPage& page, ZunaList* element);

}  // namespace paint
