#pragma once
// A page of a table document: the list of its elements (grid, texts, frame,
// pictures, annotations) and the list of its pictures, which share elements.

#include <cstdint>

#include "engine/model/ZunaList.h"

class FreeList;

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
             platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row, int column,
             const ZunaRect& pageRect, const ZunaRect& contentRect, const PrintInfo* printInfo,
             std::uint32_t rowKind, int rows) override;

    // Appends at the end of the item list (the element's next must be null).
    void appendItem(ZunaList* element);
    // Puts a picture at the head of both lists, with its picture id.
    void addItem(ZunaList* element, std::int32_t pictureId);
    // Unlinks the first picture element of that path (compared without regard
    // to case) and id from both lists; returns it, or null when none matches.
    ZunaList* removePicture(const char* path, std::int32_t pictureId);
    // The page, its elements and every grid cell give up their own format
    // copies for the table's shared records (ZunaList::shareFormat).
    void shareFormats(ZunaTable& table);

    ZunaList* items = nullptr;     // head of the item list
    ZunaList* pictures = nullptr;  // head of the picture list (through link)
    std::int32_t baseRow = -1;     // grid rows of the base rows, -1 when none
    std::int32_t wtBaseRow = -1;
    std::int32_t unwBaseRow = -1;
    std::uint8_t shrinkStopped = 0;  // the layout had to stop shrinking the text
};
