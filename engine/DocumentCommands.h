#pragma once
// The table view's whole-document commands that need no window: the
// orientation commands, Save Template and the name Save As proposes. Every
// question goes through the host, so a scripted host drives them in tests.

#include <string>

#include "platform/Host.h"

class CTabvane32Doc;
class CommandTarget;

enum class PageOrientation { Automatic = 0, Landscape = 1, Portrait = 2 };

enum class CommandOutcome {
    NotRun,     // nothing to do (same orientation, no document loaded)
    Cancelled,  // the user said no
    Failed,     // tried and failed; the document is as it was
    Done,
};

inline constexpr char kOrientationLosesChanges[] =
    "Changing the orientation of your document WILL LOSE ALL YOUR CHANGES. Proceed anyway?";

// Lays the document out again in the chosen orientation by reading its file
// into a fresh document. A modified document asks first. A reload that fails
// (the file has gone, a cancel in the first pass) keeps the document and its
// orientation as they were. Afterwards the page count is the count loaded.
CommandOutcome changeOrientation(CTabvane32Doc& doc, PageOrientation orientation,
                                 platform::Host& host);

// The orientation commands' state on a pane's command target: the document's
// orientation is checked on both panes, and only a document laid out from a
// TAB file can be laid out again in another.
void addOrientationUpdates(CommandTarget& target, const CTabvane32Doc& doc);

// Asks before a file that exists is replaced, naming the file really written
// ("%s already exists. Do you want to replace it?", No by default): the file
// choosers never ask, as the extension they force may change the name. True
// when there is no such file or the user said Yes.
bool mayReplaceFile(const std::string& path, platform::Host& host);

// Saves the document's template as chosen with the extension "DFN" forced.
// Since the forced name may differ from the one the save dialog confirmed,
// an existing file under the forced name is asked about here, by that name
// ("%s already exists. Do you want to replace it?"). A failed write tells the
// user why.
CommandOutcome saveTemplateAs(CTabvane32Doc& doc, const std::string& chosen, platform::Host& host);

inline constexpr char kNotATemplate[] = "The file is not a template file, or is corrupted.";
inline constexpr char kTemplateLosesPropertyChanges[] =
    "You have made changes to the document properties. IF YOU CONTINUE, YOU WILL LOSE THOSE "
    "CHANGES. Continue with Apply Template?";
inline constexpr char kTemplateReloadLosesChanges[] =
    "The style changes have been applied to the document. Full application of the styles "
    "requires that the document be reloaded, but changes were made. YOU WILL LOSE YOUR CHANGES. "
    "Reload the document anyway?";

// Before the template is chosen: false when the user would rather keep
// changed document properties.
bool confirmApplyTemplate(CTabvane32Doc& doc, platform::Host& host);

// Applies the template at path: its styles replace the document's, which
// then uses local styles; the page size and printable area stay. A document
// read from a TAB file is then read again (asked first when modified) so the
// layout follows the styles; a reload that fails keeps the styled document.
// A missing file does nothing; a file that is not a template is reported.
CommandOutcome applyTemplate(CTabvane32Doc& doc, const std::string& path, platform::Host& host);

// The name Save As proposes: the document's file name with "ztv".
std::string saveAsProposal(const std::string& documentPath);
