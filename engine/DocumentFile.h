#pragma once
// The .ztv document file: the plain line "ZTV COMPRESSED: 1" and CR LF, then
// a block-compressed stream of lines ended by a line feed: the document's
// path, its numbered and lettered properties, its styles, every page in
// byte-code and a copy of every picture and attachment file the pages name.
// A file without the first line holds the same lines uncompressed.
//
// The table document's writeDocument and readDocument forward here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/UserText.h"

class CTabvane32Doc;
class DocumentObserver;
class CodeInput;
class ElementCodeWriter;
class FileBuff;

// The 19 bytes a compressed document begins with, written uncompressed.
inline constexpr std::string_view kCompressedDocumentHeader = "ZTV COMPRESSED: 1\r\n";

// Results of writeDocument.
enum DocumentWriteResult : int {
    DocumentWriteDeclined = -1,  // the user kept the existing file
    DocumentWriteFailed = 0,     // nothing on disk changed; *error says why
    DocumentWritten = 1,
};

// Writes the document as path with the extension "ztv". When that file
// exists and noPrompt is 0 the host asks whether to keep it as the backup
// (extension "zb1") and save: any answer but Yes changes nothing. The new
// file is written beside the target and only renamed onto it once every
// byte is on the disk; a failure at any step leaves the old file and the old
// backup as they were and gives DocumentWriteFailed with the reason in
// *error. With noPrompt the old file is replaced and no backup is made.
// After a save the document is unmodified and named by the target.
int writeDocument(CTabvane32Doc& doc, const std::string& path, int noPrompt,
                  std::string* error = nullptr);

// The pages of a document being written, for a writer that does not take
// them from the document's page list: numberStyles gives the writer its
// style numbers (false: too many styles, the user has been told); write
// puts the pages' byte-code into the file after the style records, false
// when that failed (error: the system's error number when it was not the
// file's own write that failed).
struct DocumentPagesWriter {
    std::function<bool(ElementCodeWriter&)> numberStyles;
    std::function<bool(FileBuff&, ElementCodeWriter&, int& error)> write;
};
// writeDocument with the pages given by pages, written with writer (which
// may have collected files to embed already).
int writeDocumentWith(CTabvane32Doc& doc, const std::string& path, int noPrompt,
                      ElementCodeWriter& writer, const DocumentPagesWriter& pages,
                      std::string* error = nullptr);

// Reads a document file into doc, whose templates have been applied. With
// templateOnly pages are skipped and picture lines (K) are taken. With
// doc.parkPages the pages are parked as they are read (built and parked on
// the load's workers when there are several), as a TAB load parks them.
// False, with the reason in *error, when the file cannot be read, is empty,
// or its stream or a page is damaged; what was read up to there stays in
// doc. A cancel through the host keeps what was read and counts as read.
bool readDocument(CTabvane32Doc& doc, const std::string& path, DocumentObserver* parentView,
                  int templateOnly, platform::UserText* error = nullptr);

// An embedded-file record, the input's cursor on its 0x8C: the stored name,
// the size, then the bytes, read from the input's source right after the
// line. They are copied to the private temporary folder under the last
// component of the stored name; a refused name ("", ".", "..") or a file that
// cannot be created is skipped, but its bytes are always consumed so that
// the next line is found. False when the record is malformed or its bytes
// end early (no cut copy is left behind). *extracted gets the path written.
bool readEmbeddedFile(CodeInput& in, std::string* extracted = nullptr,
                      platform::UserText* error = nullptr);
