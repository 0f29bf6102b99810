#pragma once
// The table view: one page of a table document at a time, between a left
// and a top ruler, scaled so that the page fills the window at 100 % zoom.
// It keeps the coordinate model (PaintView's geometry) the painter, hit tests
// and drags share, the scroll bars, zoom, whole-paper preview, page stepping
// (two tables per sheet included), the selection, frozen headings, find and
// the view-level commands. Painting goes through paint::PagePainter.
//
// The mouse handlers are split into small overridable steps (leftButtonDown,
// mouseMoved, leftButtonUp, rightButtonDown, leftDoubleClick) so that mouse
// editing can replace them; the view itself only selects.
//
// The view observes its document: Everything (sent before storage is reset)
// drops every element pointer it holds before anything is drawn again;
// FirstPageReady lays it out and repaints; PageAdded refreshes the page count.

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "engine/model/DocumentObserver.h"
#include "engine/paint/DragGeometry.h"
#include "engine/paint/PageNavigation.h"
#include "engine/paint/PagePainter.h"
#include "engine/paint/PaintView.h"
#include "engine/paint/ViewSizing.h"
#include "views/document/BaseView.h"
#include "views/document/TableViewHooks.h"
#include "views/qt/QPainterDC.h"

class CTabvane32Doc;
class ChildFrameLink;
class ZunaCellArray;

// What the view needs of the window holding it: the contents pane told of
// page changes, whether the window is closing, and whether it is the window
// the status bar speaks for (the current one of the document area).
class ChildFrameLink {
public:
    virtual ~ChildFrameLink() = default;
    virtual void pageShown(int listIndex) = 0;
    virtual bool isClosing() const = 0;
    virtual bool isCurrent() const { return true; }
};

class TableView : public BaseView, public PaintView, public DocumentObserver {
public:
    TableView(CTabvane32Doc& doc, QWidget* parent = nullptr);
    ~TableView() override;

    using PaintView::geometry;
    CTabvane32Doc& document() const { return m_doc; }
    TableViewHooks hooks;
    ChildFrameLink* frame = nullptr;
    int repaints = 0;             // repaints the document asked for
    int paints = 0;               // paint events that drew the page
    mutable int pagesListed = 0;  // pages put into the painter's page list, one at a time
    bool printing = false;        // a print job runs: the screen is not painted
    // Shows the context menu at a global position (the window sets it).
    std::function<void(const QPoint&)> contextMenu;

    // ---- ElementView and PaintView ----------------------------------------
    const DocumentProperties& properties() const override;
    ZunaTable* symbolTable() override;
    std::string documentPath() const override;
    void validateRect(const platform::Rect& r) override;
    void setCellHasBackground(bool on) override { skipPaper = on; }
    void invalidateRect(const platform::Rect& r, bool erase) override;
    ZunaPage* firstPage() const override;

    // ---- DocumentObserver --------------------------------------------------
    void documentChanged(DocumentChange change, int pageIndex) override;
    void elementLeaving(const ZunaList* element) override;
    void elementsMoved(const ZunaPage* page) override;

    // ---- layout and scrolling ---------------------------------------------
    // Lays the view out for its client size (after any change of size, zoom,
    // page, preview or frozen headings).
    void layoutView();
    void recalcLayout() override { layoutView(); }
    // The layout alone, without asking for a repaint.
    void relayout();
    void updateScrollBars() override;
    void vScroll(int code, int pos) override;
    void hScroll(int code, int pos) override;
    void setZoom(int percent);
    void setCenterMargin(int margin);
    // The end of a toolbar box's setter: the view takes the focus, unless
    // the user works the box with the keyboard, which then stays there.
    void takeFocusFromBox();
    const paint::UsableArea& usable() const { return m_usable; }

    // ---- pages ------------------------------------------------------------
    // The list index shown, and the page there (null without pages).
    int currentIndex() const { return currentPage; }
    ZunaPage* shownPage() const;
    // Whether the page is drawn: the one shown, or its pair in the two-page
    // preview.
    bool showsPage(const ZunaPage* page) const;
    int pageListSize() const;
    paint::PageNavigation navigation() const;
    void nextPage();
    void previousPage();
    void firstTablePage();  // Ctrl+Home
    void lastTablePage();   // Ctrl+End
    // Shows a list index (aligned to its pair in the two-page preview).
    void gotoPage(int index);
    void togglePreview();
    void toggleTwoTablesPerPage();
    bool documentBusy() const;

    // ---- keys -------------------------------------------------------------
    bool onKey(int code) override;

    // ---- selection and hit tests --------------------------------------------
    int hitTestPage(int x, int y);
    void clearSelection(bool resetPaper);
    virtual void refreshSelectionUi();
    // Fills the toolbar's colour, size, font and style boxes from the selection.
    virtual void syncSelectionBoxes() {}
    void setHitCursor(int code);
    int lastCursorCode() const { return m_cursorCode; }
    ZunaList* selectedItem() const { return const_cast<ZunaList*>(selected); }
    void selectElement(ZunaList* element, int kind, const GridSelection& range = {});

    // ---- frozen headings --------------------------------------------------
    void computeFreezePoint();
    void autoFreezeHeadings();
    void freezeAfterFirstColumn();
    void freezeHere();
    // The freeze point of the last right click (device pixels).
    bool freezePointValid = false;
    platform::Point freezePoint;
    bool canFreezeHere() const;

    // ---- find -------------------------------------------------------------
    void findText(const std::string& text, bool matchCase, bool backward);
    void findNext(bool backward);
    // A "find next" of the find dialog: the text goes to the find history,
    // the case choice is kept for F3, and the search runs (backward unless
    // down is set).
    void findFromDialog(const std::string& text, bool matchCase, bool down);
    // Ctrl+F opens the application's find dialog (the window sets it).
    std::function<void()> openFindDialog;
    bool findPending() const { return m_findPending; }

    // ---- status -----------------------------------------------------------
    std::string statusText() const override;
    void updateStatus() override;
    // The Zoom and Center Margin boxes show this view's values.
    void showZoomInBoxes();
    void createCaret() override { updateStatus(); }

    // Process-wide settings shared by every table view.
    static int autoFreeze();
    static void setAutoFreeze(int value);
    static bool lastMatchCase();
    static void setLastMatchCase(bool on);

    // ---- mouse steps (replaced by mouse editing) ---------------------------
    virtual void leftButtonDown(const QPoint& p, Qt::KeyboardModifiers mods);
    virtual void mouseMoved(const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    virtual void leftButtonUp(const QPoint& p, Qt::KeyboardModifiers mods);
    virtual void rightButtonDown(const QPoint& p, Qt::KeyboardModifiers mods);
    virtual void leftDoubleClick(const QPoint& p, Qt::KeyboardModifiers mods);

    // While a drag has left the window: the direction the timer scrolls in
    // every 50 ms and the last mouse position, moved again after each step.
    paint::ScrollDirection autoScrollDirection = paint::ScrollNone;
    QPoint lastMousePosition;

    // The page list the painter reads, rebuilt when the document changed.
    const paint::PageList& pageList() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void addCommands();
    void syncSettings();
    void afterPageChange(bool invalidateSelection);
    void dropElementPointers();
    void takeArrivedPages();
    void updateStatusSoon();
    // The wheel at the end of a page turns the page; true when it did.
    bool wheelPastPageEnd(int lines);
    void scrollAxis(bool vertical, int code, int pos);
    void borders();
    bool findInPage(int index, const std::string& text, bool matchCase, bool backward);
    ZunaCellArray* firstGrid() const;

    CTabvane32Doc& m_doc;
    paint::UsableArea m_usable;
    mutable paint::PageList m_pages;
    mutable bool m_pagesDirty = true;
    bool m_busy = false;
    bool m_syncingUi = false;
    bool m_findPending = false;
    bool m_appActive = true;
    bool m_layoutPending = false;  // the document was replaced: lay out before drawing
    bool m_statusPending = false;  // the status text waits for the event loop
    QTimer m_timer;
    void onTimer();
    int m_cursorCode = 0;
    // The fonts of the page, read once for the view's life.
    QPainterDC::RawFontCache m_screenFonts;
};
