#include "engine/FormatCommands.h"

#include <algorithm>

#include "engine/CTabvane32Doc.h"
#include "engine/StyleSizes.h"
#include "engine/model/PointSize.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/serial/FormatCode.h"
#include "windoc/CommandRegistry.h"
#include "windoc/MainFrameUi.h"

namespace {

// Margins of a text placed by a justification command, from the content edges.
constexpr int kLeftPlacement = 220;
constexpr int kRightPlacement = 180;

// Sets a flag for the length of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

FormatCommands::FormatCommands(CTabvane32Doc& doc, FormatHost& host, StyleQuestions& questions)
    : m_doc(doc), m_host(host), m_questions(questions) {}

void FormatCommands::install(CommandTarget& target) {
    target.onCommand(cmd::Bold, [this] { bold(); });
    target.onCommand(cmd::Italic, [this] { italic(); });
    target.onCommand(cmd::Underline, [this] { underline(); });
    target.onCommand(cmd::LeftJustify, [this] { justifyLeft(); });
    target.onCommand(cmd::Center, [this] { justifyCenter(); });
    target.onCommand(cmd::RightJustify, [this] { justifyRight(); });
    target.onUpdate(cmd::Bold, [this](CommandUpdate& u) { updateBold(u); });
    target.onUpdate(cmd::Italic, [this](CommandUpdate& u) { updateItalic(u); });
    target.onUpdate(cmd::Underline, [this](CommandUpdate& u) { updateUnderline(u); });
    target.onUpdate(cmd::LeftJustify, [this](CommandUpdate& u) { updateJustify(u, 0); });
    target.onUpdate(cmd::Center, [this](CommandUpdate& u) { updateJustify(u, 1); });
    target.onUpdate(cmd::RightJustify, [this](CommandUpdate& u) { updateJustify(u, 2); });
}

bool FormatCommands::blocked() const {
    return m_host.documentBusy() || m_syncingUi || m_busy || !m_host.selection();
}

void FormatCommands::changed(bool wholeClient) {
    if (wholeClient)
        m_host.invalidateClient();
    else
        m_host.invalidateSelection();
    m_doc.SetModifiedFlag(true);
}

// ---- Bold, Italic, Underline ---------------------------------------------------

void FormatCommands::toggle(int& state, int (ZunaList::*get)(ElementView*),
                            void (ZunaList::*set)(ElementView*, int)) {
    if (blocked()) return;
    ZunaList* e = m_host.selection();
    ElementView* v = m_host.elementView();
    // A mixed range reads as off, so it becomes on everywhere.
    state = (e->*get)(v) ? 1 : 2;
    (e->*set)(v, state == 2);
    changed(false);
}

void FormatCommands::bold() {
    toggle(m_boldState, &ZunaList::isBold, &ZunaList::setBold);
}
void FormatCommands::italic() {
    toggle(m_italicState, &ZunaList::isItalic, &ZunaList::setItalic);
}
void FormatCommands::underline() {
    toggle(m_underlineState, &ZunaList::isUnderline, &ZunaList::setUnderline);
}

void FormatCommands::updateToggle(CommandUpdate& u, int& state,
                                  int (ZunaList::*get)(ElementView*)) {
    ZunaList* e = m_host.selection();
    if (!e) {
        state = 0;
        u.check(false);
        u.enable(false);
        return;
    }
    state = (e->*get)(m_host.elementView()) ? 2 : 1;
    u.enable(true);
    u.check(state > 1);
}

// ---- justification -------------------------------------------------------------

void FormatCommands::justify(int code) {
    if (blocked()) return;
    ZunaList* e = m_host.selection();
    const bool grid = e->type == ZI_CELL_ARRAY;
    if (code == JUSTIFY_RIGHT1 && grid) code = JUSTIFY_RIGHT;
    m_justifyState = code;
    e->setHorzAlign(m_host.elementView(), code);
    if (grid || e->type == ZI_ANNOTATION || e->type == ZI_ATTACHMENT_COMMENT) {
        changed(false);
        return;
    }
    // A free element also moves across the page, keeping its width.
    const platform::Rect content = m_host.contentRect();
    const int w = e->rect.width();
    int left = e->rect.left;
    if (code == JUSTIFY_LEFT)
        left = content.left + kLeftPlacement;
    else if (code == JUSTIFY_CENTER)
        left = content.left + (content.width() - w) / 2;
    else
        left = content.right - kRightPlacement - w;
    // A saved document holds no edge before the page's own.
    left = std::max(left, 0);
    e->setLeft(left, 1);
    e->setRight(left + w, 1);
    if (e->type == ZI_PICTURE) m_host.pictureCommitted(e);
    changed(true);
    m_doc.observers.notifyMoved(m_doc.pageAt(m_host.currentPageIndex()));
}

void FormatCommands::updateJustify(CommandUpdate& u, int code) {
    ZunaList* e = m_host.selection();
    if (!e) {
        m_justifyState = -1;
        u.check(false);
        u.enable(false);
        return;
    }
    m_justifyState = e->horzAlign(m_host.elementView());
    u.enable(true);
    const bool right = m_justifyState == JUSTIFY_RIGHT1 || m_justifyState == JUSTIFY_RIGHT;
    u.check(code == 2 ? right : m_justifyState == code);
}

// ---- the boxes' setters --------------------------------------------------------

void FormatCommands::setForegroundColour(int index, std::uint32_t custom) {
    if (blocked()) return;
    FlagScope busy(m_busy);
    const std::uint32_t rgb = index >= 0 && index < 16 ? standardColours[index] : custom;
    m_host.selection()->setTextColor(m_host.elementView(), rgb);
    changed(false);
    m_host.takeFocus();
}

void FormatCommands::setBackgroundColour(int index, std::uint32_t custom) {
    if (blocked()) return;
    FlagScope busy(m_busy);
    const std::uint32_t rgb =
        index >= 0 && index < 17 ? static_cast<std::uint32_t>(standardColours[index]) : custom;
    m_host.selection()->setBackColor(m_host.elementView(), rgb);
    changed(false);
    m_host.takeFocus();
}

void FormatCommands::setPointSize(double points) {
    // A size beyond the largest is ignored as one below 2 is: each
    // keystroke in the box passes its text, "1e9" among them.
    if (blocked() || !(points >= 2.0 && points <= kLargestPointSize)) return;
    FlagScope busy(m_busy);
    const double zoom = m_doc.zoomFactor > 0 ? m_doc.zoomFactor : 1.0;
    const double tenths = points * 10;
    ZunaList* e = m_host.selection();
    e->setPointSize(m_host.elementView(), static_cast<int>(tenths / zoom + 0.5), 1);
    e->setPointSize(m_host.elementView(), static_cast<int>(tenths + 0.5), 0);
    changed(false);
    m_host.takeFocus();
}

void FormatCommands::setFontName(const std::string& face) {
    if (blocked() || face.empty()) return;
    FlagScope busy(m_busy);
    m_host.selection()->setFaceName(m_host.elementView(), face.c_str());
    changed(false);
    m_host.takeFocus();
}

void FormatCommands::applyStyle(const std::string& name) {
    if (blocked() || name.empty() || !m_doc.symbolTable) return;
    ZunaSymbol* style = m_doc.symbolTable->findStyle(name.c_str());
    if (!style || !style->format) return;
    FlagScope busy(m_busy);
    // The selection takes the style at the document's zoom; the style itself
    // keeps its stored size and line height.
    CellFormat& f = *style->format;
    const std::int32_t size = f.font.size;
    const std::int16_t after = f.pointsAfter;
    const double zoom = m_doc.zoomFactor;
    f.font.size = -std::max(10, static_cast<int>(0.5 - f.font.unscaledSize * zoom));
    f.pointsAfter = static_cast<std::int16_t>(f.unscaledPointsAfter * zoom + 0.5);
    m_host.selection()->setStyle(m_host.elementView(), style);
    f.font.size = size;
    f.pointsAfter = after;
    changed(false);
    m_host.takeFocus();
    showStyleInBoxes();
}

// ---- the typed Style box ------------------------------------------------------

const CellFormat* FormatCommands::selectionFormat(ZunaList* selection, const GridSelection& range) {
    if (!selection) return nullptr;
    if (selection->type != ZI_CELL_ARRAY) return &selection->format();
    auto* grid = static_cast<ZunaCellArray*>(selection);
    const int r0 = std::max(range.firstRow, 0), r1 = std::min(range.lastRow, grid->rows() - 1);
    const int c0 = std::max(range.firstColumn, 0);
    const int c1 = std::min(range.lastColumn, grid->columns() - 1);
    if (r1 < r0 || c1 < c0) return nullptr;
    // (top, left) when it lies in the grid, else the first cell of the range
    // that does: the same cell whenever the first exists.
    return &grid->cell(r0, c0)->format();
}

void FormatCommands::applyOrDefineStyle(const std::string& name) {
    defineStyle(name);
    showStyleInBoxes();
}

// A style brings its face, size and colours: every box shows what the
// selection holds now. Taking the focus filled them before the change, and
// the box the user typed or chose in still shows that text.
void FormatCommands::showStyleInBoxes() {
    if (MainFrameUi* ui = mainFrameUi()) syncAll(*ui);
}

void FormatCommands::defineStyle(const std::string& name) {
    FlagScope syncing(m_syncingUi);
    m_host.releaseCapture();
    if (m_host.documentBusy()) return;
    FlagScope busy(m_busy);
    m_host.takeFocus();
    ZunaList* e = m_host.selection();
    if (name.empty() || !e || !m_doc.symbolTable) return;
    ElementView* v = m_host.elementView();
    const char* own = e->styleName(v);
    if (!own || !*own) return;
    const CellFormat* f = selectionFormat(e, v ? v->cellSelection() : GridSelection{});
    if (!f) return;
    ZunaTable& table = *m_doc.symbolTable;

    ZunaSymbol* s = table.find(name.c_str());
    if (!s || (s->type == SY_UNTYPED && !s->format)) {
        // A new style starts from the default format, not the selection's,
        // at the document's zoom as every style read with it: the file keeps
        // the size before the zoom, and a read scales it, so an element of
        // the style keeps its look when the document is read again.
        ZunaSymbol* style = styleForRecord(table, name, true);
        if (!style) return;
        if (style->format) scaleFormatSizes(*style->format, m_doc.zoom);
        m_doc.propertiesChanged = 1;
        m_doc.stylesChanged = 1;
        e->setStyle(v, style);
        changed(false);
        return;
    }
    if (s->type != SY_STYLE_ID || !s->format) return;  // a face or a keyword
    if (s != table.findStyle(own) || cellFormatEquals(*f, *s->format)) return;
    redefineOrReapply(s, *f);
}

void FormatCommands::redefineOrReapply(ZunaSymbol* style, const CellFormat& f) {
    // The selection, its format and the style are held across both questions.
    CCoolOleDoc::InUse held(m_doc);
    ZunaList* e = m_host.selection();
    ElementView* v = m_host.elementView();
    int choice = 1;
    if (!m_questions.askReapply(style->name ? style->name : "", choice)) return;
    if (choice == 1) {
        e->setStyle(v, style);
        changed(false);
        return;
    }
    if (choice != 0) return;
    const CellFormat example = f;  // f may be the cell the style is copied into
    int applied = 0;
    if (m_doc.pageCount < 2) {
        *style->format = example;
        e->setStyle(v, style);
        applied = m_doc.applyStyleToPage(m_host.currentPageIndex(), style);
    } else {
        int scope = 2;
        if (!m_questions.askApplyScope(0, scope)) return;
        *style->format = example;
        e->setStyle(v, style);
        m_doc.propertiesChanged = 1;
        m_doc.stylesChanged = 1;
        applied = scope == 0 ? m_doc.applyStyleToPage(m_host.currentPageIndex(), style)
                             : m_doc.applyStyleToAllPages(style);
    }
    if (applied) m_doc.SetModifiedFlag(true);
    m_host.invalidateClient();
}

// ---- filling the boxes -----------------------------------------------------------

namespace {

void syncColourBox(MainFrameUi& ui, bool foreground, ZunaList* e, ElementView* v) {
    const int entries = foreground ? 16 : 17;
    auto set = [&](int index, std::uint32_t custom) {
        if (foreground)
            ui.setForegroundBox(index, custom);
        else
            ui.setBackgroundBox(index, custom);
    };
    if (!e) return set(-1, 0);
    const std::int32_t colour = foreground ? e->textColor(v) : e->backColor(v);
    for (int i = 0; i < entries; ++i)
        if (standardColours[i] == colour) return set(i, static_cast<std::uint32_t>(colour));
    // "Other...": the colour itself, or grey for a mixed range.
    set(entries, colour != -2 ? static_cast<std::uint32_t>(colour) : platform::rgb(128, 128, 128));
}

}  // namespace

void FormatCommands::syncForegroundCombo(MainFrameUi& ui) {
    FlagScope syncing(m_syncingUi);
    syncColourBox(ui, true, m_host.selection(), m_host.elementView());
}

void FormatCommands::syncBackgroundCombo(MainFrameUi& ui) {
    FlagScope syncing(m_syncingUi);
    syncColourBox(ui, false, m_host.selection(), m_host.elementView());
}

void FormatCommands::syncFontSizeCombo(MainFrameUi& ui) {
    FlagScope syncing(m_syncingUi);
    ZunaList* e = m_host.selection();
    if (!e) return ui.setFontSizeBox(false, 0.0);
    ui.setFontSizeBox(true, e->pointSize(m_host.elementView()) / 10.0);
}

void FormatCommands::syncFontCombo(MainFrameUi& ui) {
    FlagScope syncing(m_syncingUi);
    ZunaList* e = m_host.selection();
    if (!e) return ui.setFontNameBox(false, {});
    const char* face = e->faceName(m_host.elementView());
    ui.setFontNameBox(true, face ? face : "");
}

void FormatCommands::syncStyleCombo(MainFrameUi& ui) {
    FlagScope syncing(m_syncingUi);
    ZunaList* e = m_host.selection();
    if (!e) return ui.setStyleBox(nullptr, {});
    const char* name = e->styleName(m_host.elementView());
    ui.setStyleBox(m_doc.styleNames(), name ? name : "");
}

void FormatCommands::syncAll(MainFrameUi& ui) {
    syncForegroundCombo(ui);
    syncBackgroundCombo(ui);
    syncFontSizeCombo(ui);
    syncFontCombo(ui);
    syncStyleCombo(ui);
}
