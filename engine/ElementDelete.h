#pragma once
// Delete of the selected element: a picture (on one page or on every page it
// was placed on), an annotation box with its line, or an attachment row,
// each after its question; and the menu text that names what Delete removes.
// Attachment rows also open: the attached file is looked up where the
// document stored it, beside the document, then in the temporary folder.

#include <string>

#include "engine/DocumentCommands.h"

class CTabvane32Doc;
class ZunaList;
class ZunaPage;

// "&Delete Annotation\tDelete", "&Delete Attachment\tDelete" (a file-name
// cell with a name) or "&Delete Picture\tDelete".
std::string deleteMenuText(const ZunaList* selected);

// Delete of an attachment file-name cell: after the question its name and
// comment are emptied and the comment loses its frame; the row stays for the
// next attachment.
CommandOutcome deleteAttachment(CTabvane32Doc& doc, ZunaList* fileCell, platform::Host& host);

// Delete of element by its type, from the page that holds it (current, when
// it is there); NotRun for an element Delete does not remove or no page holds.
CommandOutcome deleteElement(CTabvane32Doc& doc, ZunaPage* current, ZunaList* element,
                             platform::Host& host);

// The file an attachment file-name cell opens: the first that exists of its
// stored path, the same name beside the document and in the temporary folder;
// "" when the cell has no name or no such file exists.
std::string attachmentFileToOpen(const ZunaList* fileCell, const std::string& documentPath);
