/*
 * Builds the program's menus as MenuItem trees. item labels a command id with commandName,
 * separator is an all-default item, and popup is an id-0 item with a title and children; the
 * builders nest these into top-level lists. menuResource builds every list once, into
 * function-local statics, and hands out references that stay valid for the rest of the program; an
 * unknown id gets an empty list.
 */
#include "windoc/MenuResources.h"

#include "windoc/CommandRegistry.h"

namespace {
// The label comes from commandName, so each menu names a command the same way.
MenuItem item(int id) {
    return {id, commandName(id), {}};
}
// An empty item: id 0 with no text and no children.
MenuItem separator() {
    return {};
}
// Id 0 with children; the title carries the menu's text and its ampersand accelerator.
MenuItem popup(const char* title, std::vector<MenuItem> items) {
    return {0, title, std::move(items)};
}

// Shared by the main and document menus, so both end with the same Help popup.
MenuItem helpMenu() {
    return popup("&Help",
                 {item(cmd::HelpFinder), item(cmd::Help), separator(), item(cmd::AppAbout)});
}

// Only File and Help; the document menu below adds Edit, View, Format and Window.
std::vector<MenuItem> mainMenu() {
    return {
        popup("&File", {item(cmd::FileOpen), item(cmd::FilePrintSetup), separator(),
                        item(cmd::DocumentProperties), item(cmd::Options), separator(),
                        item(cmd::FileMruFirst), separator(), item(cmd::AppExit)}),
        helpMenu(),
    };
}

// Six popups; View holds Orientation as a nested popup, one level deeper than the rest.
std::vector<MenuItem> documentMenu() {
    return {
        popup("&File", {item(cmd::FileOpen),
                        item(cmd::FileClose),
                        item(cmd::FileSave),
                        item(cmd::FileSaveAs),
                        separator(),
                        item(cmd::DocumentProperties),
                        item(cmd::ApplyTemplate),
                        item(cmd::SaveTemplate),
                        item(cmd::LockTable),
                        separator(),
                        item(cmd::Export),
                        separator(),
                        item(cmd::FilePrintSetup),
                        item(cmd::FilePrint),
                        item(cmd::FilePrintPreview),
                        item(cmd::PrintPdf),
                        separator(),
                        item(cmd::Options),
                        separator(),
                        item(cmd::FileMruFirst),
                        separator(),
                        item(cmd::AppExit)}),
        popup("&Edit", {item(cmd::EditFind), item(cmd::FindNext), item(cmd::FindPrevious),
                        item(cmd::GotoPage), separator(), item(cmd::InsertPicture),
                        item(cmd::InsertAnnotation), item(cmd::AddAttachment),
                        item(cmd::DeletePicture), item(cmd::SendToBack)}),
        popup("&View",
              {item(cmd::ViewStatusBar), item(cmd::Toolbars), item(cmd::ViewContents), separator(),
               item(cmd::CellOutlines), item(cmd::AutoFreeze), item(cmd::TwoTablesPerPage),
               popup("&Orientation",
                     {item(cmd::AutoOrientation), item(cmd::Landscape), item(cmd::Portrait)})}),
        popup("F&ormat", {item(cmd::FormatCell), item(cmd::FormatBorders), item(cmd::FormatStyles),
                          item(cmd::FormatContents)}),
        popup("&Window", {item(cmd::WindowNew), item(cmd::WindowCascade), item(cmd::WindowTileHorz),
                          item(cmd::WindowTileVert), item(cmd::WindowArrange), separator(),
                          item(cmd::CloseAll), item(cmd::NextWindow), item(cmd::PreviousWindow)}),
        helpMenu(),
    };
}

// A one-element list: the popup titled Context holds every item, as do the two contents menus
// below.
std::vector<MenuItem> viewContextMenu() {
    return {popup("Context", {item(cmd::FilePrintPreview),
                              item(cmd::PrintAllPages),
                              item(cmd::PrintThisPage),
                              item(cmd::Export),
                              separator(),
                              item(cmd::GotoPage),
                              separator(),
                              item(cmd::AutoFreezeHeadings),
                              item(cmd::FreezeAfterFirstColumn),
                              item(cmd::FreezeHeadingsHere),
                              separator(),
                              item(cmd::ContextCellOutlines),
                              item(cmd::PaperFrame),
                              item(cmd::Borders),
                              separator(),
                              item(cmd::AutoOrientation),
                              item(cmd::Landscape),
                              item(cmd::Portrait),
                              separator(),
                              item(cmd::DeletePicture),
                              item(cmd::SendToBack),
                              separator(),
                              item(cmd::LockTable),
                              separator(),
                              item(cmd::Help)})};
}

// The contents pane's menus: the heading strip's, and the rows'.
std::vector<MenuItem> contentsHeadingMenu() {
    return {popup("Heading",
                  {item(cmd::SortAscending), item(cmd::SortDescending), item(cmd::ChangeColumns)})};
}

// Print, preview, find and two exports for the rows' menu; Find reuses the document's EditFind
// command.
std::vector<MenuItem> contentsColumnMenu() {
    return {popup("Contents",
                  {item(cmd::ContentsPrint), item(cmd::ContentsPreview), item(cmd::EditFind),
                   item(cmd::ExportPageToExcel), item(cmd::ExportToRtf)})};
}
}  // namespace

// All five statics are declared before the switch, so the first call builds every menu whatever
// the id; C++ builds each exactly once, even under concurrent first calls.
const std::vector<MenuItem>& menuResource(int id) {
    static const std::vector<MenuItem> main = mainMenu();
    static const std::vector<MenuItem> document = documentMenu();
    static const std::vector<MenuItem> context = viewContextMenu();
    static const std::vector<MenuItem> contentsHeading = contentsHeadingMenu();
    static const std::vector<MenuItem> contentsColumn = contentsColumnMenu();
    static const std::vector<MenuItem> none;
    switch (id) {
        case kMenuMain:
            return main;
        // Both document kinds share one menu object.
        case kMenuTabDocument:
        case kMenuZtvDocument:
            return document;
        case kMenuViewContext:
            return context;
        case kMenuContentsColumn:
            return contentsColumn;
        case kMenuContentsHeading:
            return contentsHeading;
        // An unknown id returns the static empty list, never a dangling reference.
        default:
            return none;
    }
}
