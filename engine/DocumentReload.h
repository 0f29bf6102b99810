#pragma once
// Reading a document's file again: after the file changed on disk, after an
// orientation command, after Apply Template, and from the style sheet's
// "reload" choice. The file is read into a fresh document; only a read that
// succeeds replaces what the open document shows.

class CTabvane32Doc;

enum class ReloadStyles {
    FromTemplates,  // the global and the document's own template are read again
    Keep,           // the open document's styles and properties, as they are now
};

// Reloads doc from its own path. The fresh document starts from doc's
// property set (template path and argument, orientation request, page size
// and printable area, picture list) and, with ReloadStyles::Keep, from a
// copy of its styles, no template being read.
//
// Success: the read ended at the end of the file, at a cancel or a parse
// stop in pass 2 (with fewer pages), or at a cancel while a .ztv document was
// read. Then the views hear Everything, the pages, pools, arena, symbol
// table, contents and every property the read set are swapped in, the file
// time is the file's, the document is unmodified and the views hear of the
// new title and contents.
//
// Failure (a cancel in pass 1, a file that cannot be opened or read, a
// damaged document, a document without a path): false, and doc is exactly
// as it was, file time and modified flag included; the reason went to the
// host. The observers, views and path always stay with doc. The host hears
// beginLoading and endLoading around the whole reload.
bool reloadDocument(CTabvane32Doc& doc, ReloadStyles styles);
