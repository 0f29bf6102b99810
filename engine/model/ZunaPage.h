#pragma once
// A page of a table document: the list of its elements (grid, texts, frame,
// pictures, annotations) and the list of its pictures, which share elements.

#include <cstdint>
#include <string>

#include "engine/model/ZunaList.h"

class FreeList;
class PageParking;

class ZunaPage : public ZunaList {
public:
    ZunaPage(const ZunaRect& rect, std::int32_t baseRow, std::int32_t wtBaseRow,
             std::int32_t unwBaseRow);
    // Destroys every element of the item list.
    ~ZunaPage() override;

    static ZunaPage* create(FreeList& pagePool, const ZunaRect& rect, std::int32_t baseRow = -1,
                            std::int32_t wtBaseRow = -1, std::int32_t unwBaseRow = -1);

    void setFaceName(ElementView* view, const char* name) override;
    void setUnderline(ElementView*, int) override {}
    void setBold(ElementView*, int) override {}
    void setItalic(ElementView*, int) override {}
    void setPointSize(ElementView*, std::int32_t, int) override {}
    void setLeft(std::int32_t, int) override {}
    void setTop(std::int32_t, int) override {}
    void setRight(std::int32_t, int) override {}
    void setBottom(std::int32_t, int) override {}
    void getRect(ElementView*, ZunaRect&) override {}
    void setTextColor(ElementView*, std::uint32_t) override {}
    void setBackColor(ElementView*, std::uint32_t) override {}
    void setStyle(ElementView*, ZunaSymbol*) override {}
    void setVertAlign(ElementView*, std::int32_t) override {}
    void setHorzAlign(ElementView*, std::int32_t) override {}
    void deviceRect(ElementView* view, ZunaRect& out, const platform::Point* origin) override;
    const char* text(ElementView* view) override;
    // Hit testing and repaint areas (engine/paint/HitTest.cpp, Invalidate.cpp).
    int hitTest(ElementView* view, const platform::Point* origin, const platform::Point* point,
                ZunaList** found) override;
    void invalidate(ElementView* view, const platform::Point* origin) override;
    std::int32_t validate(ElementView* view, const platform::Point* origin) override;
    int draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
             platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row,
             int column, const ZunaRect& pageRect, const ZunaRect& contentRect,
             const PrintInfo* printInfo, std::uint32_t rowKind, int rows) override;

    // Appends at the end of the item list (the element's next must be null).
    void appendItem(ZunaList* element);
    // The readers' append: puts element after last, the item list's last
    // element (null while the list is empty), without walking the list; a
    // picture also goes at the head of the picture list.
    void appendAfter(ZunaList* last, ZunaList* element);
    // Puts a picture at the head of both lists, with its picture id.
    void addItem(ZunaList* element, std::int32_t pictureId);
    // Unlinks the first picture element of that path (compared without regard
    // to case) and id from both lists; returns it, or null when none matches.
    ZunaList* removePicture(const char* path, std::int32_t pictureId);
    // The page, its elements and every grid cell give up their own format
    // copies for the table's shared records (ZunaList::shareFormat).
    void shareFormats(ZunaTable& table);

    // The head of the item list and of the picture list (through link). A
    // parked page brings its elements back first: from then on they stay,
    // since views and selections hold pointers to them.
    ZunaList* items() const {
        if (m_parking) unpark();
        return m_items;
    }
    ZunaList* pictures() const {
        if (m_parking) unpark();
        return m_pictures;
    }
    void setItems(ZunaList* head) { m_items = head; }
    void setPictures(ZunaList* head) { m_pictures = head; }

    // Parking: a page nobody looks at keeps its elements as a compact code
    // (engine/model/ParkedPage.h) rather than as grids and cells.
    bool parked() const { return m_parking != nullptr; }
    // The elements as they are held, without bringing a parked page back
    // (null while parked).
    ZunaList* heldItems() const { return m_items; }
    ZunaList* heldPictures() const { return m_pictures; }
    const std::string& parkedCode() const { return m_parkedCode; }
    PageParking* parking() const { return m_parking; }
    // Gives the page its code, its elements already gone; `parking` brings
    // them back on the first access.
    void setParked(std::string code, PageParking& parking);
    // Hands the code over to bring the elements back: the page is no longer
    // parked.
    std::string takeParked();
    // Kept whole from now on: a visit that brought the page back leaves it
    // so (the page shown, a selection on it).
    void pin() { m_pinned = true; }
    bool pinned() const { return m_pinned; }

    std::int32_t baseRow = -1;  // grid rows of the base rows, -1 when none
    std::int32_t wtBaseRow = -1;
    std::int32_t unwBaseRow = -1;
    std::uint8_t shrinkStopped = 0;  // the layout had to stop shrinking the text

private:
    void unpark() const;

    ZunaList* m_items = nullptr;
    ZunaList* m_pictures = nullptr;
    PageParking* m_parking = nullptr;  // set while parked
    bool m_pinned = false;
    std::string m_parkedCode;
};
