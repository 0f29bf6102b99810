#pragma once
// The print commands of a view that prints: Print All Pages and Print (the
// print dialog first), the toolbar's Print (every sheet, no dialog), Print
// This Page and Print PDF, which needs no printer and is always enabled.
// Each runs one job on the application's printer; its mode and route end
// with it.

#include <memory>

class CommandTarget;
class PrintableView;
class TableView;
namespace paint {
class ContentsSheets;
}

// The handlers keep the view's printing side for as long as they live.
void addPrintCommands(CommandTarget& target, std::shared_ptr<PrintableView> view);
// The table view's print commands, on its own command target.
void addTablePrintCommands(TableView& view);
// The contents pane's own job: its contents alone, on the paper and in the
// orientation of the table view's document.
std::shared_ptr<PrintableView> contentsPrinting(TableView& view, paint::ContentsSheets& contents);
