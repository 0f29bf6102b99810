#pragma once
// A text element: titles, footers, dates, page numbers, grid cells, and the
// picture, annotation and attachment elements, which differ only by type.

#include <cstdint>
#include <vector>

#include "engine/model/ZunaList.h"

class FreeList;

class ZunaCell : public ZunaList {
public:
    ZunaCell(const ZunaRect& rect, StringHeader& strings, const char* text, std::int32_t type,
             ZunaSymbol* style, ZunaCellArray* parent);
    ~ZunaCell() override;

    // A cell built in an item of cellPool; null when the pool gives none.
    static ZunaCell* create(FreeList& cellPool, const ZunaRect& rect, StringHeader& strings,
                            const char* text, std::int32_t type, ZunaSymbol* style,
                            ZunaCellArray* parent);

    std::int32_t linkFlags() const override;
    void setFaceName(ElementView* view, const char* name) override;
    void deviceRect(ElementView* view, ZunaRect& out, const platform::Point* origin) override;
    const char* text(ElementView* view) override;
    // Hit testing and repaint areas (engine/paint/HitTest.cpp, Invalidate.cpp).
    int hitTest(ElementView* view, const platform::Point* origin, const platform::Point* point,
                ZunaList** found) override;
    void invalidate(ElementView* view, const platform::Point* origin) override;
    int draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
             platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row,
             int column, const ZunaRect& pageRect, const ZunaRect& contentRect,
             const PrintInfo* printInfo, std::uint32_t rowKind, int rows) override;
    ZunaCellArray* parentArray() const override;
    // Widens the device rectangle by the margin the zoom needs, takes it out of
    // the update region and returns the background colour (-1 none).
    std::int32_t validate(ElementView* view, const platform::Point* origin) override;

    // Stub alignment marks: a non-zero count replaces the old marks with the
    // first `count` entries of `array` (and a closing 0). Only grid cells
    // carry them (their grid keeps them); other elements ignore this.
    void setMarks(std::int32_t count, const std::int32_t* array);
    // How many marks count (0 none) and the stored entries (nmarks() + 1 once
    // set; a later count of 0 leaves them as they were).
    std::int32_t nmarks() const;
    const std::vector<std::int32_t>& marks() const;

    // The link word linkFlags() gives.
    std::int32_t indentWord = 0;
    // Grid position; wider than a byte, since pages may hold 2000 lines.
    std::int32_t row = 0;
    std::int32_t column = 0;
    ZunaCellArray* parent = nullptr;
};
