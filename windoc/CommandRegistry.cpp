/*
 * Gives each command id a display name by a linear search of a fixed table, and gives each kind of
 * window its key bindings. A command goes to the first target on a route that handles it. A menu
 * item's state comes from the first update handler on the route; without one, the item is enabled
 * when any target handles the command. Both routing functions skip null targets.
 */
#include "windoc/CommandRegistry.h"

#include <algorithm>

namespace {
// Pairs an id with its name. Each id appears once in the table, though some names repeat (Print,
// Cell Outlines).
struct NamedCommand {
    int id;
    const char* name;
};

// The short names of the commands' prompt strings.
const NamedCommand kNames[] = {
    {cmd::FileNew, "New"},
    {cmd::FileOpen, "Open"},
    {cmd::FileClose, "Close"},
    {cmd::FileSave, "Save"},
    {cmd::FileSaveAs, "Save As"},
    {cmd::FilePrintSetup, "Print Setup"},
    {cmd::FilePrint, "Print"},
    {cmd::FilePrintPreview, "Print Preview"},
    {cmd::FileMruFirst, "Recent File"},
    {cmd::EditFind, "Find"},
    {cmd::WindowNew, "New Window"},
    {cmd::WindowArrange, "Arrange Icons"},
    {cmd::WindowCascade, "Cascade Windows"},
    {cmd::WindowTileHorz, "Tile Horizontally"},
    {cmd::WindowTileVert, "Tile Vertically"},
    {cmd::CloseAll, "Close All"},
    {cmd::NextWindow, "Next Window"},
    {cmd::PreviousWindow, "Previous Window"},
    {cmd::AppAbout, "About"},
    {cmd::AppExit, "Exit"},
    {cmd::HelpFinder, "Help Topics"},
    {cmd::Help, "Help"},
    {cmd::ViewStatusBar, "Toggle StatusBar"},
    {cmd::Zoom, "Zoom"},
    {cmd::CenterMargin, "Center Margin"},
    {cmd::Style, "Style"},
    {cmd::Bold, "Bold"},
    {cmd::Italic, "Italic"},
    {cmd::Underline, "Underline"},
    {cmd::LeftJustify, "Left Justify"},
    {cmd::Center, "Center"},
    {cmd::RightJustify, "Right Justify"},
    {cmd::Font, "Font"},
    {cmd::FontSize, "Font Size"},
    {cmd::Foreground, "Foreground"},
    {cmd::Background, "Background"},
    {cmd::PreviousPage, "Previous Page"},
    {cmd::NextPage, "Next Page"},
    {cmd::FormatCell, "Format Cell"},
    {cmd::FormatBorders, "Format Borders"},
    {cmd::FormatStyles, "Format Styles"},
    {cmd::CellOutlines, "Cell Outlines"},
    {cmd::AutoOrientation, "Automatic Orientation"},
    {cmd::Landscape, "Landscape"},
    {cmd::Portrait, "Portrait"},
    {cmd::AutoFreeze, "Auto Freeze"},
    {cmd::TwoTablesPerPage, "2 Tables per Page"},
    {cmd::InsertPicture, "Insert Picture"},
    {cmd::InsertAnnotation, "Insert Annotation"},
    {cmd::DeletePicture, "Delete Picture"},
    {cmd::SendToBack, "Send to Back"},
    {cmd::FindNext, "Find Next"},
    {cmd::FindPrevious, "Find Previous"},
    {cmd::GotoPage, "Goto Page"},
    {cmd::DocumentProperties, "Document Properties"},
    {cmd::ApplyTemplate, "Apply Template"},
    {cmd::SaveTemplate, "Save Template"},
    {cmd::AutoFreezeHeadings, "Auto Freeze Headings"},
    {cmd::FreezeAfterFirstColumn, "Freeze headings after first column"},
    {cmd::FreezeHeadingsHere, "Freeze Headings Here"},
    {cmd::ContextCellOutlines, "Cell Outlines"},
    {cmd::PaperFrame, "Paper Frame"},
    {cmd::Borders, "Borders"},
    {cmd::PrintAllPages, "Print All Pages"},
    {cmd::PrintThisPage, "Print This Page"},
    {cmd::ChangeSplitter, "Change Splitter"},
    {cmd::SortAscending, "Sort Ascending"},
    {cmd::SortDescending, "Sort Descending"},
    {cmd::ChangeColumns, "Change Columns"},
    {cmd::ViewContents, "View Contents"},
    {cmd::FormatContents, "Format Contents"},
    {cmd::ToolbarPrint, "Print"},
    {cmd::ExportPageToExcel, "Export Page to Excel"},
    {cmd::ExportToRtf, "Export to RTF"},
    {cmd::Options, "Options"},
    {cmd::AddAttachment, "Add Attachment"},
    {cmd::ContentsPreview, "Preview"},
    {cmd::ContentsPrint, "Print"},
    {cmd::Toolbars, "Toolbars"},
    {cmd::Export, "Export"},
    {cmd::LockTable, "Lock Table for Reader"},
    {cmd::PrintPdf, "Print PDF"},
};

// Key table 129, of the windows of TAB documents.
const std::vector<KeyBinding> kTabKeys = {
    {cmd::EditFind, "Ctrl+Shift+F"}, {cmd::FindNext, "F3"},       {cmd::FindPrevious, "Ctrl+F3"},
    {cmd::GotoPage, "Ctrl+G"},       {cmd::InsertPicture, "Ins"}, {cmd::PrintAllPages, "Ctrl+P"},
    {cmd::NextWindow, "F6"},
};
// An empty list kept for every kind but TabDocument, so keysFor can always return a reference that
// outlives the call.
const std::vector<KeyBinding> kNoKeys;
}  // namespace

std::string commandName(int id) {
    // The whole recent-file range shares one name: FileMruFirst + 3 is looked up as FileMruFirst
    // and gives "Recent File".
    if (id > cmd::FileMruFirst && id <= cmd::FileMruLast) id = cmd::FileMruFirst;
    for (const NamedCommand& c : kNames)
        if (c.id == id) return c.name;
    return {};
}

const std::vector<KeyBinding>& keysFor(WindowKind kind) {
    // Main, ZtvDocument and StartPage windows all get the empty list.
    return kind == WindowKind::TabDocument ? kTabKeys : kNoKeys;
}

std::string keyTextFor(WindowKind kind, int id) {
    // Several bindings of one id would be joined with ", ". In the TAB table each id appears once,
    // so the result is a single key or "".
    std::string out;
    for (const KeyBinding& k : keysFor(kind))
        if (k.id == id) out += (out.empty() ? "" : ", ") + std::string(k.key);
    return out;
}

// Only the first target with a handler runs; the targets after it never see the command.
bool routeCommand(const CommandRoute& route, int id) {
    for (const CommandTarget* t : route)
        if (t && t->hasHandler(id)) {
            t->run(id);
            return true;
        }
    return false;
}

// The first target that has an update handler decides, even when an earlier target handles the
// command without one. For example, a view that handles a command but has no update handler still
// lets the document's update handler set its state.
CommandState routeUpdate(const CommandRoute& route, int id, const CommandState& now) {
    for (const CommandTarget* t : route)
        if (t && t->hasUpdate(id)) {
            // The update starts from the state shown now, so whatever the handler leaves unset
            // stays as it is.
            CommandUpdate u(id, now);
            t->update(id, u);
            return u.state();
        }
    CommandState state = now;
    // Without any update handler only enabled changes; checked and text are kept from now.
    state.enabled = std::any_of(route.begin(), route.end(),
                                [id](const CommandTarget* t) { return t && t->hasHandler(id); });
    return state;
}
