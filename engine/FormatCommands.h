#pragma once
// The formatting commands of the table view: Bold, Italic, Underline and the
// three justifications on the selection, the toolbar boxes' setters (colours,
// point size, face, style) and the typed Style box that applies, creates or
// redefines a style; and the other direction, filling the toolbar boxes from
// the selection. A selected grid applies each of them to its selected cells.
//
// Window-free: the view implements FormatHost, and the two style questions
// come through StyleQuestions (dialogs in the windowed program, a script in
// the tests).

#include <cstdint>
#include <string>

#include "engine/model/CellFormat.h"
#include "engine/model/ElementView.h"
#include "engine/model/ZunaList.h"
#include "platform/DeviceContext.h"

class CTabvane32Doc;
class CommandTarget;
class CommandUpdate;
class MainFrameUi;

class FormatHost {
public:
    virtual ~FormatHost() = default;
    virtual bool documentBusy() const = 0;
    // The selected element (a grid when cells are selected), or null.
    virtual ZunaList* selection() const = 0;
    // The view the element operations are called with (its cell selection).
    virtual ElementView* elementView() = 0;
    // The content rectangle of the shown page (twips).
    virtual platform::Rect contentRect() const = 0;
    // The list index of the shown page.
    virtual int currentPageIndex() const = 0;
    virtual void invalidateSelection() = 0;
    virtual void invalidateClient() = 0;
    virtual void takeFocus() = 0;
    virtual void releaseCapture() = 0;
    // A picture's rectangle was set (its copies on other pages follow).
    virtual void pictureCommitted(ZunaList* picture) = 0;
};

class StyleQuestions {
public:
    virtual ~StyleQuestions() = default;
    // "Reapply Style": 0 redefine the style from the selection, 1 reapply it
    // to the selection (preselected), -1 neither; false when cancelled.
    virtual bool askReapply(const std::string& styleName, int& choice) = 0;
    // "Apply Style Changes" in the given mode: 0 the current page, 1 all
    // pages and reload, 2 all pages; choice comes in preset; false when
    // cancelled (choice then untouched).
    virtual bool askApplyScope(int mode, int& choice) = 0;
};

class FormatCommands {
public:
    FormatCommands(CTabvane32Doc& doc, FormatHost& host, StyleQuestions& questions);

    // Registers the six commands and their update handlers on the view's target.
    void install(CommandTarget& target);

    // ---- commands ----------------------------------------------------------
    void bold();
    void italic();
    void underline();
    void justifyLeft() { justify(JUSTIFY_LEFT); }
    void justifyCenter() { justify(JUSTIFY_CENTER); }
    void justifyRight() { justify(JUSTIFY_RIGHT1); }
    void updateBold(CommandUpdate& u) { updateToggle(u, m_boldState, &ZunaList::isBold); }
    void updateItalic(CommandUpdate& u) { updateToggle(u, m_italicState, &ZunaList::isItalic); }
    void updateUnderline(CommandUpdate& u) {
        updateToggle(u, m_underlineState, &ZunaList::isUnderline);
    }
    void updateJustify(CommandUpdate& u, int code);

    // ---- the toolbar boxes' setters ---------------------------------------
    // index < 16 (background: < 17) picks a standard colour, else custom.
    void setForegroundColour(int index, std::uint32_t custom);
    void setBackgroundColour(int index, std::uint32_t custom);
    void setPointSize(double points);
    void setFontName(const std::string& face);
    void applyStyle(const std::string& name);
    void applyOrDefineStyle(const std::string& name);

    // ---- filling the boxes from the selection ------------------------------
    void syncForegroundCombo(MainFrameUi& ui);
    void syncBackgroundCombo(MainFrameUi& ui);
    void syncFontSizeCombo(MainFrameUi& ui);
    void syncFontCombo(MainFrameUi& ui);
    void syncStyleCombo(MainFrameUi& ui);
    // All five, with the setters shut while the boxes change.
    void syncAll(MainFrameUi& ui);

    bool syncingUi() const { return m_syncingUi; }
    // The buttons' last states: 0 nothing selected, 1 off, 2 on; the
    // justification -1 when nothing is selected.
    int boldState() const { return m_boldState; }
    int italicState() const { return m_italicState; }
    int underlineState() const { return m_underlineState; }
    int justifyState() const { return m_justifyState; }

    // The format applyOrDefineStyle reads: the element's, or for a grid the
    // format of the selected range's first cell inside the grid; null when
    // no cell of the range lies in it.
    static const CellFormat* selectionFormat(ZunaList* selection, const GridSelection& range);

private:
    bool blocked() const;
    void changed(bool wholeClient);
    void toggle(int& state, int (ZunaList::*get)(ElementView*),
                void (ZunaList::*set)(ElementView*, int));
    void updateToggle(CommandUpdate& u, int& state, int (ZunaList::*get)(ElementView*));
    void justify(int code);
    void redefineOrReapply(ZunaSymbol* style, const CellFormat& f);
    void defineStyle(const std::string& name);
    void showStyleInBoxes();

    CTabvane32Doc& m_doc;
    FormatHost& m_host;
    StyleQuestions& m_questions;
    bool m_syncingUi = false;
    bool m_busy = false;
    int m_boldState = 0, m_italicState = 0, m_underlineState = 0;
    int m_justifyState = -1;
};
