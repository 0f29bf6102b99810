/*
 * Adds editing to the table view by passing mouse presses, moves and releases to a
 * paint::MouseEditor and answering that editor's host callbacks with this view's repaint, band and
 * notification calls. While the editor reports a drag, a 50 ms timer scrolls one line toward the
 * editor's current direction and replays the last drag point. It then feeds that point back to the
 * editor so the drag follows the page. The document observers hear about moved elements and
 * applied cell formats, so other windows on the document repaint. A full document change, or the
 * dragged element leaving, drops the editor's element pointers and the band.
 */
#include "views/document/EditingTableView.h"

#include <QGuiApplication>
#include <QPainter>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/Invalidate.h"
#include "engine/paint/Stacking.h"
#include "engine/paint/ViewSizing.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/FormatBordersDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "windoc/MainFrameUi.h"

namespace {
constexpr int kScrollInterval = 50;  // ms between auto-scroll steps
// The zero origin given to the element's rectangle and invalidate calls, the same origin TableView
// passes as a local {0, 0}.
const platform::Point kNoOrigin{0, 0};
}  // namespace

// m_relay is declared before m_format, so it exists when m_format takes it, but its view pointer
// is only filled in the body below; it must be set before any command asks a question through the
// relay, because each relay method goes through view.
EditingTableView::EditingTableView(CTabvane32Doc& doc, QWidget* parent)
    : TableView(doc, parent), m_format(doc, *this, m_relay) {
    m_relay.view = this;
    // The formatting commands register their own handlers on the same command target as the
    // view's.
    m_format.install(target);
    target.onCommand(cmd::FormatCell, [this] { formatCell(); });
    // Format Cell is greyed while nothing is selected; formatCell checks this again when it runs.
    target.onUpdate(cmd::FormatCell,
                    [this](CommandUpdate& u) { u.enable(selectedItem() != nullptr); });
    // TableView's Goto Page and Borders commands return early while these hooks are null, so
    // setting them here gives those commands their dialogs.
    hooks.gotoPage = this;
    hooks.borders = this;
    m_scrollTimer.setInterval(kScrollInterval);
    // Runs only between a press that starts an editor drag and the release.
    QObject::connect(&m_scrollTimer, &QTimer::timeout, this, [this] { autoScroll(); });
}

// Cleared so that TableView's commands, which test the hooks for null, no longer reach into this
// object while it is being destroyed.
EditingTableView::~EditingTableView() {
    hooks.gotoPage = nullptr;
    hooks.borders = nullptr;
}

// ---- mouse ---------------------------------------------------------------------

bool EditingTableView::applicationActive() const {
    // True only while the application is in the foreground, as the editor needs.
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void EditingTableView::leftButtonDown(const QPoint& p, Qt::KeyboardModifiers) {
    // The editor decides what the press hits; the scroll timer runs only if it reports a drag
    // afterwards.
    m_editor.leftButtonDown(p.x(), p.y());
    if (m_editor.dragging()) m_scrollTimer.start();
}

void EditingTableView::mouseMoved(const QPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers) {
    m_editor.mouseMove(p.x(), p.y());
}

void EditingTableView::leftButtonUp(const QPoint& p, Qt::KeyboardModifiers) {
    // Ends the editor's drag and the auto-scroll together.
    m_editor.leftButtonUp(p.x(), p.y());
    m_scrollTimer.stop();
}

void EditingTableView::autoScroll() {
    const int direction = m_editor.scrollDirectionNow();
    // The timer may fire after the drag ended or while the pointer is inside the window; nothing
    // scrolls then.
    if (!m_editor.dragging() || direction == paint::ScrollNone) return;
    switch (direction) {
        case paint::ScrollLeft:
            hScroll(paint::ScrollCode::LineUp, 0);
            break;
        case paint::ScrollRight:
            hScroll(paint::ScrollCode::LineDown, 0);
            break;
        case paint::ScrollUp:
            vScroll(paint::ScrollCode::LineUp, 0);
            break;
        default:
            // ScrollDown, and any other direction value, scroll one line down.
            vScroll(paint::ScrollCode::LineDown, 0);
            break;
    }
    // The drag follows the page that moved under the resting pointer.
    const platform::Point last = m_editor.lastDragPoint();
    m_editor.mouseMove(last.x, last.y);
}

void EditingTableView::documentChanged(DocumentChange change, int pageIndex) {
    if (change == DocumentChange::Everything) {
        // Cleared before the base class drops its own pointers, since the editor also holds
        // elements from the storage that is about to go.
        m_editor.forgetElements();
        m_band = QRect();
    }
    TableView::documentChanged(change, pageIndex);
}

void EditingTableView::elementLeaving(const ZunaList* element) {
    // A drag of the element going ends here, its band with it.
    if (element == selected && hit.dragging) {
        m_editor.forgetElements();
        m_band = QRect();
    }
    TableView::elementLeaving(element);
}

void EditingTableView::syncSelectionBoxes() {
    // Without a main frame UI there are no boxes to fill.
    if (MainFrameUi* ui = mainFrameUi()) m_format.syncAll(*ui);
}

platform::Rect EditingTableView::contentRect() const {
    // The editor works inside the document's print area.
    return document().printArea;
}

int EditingTableView::bottomLineOffset() const {
    // The editor receives the document's logo border as its bottom line offset, and treats the
    // line as on while logoBorderOn is non-zero.
    return document().logoBorder;
}

bool EditingTableView::bottomLineOn() const {
    return document().logoBorderOn != 0;
}

// Converts the platform rectangle, whose right and bottom are exclusive, into a QRect's inclusive
// corners: {10, 20, 50, 60} becomes (10, 20) to (49, 59). Both the old and the new band are
// repainted one pixel wider all round, so the dotted outline left behind is erased.
void EditingTableView::showBand(bool shown, const platform::Rect& r) {
    const QRect old = m_band;
    m_band = shown ? QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)) : QRect();
    update(old.adjusted(-1, -1, 1, 1));
    update(m_band.adjusted(-1, -1, 1, 1));
}

platform::Rect EditingTableView::elementDeviceRect(ZunaList* e) {
    platform::Rect out;
    e->deviceRect(this, out, &kNoOrigin);
    return out;
}

void EditingTableView::invalidateElement(ZunaList* e) {
    e->invalidate(this, &kNoOrigin);
}

void EditingTableView::invalidateDevice(const platform::Rect& r) {
    // The same exclusive-to-inclusive conversion as showBand.
    update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void EditingTableView::bringToFront(ZunaList* element) {
    // Observers hear of it only when the reorder actually changed the page.
    if (ZunaPage* page = shownPage())
        if (paint::bringToFront(*page, element)) elementsMoved();
}

void EditingTableView::setModified() {
    document().SetModifiedFlag(true);
}

// Told through the document, so that a second window on it (Window > New
// Window) draws the page again as well as this one.
void EditingTableView::elementsMoved() {
    if (ZunaPage* page = shownPage()) document().observers.notifyMoved(page);
}

// A picture flagged for every page is copied to its template copies; when at least one copy
// changed, observers are told with a null page, which TableView::elementsMoved treats as any page,
// so every window repaints.
void EditingTableView::pictureCommitted(ZunaList* picture) {
    if (picture->hasFlag(ElementFlag::PictureOnAllPages) &&
        paint::syncTemplatePicture(document().pageList, *picture) > 0)
        document().observers.notifyMoved(nullptr);
}

void EditingTableView::invalidateSelection() {
    if (ZunaList* e = selectedItem()) e->invalidate(this, &kNoOrigin);
}

void EditingTableView::paintEvent(QPaintEvent* event) {
    TableView::paintEvent(event);
    // Nothing more is drawn while no band is shown.
    if (m_band.isNull()) return;
    // The band of a dragged picture or annotation box, over the page.
    QPainter p(this);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    // A cosmetic pen stays one pixel wide whatever the painter's transform.
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawRect(m_band);
}

// ---- find and the dialogs ----------------------------------------------------------

void EditingTableView::findReplace(const std::string& text, bool matchCase, bool down) {
    // The text becomes the newest entry of the find history, which F3 searches for again later.
    // down means forward, so the backward flag is its negation.
    addFindHistory(text.c_str());
    setLastMatchCase(matchCase);
    findText(text, matchCase, !down);
}

// The page count and attachments flag are not used by this dialog; number is written only when the
// dialog is accepted.
bool EditingTableView::askPageNumber(int, bool, int& number) {
    CGotoPage dialog(this);
    if (dialog.exec() != QDialog::Accepted) return false;
    number = dialog.page();
    return true;
}

// The choice is copied field by field into the dialog's own structure and back, with allPages
// carried as an int 1 or 0 and read back as true when above 0. The full-underline setting goes to
// and from the document directly. On cancel neither the choice nor the document changes.
bool EditingTableView::askBorders(BordersChoice& choice) {
    BorderChoice in;
    in.mode = choice.borderWord;
    in.applyToAll = choice.allPages ? 1 : 0;
    in.breakBoxing = choice.breakBoxing;
    in.thinLine = choice.thinLine;
    in.thickLine = choice.thickLine;
    in.fullUnderline = document().fullUnderline;
    FormatBordersDialog dialog(in, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    const BorderChoice& out = dialog.result();
    choice.borderWord = out.mode;
    choice.allPages = out.applyToAll > 0;
    choice.breakBoxing = out.breakBoxing;
    choice.thinLine = out.thinLine;
    choice.thickLine = out.thickLine;
    document().fullUnderline = out.fullUnderline;
    return true;
}

void EditingTableView::formatCell() {
    ZunaList* e = selectedItem();
    // Nothing opens without a selection, while the document is still opening, or when the document
    // has no symbol table, which the dialog needs.
    if (!e || TableView::documentBusy() || !document().symbolTable) return;
    CCoolOleDoc::InUse held(document());  // the dialog draws the element's format
    FormatCellDialog dialog(*e, this, *document().symbolTable, document().zoomFactor, this);
    // An accepted dialog that applied nothing leaves the document unmodified.
    if (dialog.exec() != QDialog::Accepted || !dialog.applied()) return;
    document().SetModifiedFlag(true);
    // The document's other windows repaint the page.
    document().observers.notify(DocumentChange::Page, currentIndex());
    update();
}
