#pragma once
// The contents pane beside every table view: the document's contents entries
// as a grid under a heading strip. Its selection follows the page the table
// view shows, a double click or Enter shows the entry's page, a heading click
// sorts (the Attachments entry stays first), Find searches its rows, and it
// prints its rows as contents sheets (alone, or before or after the tables of
// a table print job) and exports them to CSV and RTF. The grid model and the
// heading strip's rules are window-free (engine/ContentsGrid.h,
// windoc/ColumnHeaderModel.h); this widget paints and routes input.

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ContentsGrid.h"
#include "engine/PropertyRecords.h"
#include "engine/model/DocumentObserver.h"
#include "engine/paint/ContentsSheets.h"
#include "export/ContentsExport.h"
#include "views/contents/ContentsPreview.h"
#include "views/dialogs/FindDialog.h"
#include "windoc/ColumnHeaderModel.h"
#include "windoc/CommandRegistry.h"

class CTabvane32Doc;

class QPainter;
class TableView;

class ContentsView : public QAbstractScrollArea,
                     public DocumentObserver,
                     public ContentsPaneLayout,
                     public paint::ContentsSheets,
                     public PaneContentsTable,
                     public FindReceiver {
public:
    explicit ContentsView(CTabvane32Doc& doc, QWidget* parent = nullptr);
    ~ContentsView() override;

    static constexpr int kHeaderHeight = 17;
    static constexpr int kTagMargin = 28;

    CTabvane32Doc& document() const { return m_doc; }
    ContentsGrid& grid() { return m_grid; }
    ColumnHeaderModel& header() { return m_header; }

    // The frame's hooks: its split layout, and the table view pages open in.
    std::function<int()> layoutGetter;
    std::function<void(int)> layoutSetter;
    TableView* tableView = nullptr;
    // Ctrl+F: the window opens its Find dialog, whose Find Next comes back
    // through findReplace while the pane is active.
    std::function<void()> openFindDialog;
    // The right button: the window shows menu resource (kMenuContentsColumn
    // or kMenuContentsHeading) at a global point; its commands take the
    // route of the active pane.
    std::function<void(int resource, const QPoint& global)> contextMenu;

    // ---- what the document and the frame call ------------------------------
    void documentChanged(DocumentChange change, int pageIndex) override;
    int splitOrientation() const override;
    void setSplitOrientation(int layout) override;
    // Selects the row of a page list index (the table view shows it).
    void selectListIndex(int listIndex);
    // Rebuilds the rows from the document's entries, keeping the page.
    void refreshContents();
    // Settings of the document the pane shows (tags, font) applied again.
    void applySettings();

    // ---- user actions ----------------------------------------------------------
    // Shows the page of a row's entry in the table view.
    void openRow(int row);
    // Sorts by a column (-1 the tag column); mode 1 descending, 2 ascending,
    // 0 toggles as a heading click does.
    void sortByColumn(int column, int mode);
    // Searches from the selected row; without a hit the user is told.
    bool find(const std::string& text, bool down);
    // The Find dialog's Find Next: the text joins the find history, then
    // the rows are searched (case never matters here).
    void findReplace(const std::string& text, bool matchCase, bool down) override;
    // The exports into the private temporary folder, opened after; the path
    // written, "" when it could not be.
    std::string exportCsv(bool open = true);
    std::string exportRtf(bool open = true);
    // Format Contents and Change Columns: the contents property sheet; true
    // after OK.
    bool openProperties();
    // The pane's own commands: sort, change columns, Format Contents, the
    // two exports, its print and preview, page stepping, and the states it
    // gives the table view's commands it passes on.
    CommandTarget target;
    // The table view's commands the pane passes on while it is active, so
    // that menus and toolbars work whichever pane has the focus.
    static const std::vector<int>& forwardedCommands();
    // The targets an active pane begins its window's route with: its own,
    // then those of the forwarded commands the table view handles now.
    std::vector<const CommandTarget*> routeTargets();
    // The menu resource the right button shows at a viewport point: the
    // heading strip's or the rows'.
    static int contextMenuResourceAt(const QPoint& viewportPoint);

    // The status bar describes the page the table view shows, also while
    // the pane is active; a pane without a table view shows its own row.
    void updateStatus();

    // ---- printing ------------------------------------------------------------
    int paginateContents(platform::DeviceContext& dc, const PrintInfo& info) override;
    void printContentsSheet(int m, platform::DeviceContext& dc, const PrintInfo& info) override;
    void endContentsPrinting() override;
    // The page text of sheet m: "Page 4", or its Roman numeral.
    std::string sheetPageText(int m) const;
    // The pane's Print: the contents alone, through the print dialog; true
    // when every sheet was printed.
    bool printContents();
    // The pane's Print Preview: a preview window of the contents sheets
    // (the one already open is brought forward).
    ContentsPreview* openPreview();
    ContentsPreview* preview() const { return m_preview.data(); }

    RtfContentsTable paneRtfContents() override;

    // ---- geometry, for tests and painting --------------------------------------
    int lineHeight() const { return m_lineHeight; }
    int leftMargin() const;
    // The client y of a row's first line.
    int rowTop(int row) const;
    void paintOn(QPainter& painter, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void addCommands();
    void syncForwarded();
    struct RowPaint;
    void remeasure();
    // The rows of the entries that arrived while the document loads.
    void appendContents();
    platform::RunWidth rowMeasure() const;
    void updateScrollBars();
    void syncScroll();
    void paintHeader(platform::DeviceContext& dc, int width);
    void paintRow(platform::DeviceContext& dc, QPainter* glyphs, const RowPaint& p);
    platform::LogFont paneFont(int emPixels) const;
    void openFile(const std::string& path);

    CTabvane32Doc& m_doc;
    ContentsGrid m_grid;
    ColumnHeaderModel m_header;
    int m_lineHeight = 15;
    int m_xScroll = 0;
    bool m_tracking = false;
    // The contents print layout of the job in progress.
    std::vector<GridPage> m_printPages;
    int m_printLineHeight = 0;
    // The forwarded commands as the table view handles them now.
    CommandTarget m_forward;
    std::vector<int> m_forwardedNow;
    QPointer<ContentsPreview> m_preview;
};
