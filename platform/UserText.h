#pragma once
// Text for the user: the words of message boxes and questions, the wait
// message, the loading dialog and what ZTC prints. It is UTF-8, as the file
// system's names are, so a file or folder name goes into it as it is and
// shows with the letters the file manager shows: on the screen through
// utf8ToQt (windoc/QtText_qt.h), which reads a byte that is not UTF-8 as
// QFile::decodeName reads it, and on ZTC's console as the bytes it has on
// disk. Nothing a path passes through on its way to the user changes it.
//
// Document text is Windows-1252 and enters user text only through the two
// conversions below; the status bar's panes, which quote the document, take
// document text as it is (MainFrameUi).

#include <string>
#include <string_view>

namespace platform {

// Document text (a style name, a page's text, typed find text) as user text.
std::string documentTextForUser(std::string_view text);

// A name stored in a document (a picture's or an attachment's stored name,
// as fileNameToText keeps it) as user text: what the document keeps of it,
// each letter Windows-1252 lacks shown as '?'.
std::string storedNameForUser(std::string_view text);

}  // namespace platform
