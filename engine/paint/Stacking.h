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

// True when the order changed.
bool bringToFront(ZunaPage& page, ZunaList* element);
bool sendToBack(ZunaPage& page, ZunaList* element);

}  // namespace paint
