#include "app/ChildFrame.h"

#include <QCloseEvent>

#include "app/Views.h"

ChildFrame::ChildFrame(OpenDocument& document, DocumentView* view, WindowKind kind)
    : m_document(document), m_view(view), m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    emit closing(this, allowed);
    if (allowed) {
        event->accept();
        QMdiSubWindow::closeEvent(event);
    } else {
        event->ignore();
    }
}

void ChildFrame::rememberNormal() {
    if (!isMinimized() && !isMaximized()) m_normalRect = geometry();
}

void ChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    rememberNormal();
}

void ChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    rememberNormal();
}
