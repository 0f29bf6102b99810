#pragma once
// The main window of Tabvane5: menus by the active window's kind, the upper,
// lower and page toolbars, the status bar, and the document area with its
// picture. It shows the selection's format in its boxes for the views
// (MainFrameUi) and carries the commands that need no document.

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "windoc/CommandRegistry.h"
#include "windoc/MainFrameUi.h"
#include "windoc/ToolbarTarget.h"

class CommandActions;
class ChildFrame;
class ColorCombo;
class QKeyEvent;
class FindDialog;

// The document area: white, with picture 209 at its centre. While its
// active window is maximised, the window it activates next is maximised in
// its place, the other standing behind it.
class DocumentArea : public QMdiArea {
public:
    explicit DocumentArea(QWidget* parent);
    // Holds a new document window, hidden and out of the area's windows
    // until takeHeldWindow: the area counts a window it is given as the last one
    // active, and activates it, shown maximised, when the program is active
    // again; a file the read refuses must never be seen.
    void holdWindow(QMdiSubWindow* window);
    // Makes a held window one of the area's, still hidden, before it is
    // placed and shown.
    void takeHeldWindow(QMdiSubWindow* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The area's own keys (Ctrl+Tab and Ctrl+Shift+Tab through the windows)
    // are none of the program's: every key goes on to the focused widget.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Scroll bars as needed, none while a document window is maximised.
    void fitScrollBarsToWindows();
    // Scrolls the windows back to where they stand with the bars at zero.
    void scrollToOrigin();

    QPixmap m_picture;
};

class MainFrame : public QMainWindow, public MainFrameUi {
    Q_OBJECT
public:
    explicit MainFrame(CommandActions& actions);
    ~MainFrame() override;

    DocumentArea* area() const { return m_area; }
    CommandActions& actions() const { return m_actions; }
    // The document window activated last, whether or not the program has
    // the focus; null without one.
    ChildFrame* activeChild() const;
    QList<ChildFrame*> children(QMdiArea::WindowOrder order = QMdiArea::CreationOrder) const;
    CommandTarget target;
    int childCount() const { return m_childCount; }

    // Menus and keys for the active window (none: menu 128).
    void showMenusFor(ChildFrame* child);
    // Idle work: counts the document windows and refreshes the buttons.
    void onIdleUpdate();

    // "x,y,cx,cy,show" of [Settings] WindowPos: the size and maximised state
    // always, the position where the platform lets a program place windows.
    // x and y place the frame. Called before anything makes the window exist
    // (a splash parented to it does): a window that exists but was never
    // shown is placed by its inside, and the frame lands above and left of
    // it. A place or a size the screen could not hold is written back as it
    // was read, unless the user changed it.
    void applyWindowPos(const std::string& value);
    std::string windowPos() const;
    // The window inside the available screen with its frame (its top left
    // at least, where the toolbars need more room). Runs again by itself
    // once the window manager has put its frame around the shown window.
    void keepOnScreen();
    // A new document window: at the next place of the area's cascade.
    void placeNewChild(QMdiSubWindow* child);

    // MainFrameUi
    void setStatusText(int pane, const std::string& text) override;
    void setStatusMessage(const platform::UserText& text) override;
    void setStatusNotice(const std::string& text) override;
    void setZoomText(const std::string& text) override;
    void setCenterMarginText(const std::string& text) override;
    void setFontSizeBox(bool valid, double size) override;
    void setFontNameBox(bool valid, const std::string& face) override;
    void setStyleBox(const ListData* styles, const std::string& name) override;
    void setForegroundBox(int index, std::uint32_t custom) override;
    void setBackgroundBox(int index, std::uint32_t custom) override;
    std::string fontSizeText() const override;
    bool keyboardInBox() const override;
    void requestFind() override { emit findRequested(); }
    void popupMenu(int resource, int screenX, int screenY) override;

    QToolBar* upperBar() const { return m_upper; }
    QToolBar* lowerBar() const { return m_lower; }
    QToolBar* pageBar() const { return m_page; }
    QLabel* statusPane(int pane) const { return pane == 0 ? m_pane0 : m_pane1; }
    // CAP, NUM and SCRL: 0, 1, 2.
    QLabel* lockPane(int index) const { return m_lockPanes[static_cast<std::size_t>(index)]; }
    QComboBox* zoomBox() const { return m_zoom; }
    QComboBox* marginBox() const { return m_margin; }
    QComboBox* styleBox() const { return m_style; }
    QComboBox* fontBox() const { return m_font; }
    QComboBox* sizeBox() const { return m_size; }
    ColorCombo* foregroundBox() const;
    ColorCombo* backgroundBox() const;
    bool toolbarsShown() const { return m_showToolbars; }

    // Where the boxes' choices go: by default the active document window.
    void setToolbarTargetSource(std::function<ToolbarTarget*()> source) {
        m_targetSource = std::move(source);
    }
    ToolbarTarget* toolbarTarget() const;
    // The installed faces the Font box offers (Windows-1252 names).
    void fillFontBox(const ListData& faces);

    // Find (57636): a new modeless Find dialog each time; one opened earlier
    // stays open. Its Find Next goes to the active document window's view.
    FindDialog* openFindDialog();
    FindDialog* lastFindDialog() const;

signals:
    void closeRequested(bool& allowed);
    // Files dropped on the window, local paths (their own bytes) in drop
    // order.
    void filesDropped(const std::vector<std::string>& paths);
    void findRequested();  // the views' "open the find dialog"
    // A Find dialog's Find Next, after it went to the active view (if any).
    void findForwarded(const QString& text, bool matchCase, bool down);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Files dropped anywhere on the window that takes no drop of its own
    // (the document area, a table view) come here.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Enter in the Style box applies or defines the typed style.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbars();
    void buildStatusBar();
    void noteLockKeys(QObject* receiver, const QKeyEvent& key);
    // The toolbar box that holds widget (the box itself, or its line), or null.
    QComboBox* boxHolding(const QWidget* widget) const;
    // The Style or the Font Size box, or the line edit of one.
    bool isEditableBox(const QObject* object) const;
    // Tiles the windows: Qt::Vertical stacks them one above the other.
    void tile(Qt::Orientation stacking);
    // The windows one over the other, each a readable three quarters of the
    // area, the active one on top.
    void cascade();
    QRect cascadeSlot(int slot, QMdiSubWindow* sample) const;
    // The frame's top left at `at`, whether or not the window exists yet.
    void placeFrame(const QPoint& at);
    void addCommandHandlers();
    void forwardFind(const QString& text, bool matchCase, bool down);
    QComboBox* addCombo(QToolBar* bar, int id, int width, bool editable);
    void connectBoxes();
    // "Other..." asks for a colour; false when the user cancelled.
    bool chooseCustomColour(ColorCombo* box, int index);

    CommandActions& m_actions;
    DocumentArea* m_area;
    QToolBar* m_upper = nullptr;
    QToolBar* m_lower = nullptr;
    QToolBar* m_page = nullptr;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_margin = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    ColorCombo* m_fore = nullptr;
    ColorCombo* m_back = nullptr;
    QLabel* m_pane0 = nullptr;
    QLabel* m_pane1 = nullptr;
    std::array<QLabel*, 3> m_lockPanes{};  // CAP, NUM, SCRL
    std::array<bool, 3> m_lockOn{};
    bool m_keysInBox = false;    // the last key pressed went to a toolbar box
    bool m_noticeShown = false;  // pane 0 holds a notice until the next key or click
    bool m_showToolbars = true;
    // WindowPos as read, and the place and size the screen made of it:
    // what the window keeps of the latter, the former gives back.
    QRect m_given;
    QRect m_placed;
    bool m_frameSeen = false;  // the window manager's frame was measured
    int m_childCount = 0;
    bool m_boxesEmptied = false;  // since the last document window went
    std::function<ToolbarTarget*()> m_targetSource;
    std::unique_ptr<ToolbarTarget> m_childBoxes;  // the active window's forwarders
    QPointer<FindDialog> m_findDialog;
};
