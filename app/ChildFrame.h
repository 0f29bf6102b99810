#pragma once
// A document window: one view of one document in the main window's document
// area. Several windows may show the same document (New Window). A table
// document's window splits into the contents pane and the table view; the
// pane stands left of the view, above it, or hidden (layouts 1, 2 and 0, as
// [Preferences] SplitOrientation and the documents' C53/K53 records keep
// them), at the share of the window the user last dragged it to.

#include <QMdiSubWindow>
#include <QRect>
#include <QSplitter>
#include <vector>

#include "engine/PropertyRecords.h"
#include "engine/model/DocumentObserver.h"
#include "views/contents/ContentsView.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"

class DocumentView;
class ChildFrame;
class FormatCommands;
struct OpenDocument;

enum SplitLayout : int { SplitHidden = 0, SplitLeft = 1, SplitTop = 2 };

// Catches the splitter layout a document file carries while it is read with
// no window yet; the window made afterwards takes it.
class PendingPaneLayout : public DocumentObserver, public ContentsPaneLayout {
public:
    void documentChanged(DocumentChange, int) override {}
    int splitOrientation() const override { return layout < 0 ? SplitLeft : layout; }
    void setSplitOrientation(int value) override { layout = value; }
    int layout = -1;
};

class ChildFrame : public QMdiSubWindow, public ChildFrameLink {
    Q_OBJECT
public:
    ChildFrame(OpenDocument& document, DocumentView* view, WindowKind kind);
    ~ChildFrame() override;

    OpenDocument& document() const { return m_document; }
    DocumentView* view() const { return m_view; }
    TableView* tableView() const { return m_tableView; }
    ContentsView* contentsPane() const { return m_contents; }
    WindowKind kind() const { return m_kind; }
    CommandTarget target;
    // The window's place before it was last minimised or maximised, or as
    // restored (relative to the document area).
    QRect normalRect() const { return m_normalRect; }
    void setNormalRect(const QRect& r) { m_normalRect = r; }

    // ---- the splitter -----------------------------------------------------
    int splitOrientation() const { return m_splitOrientation; }
    void setSplitOrientation(int layout);
    // Change Splitter: left, top, hidden, left; the new layout is saved.
    void changeSplitter();
    // Contents: shows a hidden pane on the left.
    void showContents();
    double horzPercent() const { return m_horzPercent; }
    double vertPercent() const { return m_vertPercent; }
    QSplitter* splitter() const { return m_splitter; }

    // ---- the active pane ----------------------------------------------------
    // The contents pane is the active pane: it was clicked last and shows.
    bool contentsActive() const;
    // The targets the window's command route begins with: the table view's,
    // or the active contents pane's (which passes the table view's commands on).
    std::vector<const CommandTarget*> viewTargets();

    // ---- forwarders: the table pane becomes active, then the view acts ----
    void setZoom(int percent);
    void setCenterMargin(int margin);
    // The colour, size, font and style boxes act on the table view's
    // selection through these commands (null for a window without one).
    FormatCommands* formatting();
    // A picture file onto the shown page; false when it was not placed.
    bool insertPicture(const std::string& path);
    // Table-page number (-1 the Attachments page).
    void setCurrentPage(int tablePage);

    // ---- ChildFrameLink ---------------------------------------------------
    void pageShown(int listIndex) override;
    bool isClosing() const override { return m_closing; }
    bool isCurrent() const override;

signals:
    void closing(ChildFrame* frame, bool& allowed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rememberNormal();
    void buildSplitter();
    void applyLayout();
    void applySizes();
    void splitterMoved(int pos, int index);
    void activateTablePane();
    void contentsFocused(QFocusEvent* event);
    static double readPercent(const char* key);

    OpenDocument& m_document;
    DocumentView* m_view;
    TableView* m_tableView = nullptr;
    ContentsView* m_contents = nullptr;
    QSplitter* m_splitter = nullptr;
    WindowKind m_kind;
    QRect m_normalRect;
    double m_horzPercent = 0.3333;
    double m_vertPercent = 0.3333;
    int m_splitOrientation = SplitLeft;
    bool m_closing = false;
    bool m_sizing = false;
    bool m_contentsActive = false;
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_activeWatch;  // the window made the one in front
};
