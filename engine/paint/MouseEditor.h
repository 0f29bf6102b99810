#pragma once
// Mouse editing on the table view: hovering offers the handle under the
// pointer, a press selects an element or cell and starts a drag, dragging
// resizes or moves the element (snapped to 45 twips, kept inside the content
// rectangle, never below its minimum size), drags an annotation's anchor or
// extends a cell range, and the release ends it. Pictures and annotation
// boxes are dragged as a dotted band and take their new rectangle at the
// release; other elements change as the pointer moves.
//
// Window-free: the view implements MouseEditHost (hit test, cursor, capture,
// repaint, coordinate conversion) and hands its mouse events to one
// MouseEditor. The drag state is the view's own; the start row of a column
// selection is kept per grid, so a row selection in one grid is not limited
// by a column selection made in another.

#include <map>
#include <optional>
#include <vector>

#include "engine/model/ElementView.h"
#include "engine/paint/DragGeometry.h"
#include "engine/paint/PaintView.h"
#include "platform/DeviceContext.h"

class ZunaList;
class ZunaPage;

namespace paint {

class MouseEditHost {
public:
    virtual ~MouseEditHost() = default;
    // ---- state ---------------------------------------------------------------
    virtual bool documentBusy() const = 0;
    virtual bool printPreview() const = 0;
    virtual bool applicationActive() const = 0;
    // The view's selection (selected, selection), hit state (hit) and
    // coordinate model (geometry), which editing reads and changes.
    virtual PaintView& paintView() = 0;
    // The hit code under a client point; fills the view's hit state.
    virtual int hitTestPage(int x, int y) = 0;
    virtual platform::Rect clientRect() const = 0;
    // The document's content rectangle (twips) and the bottom line offset.
    virtual platform::Rect contentRect() const = 0;
    virtual int bottomLineOffset() const = 0;
    virtual bool bottomLineOn() const = 0;
    // ---- window ----------------------------------------------------------------
    virtual void setHitCursor(int code) = 0;
    virtual void grabMouse(bool on) = 0;
    virtual void takeFocus() = 0;
    // The dotted band of a picture or annotation box being dragged, drawn
    // over the page at that device rectangle; hidden when shown is false.
    virtual void showBand(bool shown, const platform::Rect& device) = 0;
    virtual platform::Rect elementDeviceRect(ZunaList* element) = 0;
    virtual void invalidateElement(ZunaList* element) = 0;
    virtual void invalidateDevice(const platform::Rect& device) = 0;
    virtual void invalidateClient() = 0;
    virtual void updateWindow() = 0;
    virtual void setSkipPaper(bool on) = 0;
    // ---- selection and document --------------------------------------------
    virtual void clearSelection() = 0;
    virtual void refreshSelectionUi() = 0;
    virtual void refreshStatus() = 0;
    virtual void bringToFront(ZunaList* element) = 0;
    virtual void setModified() = 0;
    // Elements of the page edited moved, changed size or stacking: every
    // window of the document shows them where they are now (the view's own
    // repaint covers only itself).
    virtual void elementsMoved() = 0;
    // A picture's rectangle was committed (its copies on other pages follow).
    virtual void pictureCommitted(ZunaList* picture) = 0;
    // The page being edited, whose list tells which elements move together;
    // without one every element moves alone.
    virtual ZunaPage* editedPage() { return nullptr; }
};

class MouseEditor {
public:
    explicit MouseEditor(MouseEditHost& host) : m_host(host) {}

    void mouseMove(int x, int y);
    void leftButtonDown(int x, int y);
    void leftButtonUp(int x, int y);

    // Drops every element pointer (the document is being reloaded).
    void forgetElements();
    // Ends the hover over a handle (a toolbar box takes the keyboard).
    void endHover();

    int dragMode() const { return m_host.paintView().hit.dragMode; }
    bool dragging() const { return m_host.paintView().hit.dragging; }
    bool captured() const { return m_captured; }
    bool appActive() const { return m_appActive; }
    int scrollDirectionNow() const { return m_direction; }
    // The last pointer position of a drag, which the auto-scroll timer
    // replays after each scroll step.
    platform::Point lastDragPoint() const { return m_lastDrag; }
    bool bandShown() const { return m_bandShown; }
    const platform::Rect& bandTwips() const { return m_bandTwips; }
    int columnStartRow(const ZunaList* grid) const;

private:
    bool isBanded(const ZunaList* e) const;
    void releaseCapture();
    void takeCapture();
    void selectElement();
    void selectCells(int code);
    void startDrag(int x, int y);
    bool dragRange(int code);
    void dragElement(ZunaList* e, const platform::Rect& limits, int sx, int sy);
    std::vector<ZunaList*> groupOf(ZunaList* e);
    void moveGroup(const std::vector<ZunaList*>& group, ZunaList* e, const platform::Rect& limits,
                   int sx, int sy);
    void showBandedDrag(ZunaList* e, const platform::Rect& moved, const platform::Rect& old);
    void commitBand(ZunaList* e);

    ZunaList* selection() const;
    void setSelection(ZunaList* e) { m_host.paintView().selected = e; }

    MouseEditHost& m_host;
    bool m_captured = false;
    bool m_appActive = false;
    int m_dragOffsetX = 0, m_dragOffsetY = 0;
    platform::Point m_downPoint{-1, -1};  // snapped twips of the press, (-1,-1) once left
    platform::Point m_lastDrag;
    std::optional<platform::Point> m_pointer;  // where the last move found the pointer
    platform::Point m_anchor;                  // the annotation line's anchor during a banded drag
    int m_direction = ScrollNone;
    bool m_bandShown = false;
    platform::Rect m_bandTwips;
    platform::Rect m_bandDevice;
    std::map<const ZunaList*, int> m_columnStartRows;
};

}  // namespace paint
