#pragma once
// The views a document window can show while the table view is not built:
// a placeholder that shows the document's name and page count, and the empty
// start page. Each has the command target the route begins with.

#include <QWidget>

#include "engine/model/DocumentObserver.h"
#include "views/document/DocumentView.h"
#include "windoc/CommandRegistry.h"

class CTabvane32Doc;

class PlaceholderView : public DocumentView, public DocumentObserver {
public:
    PlaceholderView(CTabvane32Doc& doc, QWidget* parent);
    ~PlaceholderView() override;
    void documentChanged(DocumentChange change, int pageIndex) override;
    int repaints = 0;  // documentChanged calls that asked for a repaint

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTabvane32Doc& m_doc;
};

// The empty start page: a white area and nothing else.
class StartPageView : public DocumentView {
public:
    explicit StartPageView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
