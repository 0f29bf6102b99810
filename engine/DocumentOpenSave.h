#pragma once
// The file flows of the table document: opening a TAB file or a .ztv
// document with the global and the document's own template and the template
// pictures, saving, and the offers on closing to keep changed styles and
// properties in a template. The document's OnOpenDocument, OnSaveDocument
// and SaveModified forward here.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class CTabvane32Doc;
class PageSink;
struct TabLoadStatus;

// Opens path into doc, replacing its pages, storage and contents. A leading
// '*' selects batch mode: picture problems are printed on standard output
// instead of being shown. Templates (unless doc.keepStylesOnReload): the
// global one, then the document's own: doc.templateArgument when the caller
// set one (applied whatever folder it is in), else a "tabvane.dfn" (any
// case) beside the document. Then the .ztv reader or the TAB loader, then
// the template pictures on every page. False, with a message through the
// host, when the file is refused (".DFN", ".BMP"), the global template cannot
// be read, or the document or TAB file cannot be read.
// When status is given and the TAB loader ran, *status gets what the loader
// reported, so a caller can tell a load that stopped early (true, with the
// pages before the refused one) from a whole one; otherwise *status is left
// as it was.
// The host hears beginLoading and endLoading around the whole open.
// With a sink, a TAB file's pages go to it as they are built instead of into
// the document (see loadTabFile); the template pictures are then not placed,
// but their messages are given as for pages held: such a sink writes an
// export that leaves pictures out.
bool openDocument(CTabvane32Doc& doc, const std::string& path, TabLoadStatus* status = nullptr,
                  PageSink* sink = nullptr);
// openDocument for a caller that holds the host's loading scope itself (the
// reload, which reads into a fresh document and swaps afterwards).
bool openDocumentInLoadingScope(CTabvane32Doc& doc, const std::string& path,
                                TabLoadStatus* status = nullptr, PageSink* sink = nullptr);

// A TAB load that stopped at a page it could not read keeps the pages before
// it; the user is told which page and why, once the load has ended (nothing
// for any other load).
void tellEarlyStop(const TabLoadStatus& status);

// Saves the document as path with the extension "ztv" (asking before an
// existing file is replaced). False when the user declined, or with a
// message when the save failed; the document then stays modified and the
// files on disk are as they were.
bool saveDocument(CTabvane32Doc& doc, const std::string& path);

// The offers on closing, then the save question for the document itself.
// With the global template in force, changed properties go back into the
// user's TABVANE.DFN (asking first when styles changed too; "No" keeps the
// global styles as they are); with a template of its own, the user may save
// the properties as a template file of their choice. False when the user
// cancelled closing.
bool saveModified(CTabvane32Doc& doc);

// The process-wide picture sequence number: every picture placed on pages
// gets the current value, then it is incremented (one number per picture,
// shared by all its copies).
std::int32_t& pictureSequenceNumber();

// A template picture as it goes on a page that has none yet.
struct TemplatePicturePlacement {
    platform::Rect rect;
    std::string file;        // the picture element's text
    std::int32_t group = 0;  // its picture sequence number
};
// The template pictures (doc.pictureList) as placing them on every page
// would put them on a fresh page now, given the sequence number the first
// would take: an entry with a path takes the next number, and one whose
// file cannot be found or read, or whose file an earlier entry placed, is
// placed on no page (the messages are those of openDocument's placing,
// given there).
std::vector<TemplatePicturePlacement> freshPageTemplatePictures(const CTabvane32Doc& doc,
                                                                std::int32_t firstGroup);

// Where global-template writes go: TABVANE.DFN in the user folder, whatever
// folder the global template was read from (the program folder is read-only).
std::string globalTemplateWritePath();

// Writes the document's properties and styles (or, with styleSource, that
// document's styles) as the user's global template, TABVANE.DFN in the user
// folder, through a temporary file; the pictures the global template holds
// are kept. False, with a message, when it could not be written.
bool writeGlobalTemplate(CTabvane32Doc& doc, CTabvane32Doc* styleSource);
