#include "engine/StyleChanges.h"

#include "engine/CTabvane32Doc.h"
#include "engine/StyleSizes.h"
#include "engine/TabLoader.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Host.h"
#include "platform/Profile.h"

namespace {

ZunaSymbol* styleSymbol(CTabvane32Doc& doc, const std::string& name) {
    if (!doc.symbolTable) return nullptr;
    ZunaSymbol* sym = doc.symbolTable->find(name.c_str());
    if (!sym || sym->type != SY_STYLE_ID || !sym->format) return nullptr;
    return sym;
}

// Which edited styles differ from the document's, and whether one of them
// changed enough to need a new layout: another space after, or a size more
// than a tenth away.
bool compareStyles(CTabvane32Doc& doc, StyleSheetSettings& s) {
    bool changed = false;
    for (StyleEntry& e : s.styles) {
        ZunaSymbol* sym = styleSymbol(doc, e.name);
        if (!sym || !e.format || cellFormatEquals(*e.format, *sym->format)) continue;
        changed = true;
        const double ratio = sym->format->font.size != 0
                                 ? static_cast<double>(e.format->font.size) / sym->format->font.size
                                 : (e.format->font.size == 0 ? 1.0 : 2.0);
        if (e.format->pointsAfter != sym->format->pointsAfter || ratio < 0.9 || ratio > 1.1)
            s.reloadNeeded = true;
    }
    return changed;
}

void dropCopies(StyleSheetSettings& s) {
    for (StyleEntry& e : s.styles) e.format.reset();
}

void setBorderNibble(ZunaList& e, int mode) {
    CellFormat& f = e.editFormat();
    f.border =
        static_cast<std::uint16_t>((f.border & ~0xFu) | (static_cast<unsigned>(mode) & 0xFu));
}

void borderPage(ZunaPage& page, int mode) {
    setBorderNibble(page, mode);
    for (ZunaList* e = page.items(); e; e = e->next())
        if (e->type == ZI_CELL_ARRAY) setBorderNibble(*e, mode);
}

int appliedStyles(CTabvane32Doc& doc, StyleSheetSettings& s, int scope, int currentPage) {
    std::vector<ZunaSymbol*> changed;
    for (StyleEntry& e : s.styles) {
        ZunaSymbol* sym = styleSymbol(doc, e.name);
        if (!sym || !e.format) {
            e.format.reset();
            continue;
        }
        if (cellFormatEquals(*sym->format, *e.format)) {
            e.changed = false;
        } else {
            if (!s.hasView) e.format->font.unscaledSize = e.format->font.size;
            *sym->format = *e.format;
            e.changed = true;
            doc.stylesChanged = 1;
            changed.push_back(sym);
        }
        e.format.reset();
    }
    int any = 0;
    for (ZunaSymbol* sym : changed)
        any |= scope == 0 ? doc.applyStyleToPage(currentPage, sym) : doc.applyStyleToAllPages(sym);
    if (any) doc.SetModifiedFlag(true);
    return static_cast<int>(changed.size());
}

// A question before the changes go in: OK goes on, Cancel leaves the
// document as it was. Where the reload would take the user's edits, Cancel
// is the default button, so a hurried Return keeps them. (The question a
// file changed by another program asks, whether to read it again, has Yes
// as its default button: Return there reads the file again.)
bool reloadAgreed(const platform::UserText& question, bool losesEdits) {
    const unsigned defaultButton = losesEdits ? platform::MB_DEFBUTTON2 : 0u;
    return platform::host().messageBox(question, platform::MB_OKCANCEL | platform::MB_ICONQUESTION |
                                                     defaultButton) == platform::IDOK;
}

}  // namespace

void propagateBordering(CTabvane32Doc& doc, int mode, int currentPage) {
    if (currentPage >= 0) {
        if (ZunaPage* page = doc.pageAt(currentPage)) borderPage(*page, mode);
        return;
    }
    for (ZunaList* p = doc.pageList; p; p = p->next()) {
        PageVisit visit(static_cast<ZunaPage*>(p), PageVisit::Kind::Edits);
        borderPage(*static_cast<ZunaPage*>(p), mode);
    }
}

int applyStyleChanges(CTabvane32Doc& doc, StyleSheetSettings& s, int currentPage,
                      const StyleScopeChooser& chooseScope) {
    const bool ztv = s.fromDocumentFile;
    const bool borderingChanged = s.renderBorder != doc.renderBorder;
    int scope = 2;
    if (compareStyles(doc, s)) {
        int choice = s.reloadNeeded ? -1 : (s.wholeDocumentChanged ? 1 : 0);
        if ((s.hasView && doc.pageListSize() > 1) || choice < 0) {
            // A .ztv document cannot be read again with new styles: it is
            // offered current or all pages, starting at all pages.
            if (ztv && choice < 0) choice = 1;
            if (s.reloadNeeded && !ztv) scope = 1;
            if (!chooseScope || !chooseScope(choice, scope)) {
                dropCopies(s);
                return 0;
            }
            if (scope == 1 && (ztv || choice >= 0)) scope = 2;
        }
        // The scope that reloads a changed TAB document throws its edits
        // away: asked before anything is applied, so that Cancel leaves the
        // document (and its modified mark) exactly as it was. A user who
        // wants the styles without losing the edits opens the sheet again
        // and takes "All pages of the document".
        if (scope == 1 && s.hasView && doc.IsModified() &&
            !reloadAgreed(kReloadModifiedQuestion, true)) {
            dropCopies(s);
            return 0;
        }
        if (s.hasView && choice > 0 && borderingChanged)
            propagateBordering(doc, s.renderBorder, scope == 0 ? currentPage : -1);
        appliedStyles(doc, s, scope, currentPage);
        if (s.hasView) doc.UpdateAllViews();
        return scope == 1 ? -1 : 1;
    }
    dropCopies(s);
    int result = 1;
    if (s.reloadNeeded && s.hasView) {
        using platform::UserText;
        const bool losesEdits = !ztv && doc.IsModified();
        if (!reloadAgreed(ztv          ? UserText(kZtvChangesQuestion)
                          : losesEdits ? UserText(kReloadModifiedQuestion)
                                       : UserText(kReloadQuestion),
                          losesEdits))
            return 0;
        result = ztv ? 1 : -1;
    }
    if (result == 1 && s.hasView && borderingChanged)
        propagateBordering(doc, s.renderBorder, s.applyToAllPages ? -1 : currentPage);
    if (s.hasView) doc.UpdateAllViews();
    return result;
}

StyleSheetOutcome commitStyleSheet(CTabvane32Doc& doc, StyleSheetSettings& s, int currentPage,
                                   const StyleScopeChooser& chooseScope,
                                   platform::Profile& profile) {
    const int result = applyStyleChanges(doc, s, currentPage, chooseScope);
    if (result == 0) return StyleSheetOutcome::Cancelled;
    writeStyleSheet(s, doc, profile);
    doc.SetModifiedFlag(true);
    buildCharacterTables(doc, profile);
    if (!s.hasView || result >= 0) return StyleSheetOutcome::Applied;
    doc.keepStylesOnReload = 1;
    const bool read = doc.reload();
    doc.keepStylesOnReload = 0;
    return read ? StyleSheetOutcome::Reloaded : StyleSheetOutcome::ReloadFailed;
}
