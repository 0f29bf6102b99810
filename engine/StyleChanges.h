#pragma once
// What the style sheet does after OK: puts the edited styles into the
// document at the scope the user picks, pushes a changed bordering into the
// pages, asks before a change that needs the TAB file read again, writes the
// record back and, where needed, reloads the document into a fresh one with
// the styles just applied.

#include <functional>

#include "engine/StyleSheetSettings.h"

class CTabvane32Doc;
namespace platform {
class Profile;
}

// The scope question: mode < 0 offers "all pages, and then reload" besides
// "current page" (0) and "all pages" (2); mode >= 0 offers only those two.
// scope comes in as the preselected answer and goes out as the chosen one;
// false when the user cancelled.
using StyleScopeChooser = std::function<bool(int mode, int& scope)>;

// 0 cancelled (document untouched), 1 applied, -1 applied and the document
// must be reloaded. currentPage is the view's page (ignored without a view).
// A document read from a .ztv file is never asked to reload: its scope starts
// at all pages and a reload answer counts as all pages. A modified TAB
// document is warned before a reload takes its edits (kReloadModifiedQuestion),
// on the scope that reloads as on a reload without style changes; Cancel
// leaves it untouched.
int applyStyleChanges(CTabvane32Doc& doc, StyleSheetSettings& s, int currentPage,
                      const StyleScopeChooser& chooseScope);

// Puts the bordering mode into the low four bits of the border word of the
// page (or every page, currentPage < 0) and of its cell arrays. A page number
// past the end takes the last page.
void propagateBordering(CTabvane32Doc& doc, int mode, int currentPage);

enum class StyleSheetOutcome {
    Cancelled,     // a question was cancelled: the document kept everything
    Applied,       // the changes are in the document
    Reloaded,      // ... and it was read again with them
    ReloadFailed,  // the read failed (the host heard why); the document keeps the changes
};

// The whole step after the sheet's OK: applyStyleChanges, writing the record
// back, the modified mark, the character tables, and the reload when asked
// for (only with a view).
StyleSheetOutcome commitStyleSheet(CTabvane32Doc& doc, StyleSheetSettings& s, int currentPage,
                                   const StyleScopeChooser& chooseScope,
                                   platform::Profile& profile);

// The questions asked before a reload.
inline constexpr char kReloadQuestion[] =
    "You made changes to the global properties of the document which require the document to be "
    "reloaded to take effect. Do you want to apply the changes and reload the document?";
inline constexpr char kReloadModifiedQuestion[] =
    "You made changes to the global properties of the document which require the document to be "
    "reloaded, but the document has been changed. IF YOU RELOAD THE DOCUMENT, YOUR EARLIER CHANGES "
    "WILL BE LOST. Do you want to apply these changes and reload the document?";
inline constexpr char kZtvChangesQuestion[] =
    "You made changes to the global properties of the document some of which can't be applied to "
    "ZTV "
    "files. Do you want to apply these changes?";
