#pragma once
// The table view with editing: the mouse moves and resizes elements, drags
// annotation anchors and selects cell ranges (engine/paint/MouseEditor.h),
// the formatting commands and toolbar boxes act on the selection
// (engine/FormatCommands.h), Format Cell, Goto Page and Format Borders open
// their dialogs, and a Find dialog's Find Next searches here.
//
// Hovering over a handle only sets the editor's capture flag (the view
// tracks the mouse anyway); Qt grabs the mouse while a button is down. A
// drag that leaves the window scrolls every 50 ms and follows the pointer.

#include <QRect>
#include <QTimer>
#include <memory>

#include "engine/FormatCommands.h"
#include "engine/paint/MouseEditor.h"
#include "views/dialogs/FindDialog.h"
#include "views/document/TableView.h"
#include "views/stylesheet/DialogStyleQuestions.h"

class EditingTableView : public TableView,
                         public paint::MouseEditHost,
                         public FormatHost,
                         public FindReceiver,
                         public GotoPageDialog,
                         public BordersDialog {
public:
    explicit EditingTableView(CTabvane32Doc& doc, QWidget* parent = nullptr);
    ~EditingTableView() override;

    paint::MouseEditor& editor() { return m_editor; }
    FormatCommands& formatting() { return m_format; }
    // The questions of the typed Style box (tests put a script here).
    void setStyleQuestions(StyleQuestions* q) { m_questionsInUse = q ? q : &m_questions; }
    const QRect& band() const { return m_band; }

    // ---- TableView ----------------------------------------------------------
    void leftButtonDown(const QPoint& p, Qt::KeyboardModifiers mods) override;
    void mouseMoved(const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) override;
    void leftButtonUp(const QPoint& p, Qt::KeyboardModifiers mods) override;
    void refreshSelectionUi() override { TableView::refreshSelectionUi(); }
    void syncSelectionBoxes() override;
    void documentChanged(DocumentChange change, int pageIndex) override;
    void elementLeaving(const ZunaList* element) override;

    // ---- MouseEditHost ------------------------------------------------------
    bool documentBusy() const override { return TableView::documentBusy(); }
    bool printPreview() const override { return settings.printPreview; }
    bool applicationActive() const override;
    PaintView& paintView() override { return *this; }
    int hitTestPage(int x, int y) override { return TableView::hitTestPage(x, y); }
    platform::Rect clientRect() const override { return {0, 0, width(), height()}; }
    platform::Rect contentRect() const override;
    int bottomLineOffset() const override;
    bool bottomLineOn() const override;
    void setHitCursor(int code) override { TableView::setHitCursor(code); }
    void grabMouse(bool) override {}
    void takeFocus() override { takeFocusFromBox(); }
    void showBand(bool shown, const platform::Rect& device) override;
    platform::Rect elementDeviceRect(ZunaList* element) override;
    void invalidateElement(ZunaList* element) override;
    void invalidateDevice(const platform::Rect& device) override;
    void invalidateClient() override { update(); }
    void updateWindow() override {}
    void setSkipPaper(bool on) override { skipPaper = on; }
    void clearSelection() override { TableView::clearSelection(false); }
    void refreshStatus() override { updateStatus(); }
    void bringToFront(ZunaList* element) override;
    void setModified() override;
    void elementsMoved() override;
    void pictureCommitted(ZunaList* picture) override;
    ZunaPage* editedPage() override { return shownPage(); }

    // ---- FormatHost -----------------------------------------------------------
    ZunaList* selection() const override { return selectedItem(); }
    ElementView* elementView() override { return this; }
    int currentPageIndex() const override { return currentIndex(); }
    void invalidateSelection() override;
    void releaseCapture() override { m_editor.endHover(); }

    // ---- FindReceiver -------------------------------------------------------
    void findReplace(const std::string& text, bool matchCase, bool down) override;

    // ---- the dialogs the view asks -------------------------------------------
    bool askPageNumber(int pageCount, bool hasAttachments, int& number) override;
    bool askBorders(BordersChoice& choice) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void formatCell();
    void autoScroll();

    paint::MouseEditor m_editor{*this};
    DialogStyleQuestions m_questions{this};
    StyleQuestions* m_questionsInUse = &m_questions;
    // The commands ask through whichever questions are in use.
    struct QuestionsRelay : StyleQuestions {
        EditingTableView* view;
        bool askReapply(const std::string& name, int& choice) override {
            return view->m_questionsInUse->askReapply(name, choice);
        }
        bool askApplyScope(int mode, int& choice) override {
            return view->m_questionsInUse->askApplyScope(mode, choice);
        }
    } m_relay;
    FormatCommands m_format;
    QTimer m_scrollTimer;
    QRect m_band;
};
