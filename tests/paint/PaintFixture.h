#pragma once
// A page with its pools and arena, a view with no window and a recording
// device context measuring with a fixed-width font, for the painter tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/paint/DrawPass.h"
#include "engine/paint/PaintView.h"
#include "platform/RecordingDC.h"

struct PaintFixture : ::testing::Test {
    PaintFixture() {
        // One device pixel per twip at scale 1000, no offsets or rulers: the
        // recorded positions are the twips of the fixture.
        view.geometry.unitsX = view.geometry.unitsY = 1000;
        view.geometry.offsetX = view.geometry.offsetY = 0;
        view.geometry.rulerWidth = view.geometry.rulerHeight = 0;
        measurer.setAllWidths(500);
        measurer.setAscentDescent(800, 200);
        // Thin and thick lines of 1 and 2 pixels at this scale.
        view.props.thinLine = 10;
        view.props.thickLine = 20;
        // One pass for the whole test, as a paint has: what carries from cell
        // to cell (row state, group prefix) carries here too.
        view.pass = &pass;
    }
    ~PaintFixture() override {
        for (ZunaList* e : owned) destroyElement(e);
    }

    ZunaCellArray* grid(ZunaRect r, int rows, int columns, std::uint16_t style = 0) {
        auto* g = ZunaCellArray::create(arrayPool, r, rows, columns, nullptr, cellPool, strings);
        g->editFormat().border = style;
        owned.push_back(g);
        return g;
    }
    ZunaCell* cell(ZunaRect r, const char* text, int type = ZI_TEXT) {
        auto* c = ZunaCell::create(cellPool, r, strings, text, type, nullptr, nullptr);
        owned.push_back(c);
        return c;
    }
    ZunaPage* page() {
        auto* p = ZunaPage::create(pagePool, ZunaRect{0, 0, 12000, 16000});
        owned.push_back(p);
        return p;
    }
    // Hands an element to a page, which destroys it with itself.
    void append(ZunaPage* p, ZunaList* e) {
        p->appendItem(e);
        owned.erase(std::remove(owned.begin(), owned.end(), e), owned.end());
    }
    void setText(ZunaCell* c, const char* text) { c->setText(text, strings); }

    // Draws one element on its own (screen mode unless told).
    void drawCell(ZunaList* e, int mode = 0, int row = -1, int column = -1,
                  std::uint32_t rowKind = 0, int rows = 0, ZunaRect parent = {0, 0, 0, 0}) {
        e->draw(&view, parent, dc, dc, clip, mode, row, column, pageRect, pageRect, nullptr,
                rowKind, rows);
    }

    // The recorded calls that begin with prefix.
    std::vector<std::string> callsStarting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : dc.calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    bool recorded(const std::string& call) const {
        const auto& c = dc.calls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    std::vector<ZunaList*> owned;
    platform::FixedWidthTextMeasurer measurer{1000, 500};
    platform::RecordingDC dc{&measurer};
    ModelPaintView view;
    paint::DrawPass pass;
    ZunaRect clip{-100000, -100000, 100000, 100000};
    ZunaRect pageRect{0, 0, 12000, 16000};
};
