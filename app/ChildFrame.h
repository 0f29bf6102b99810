#pragma once
// A document window: one view of one document in the main window's
// document area. Several windows may show the same document (New Window).

#include <QMdiSubWindow>
#include <QRect>

#include "windoc/CommandRegistry.h"

class DocumentView;
struct OpenDocument;

class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    ChildFrame(OpenDocument& document, DocumentView* view, WindowKind kind);

    OpenDocument& document() const { return m_document; }
    DocumentView* view() const { return m_view; }
    WindowKind kind() const { return m_kind; }
    CommandTarget target;
    // The window's place before it was last minimised or maximised, or as
    // restored (relative to the document area).
    QRect normalRect() const { return m_normalRect; }
    void setNormalRect(const QRect& r) { m_normalRect = r; }

signals:
    void closing(ChildFrame* frame, bool& allowed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rememberNormal();
    OpenDocument& m_document;
    DocumentView* m_view;
    WindowKind m_kind;
    QRect m_normalRect;
};
