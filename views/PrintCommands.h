#pragma once
// The print commands of a view that prints: Print All Pages and Print (the
// print dialog first), the toolbar's Print (every sheet, no dialog), Print
// This Page and Print PDF, which needs no printer and is always enabled.
// Each runs one job on the application's printer; its mode and route end
// with it.

class CommandTarget;
class PrintableView;

void addPrintCommands(CommandTarget& target, PrintableView& view);
