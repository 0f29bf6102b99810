/*
 * Two document views: the placeholder registers with its document's observers for its whole life,
 * counts and repaints on each change, and paints the title over the page count; the start page
 * only fills itself white.
 */
#include "app/PlaceholderView.h"

#include <QPainter>

#include "engine/CTabvane32Doc.h"
#include "windoc/QtText_qt.h"

PlaceholderView::PlaceholderView(CTabvane32Doc& doc, QWidget* parent)
    : DocumentView(parent), m_doc(doc) {
    setFocusPolicy(Qt::StrongFocus);
    m_doc.observers.add(this);
}

PlaceholderView::~PlaceholderView() {
    // Removed here, as it was added in the constructor, so the document never tells a view that is
    // gone.
    m_doc.observers.remove(this);
}

void PlaceholderView::documentChanged(DocumentChange, int) {
    ++repaints;
    update();
}

void PlaceholderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("%1\n%2 pages")
                   .arg(fileNameTextToQt(m_doc.GetTitle()))
                   .arg(m_doc.pageCount));
}

StartPageView::StartPageView(QWidget* parent) : DocumentView(parent) {}

void StartPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
