/*
 * Holds a page's elements in two singly linked chains over the same objects: every element through
 * next, and pictures through link, so a picture is reachable from both heads. appendItem, addItem
 * and removePicture first bring a parked page back through its PageParking, so they only ever edit
 * the whole chains. Pages are built in memory from a FreeList pool by create. The destructor frees
 * the elements through the item chain alone, since the picture chain only re-links them.
 */
#include "engine/model/ZunaPage.h"

#include <cstdint>
#include <utility>

#include "baselib/FreeList.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCellArray.h"
#include "platform/Cp1252.h"

ZunaPage::ZunaPage(const ZunaRect& rect_, std::int32_t baseRow_, std::int32_t wtBaseRow_,
                   std::int32_t unwBaseRow_)
    : ZunaList(ZI_PAGE, rect_, nullptr),
      baseRow(baseRow_),
      wtBaseRow(wtBaseRow_),
      unwBaseRow(unwBaseRow_) {
    editFormat().border = static_cast<std::uint16_t>(RenderBorder & 0xFFFF);
}

// Saves next before destroying each element, because the element is gone afterwards; pictures are
// freed here too, as addItem and appendAfter also put them on the item chain.
ZunaPage::~ZunaPage() {
    ZunaList* e = m_items;
    while (e) {
        ZunaList* n = e->next();
        destroyElement(e);
        e = n;
    }
    m_items = m_pictures = nullptr;
}

void ZunaPage::setParked(std::string code, PageParking& parking) {
    m_parkedCode = std::move(code);
    m_parking = &parking;
}

std::string ZunaPage::takeParked() {
    m_parking = nullptr;
    return std::exchange(m_parkedCode, std::string());
}

void ZunaPage::unpark() const {
    // Reading the code back is no change to the page as its users see it.
    auto& self = const_cast<ZunaPage&>(*this);
    // Calls through a local copy of the pointer, since bringing the page back may clear m_parking
    // during the call (takeParked sets it to null).
    PageParking* parking = m_parking;
    parking->unpark(self, nullptr);
}

ZunaPage* ZunaPage::create(FreeList& pagePool, const ZunaRect& rect, std::int32_t baseRow,
                           std::int32_t wtBaseRow, std::int32_t unwBaseRow) {
    // When the pool gives no memory, null is returned and no page is constructed.
    void* item = pagePool.alloc();
    if (!item) return nullptr;
    return new (item) ZunaPage(rect, baseRow, wtBaseRow, unwBaseRow);
}

void ZunaPage::setFaceName(ElementView*, const char*) {}

// With no view the rectangle stays in model coordinates; otherwise each edge goes through the
// view's device mapping.
void ZunaPage::deviceRect(ElementView* view, ZunaRect& out, const platform::Point*) {
    if (!view) {
        out = rect;
        return;
    }
    out = ZunaRect{view->toDeviceX(rect.left), view->toDeviceY(rect.top),
                   view->toDeviceX(rect.right), view->toDeviceY(rect.bottom)};
}

const char* ZunaPage::text(ElementView*) {
    return "";
}

void ZunaPage::appendItem(ZunaList* element) {
    if (!element) return;
    if (m_parking) unpark();
    if (!m_items) {
        m_items = element;
        return;
    }
    // Walks to the tail, so each append costs the chain's length; appendAfter avoids the walk when
    // the caller keeps the tail.
    ZunaList* last = m_items;
    while (last->next()) last = last->next();
    last->setNext(element);
}

void ZunaPage::appendAfter(ZunaList* last, ZunaList* element) {
    if (last)
        last->setNext(element);
    else
        m_items = element;
    // Pictures are pushed at the head of the link chain, so it lists them newest first, the
    // reverse of the item chain.
    if (element->type == ZI_PICTURE) {
        element->setLink(m_pictures);
        m_pictures = element;
    }
}

void ZunaPage::addItem(ZunaList* element, std::int32_t pictureId) {
    if (!element) return;
    if (m_parking) unpark();
    // Both heads take the element whatever its type, and the picture id is kept in the format's
    // justification field, which removePicture matches against.
    element->setNext(m_items);
    m_items = element;
    element->setLink(m_pictures);
    m_pictures = element;
    element->editFormat().justification = pictureId;
}

ZunaList* ZunaPage::removePicture(const char* path, std::int32_t pictureId) {
    if (m_parking) unpark();
    const char* wanted = path ? path : "";
    ZunaList* before = nullptr;
    ZunaList* found = m_items;
    // Tracks the predecessor so the match can be unlinked from the singly linked chain; a match at
    // the head leaves before null and the head itself moves on.
    for (; found; before = found, found = found->next()) {
        if (found->type == ZI_PICTURE && found->format().justification == pictureId &&
            platform::equalsNoCase(found->textOrEmpty(), wanted))
            break;
    }
    if (!found) return nullptr;
    if (before)
        before->setNext(found->next());
    else
        m_items = found->next();
    // The picture chain has no back pointers, so an element that is not its head needs a search
    // for the one whose link points at it.
    if (m_pictures == found) {
        m_pictures = found->link();
    } else {
        for (ZunaList* p = m_pictures; p; p = p->link()) {
            if (p->link() == found) {
                p->setLink(found->link());
                break;
            }
        }
    }
    // Cleared so the caller gets a detached element that points at nothing still on the page.
    found->setNext(nullptr);
    found->setLink(nullptr);
    return found;
}

void ZunaPage::shareFormats(ZunaTable& table) {
    shareFormat(table);
    // Walks the held chain without unparking, so a parked page, whose chain is null, shares only
    // its own format; a grid also shares every cell, row by row.
    for (ZunaList* e = m_items; e; e = e->next()) {
        e->shareFormat(table);
        if (e->type != ZI_CELL_ARRAY) continue;
        auto* grid = static_cast<ZunaCellArray*>(e);
        for (std::int32_t r = 0; r < grid->rows(); ++r)
            for (std::int32_t c = 0; c < grid->columns(); ++c) grid->cell(r, c)->shareFormat(table);
    }
}
