#pragma once
// What the views and document windows tell the main window: the status
// bar's first two panes, the toolbar boxes that show the selection's format,
// the Find dialog and context menus. Window-free, so the
// views can be tested against a fake (tests/common/FakeMainFrameUi.h); the
// main window implements it.

#include <cstdint>
#include <string>

class ListData;

class MainFrameUi {
public:
    virtual ~MainFrameUi() = default;
    // Pane 0 (messages) or 1 (the view's status); other panes are ignored.
    // The text is Windows-1252: it quotes the document's own text.
    virtual void setStatusText(int pane, const std::string& text) = 0;
    // A message over pane 0 until it is cleared with "": what pane 0 is
    // told meanwhile shows once the message is gone.
    virtual void setStatusMessage(const std::string& text) {}
    // Pane 0 shows text (Windows-1252) until the user next presses a key or
    // a mouse button: what pane 0 is told meanwhile (the status a view
    // writes again when the focus comes back to it) does not replace it.
    virtual void setStatusNotice(const std::string& text) { setStatusText(0, text); }
    // Select the Zoom / Center Margin item with that text ("122%").
    virtual void setZoomText(const std::string& text) = 0;
    virtual void setCenterMarginText(const std::string& text) = 0;
    // valid: enabled and showing size ("%g") / face; else cleared and disabled.
    virtual void setFontSizeBox(bool valid, double size) = 0;
    virtual void setFontNameBox(bool valid, const std::string& face) = 0;
    // styles: enabled, refilled and name selected; null: cleared and disabled.
    virtual void setStyleBox(const ListData* styles, const std::string& name) = 0;
    // index >= 0 enables the box with custom as its custom colour; < 0
    // disables it; then the item at index is selected (-1 none).
    virtual void setForegroundBox(int index, std::uint32_t custom) = 0;
    virtual void setBackgroundBox(int index, std::uint32_t custom) = 0;
    // The text of the Font Size box.
    virtual std::string fontSizeText() const = 0;
    // The user works a toolbar box with the keyboard: the box has the focus
    // and took the last key pressed, with no mouse button pressed since. Its
    // setters then leave the keyboard in the box; a choice made with the
    // mouse hands it to the view.
    virtual bool keyboardInBox() const { return false; }
    // The views' "open the find dialog" (Ctrl+F in either pane).
    virtual void requestFind() {}
    // The context menu of a menu resource, at a point of the screen, with the
    // commands of the active route.
    virtual void popupMenu(int resource, int screenX, int screenY) {}
};

// The main window, or null before it exists (and in window-free programs).
MainFrameUi* mainFrameUi();
void setMainFrameUi(MainFrameUi* ui);
