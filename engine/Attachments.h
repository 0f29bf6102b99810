#pragma once
// The Attachments page: the extra page, at the head of the page list and of
// the table of contents, that lists the files attached to a document in a
// fixed grid of fourteen rows, each a file name and a comment.

class CTabvane32Doc;

// Number of attachment rows on the page.
inline constexpr int kAttachmentRows = 14;

// Enters fileName (the file system's name, kept as document text) and
// comment (document text) in the first free row, creating the page the
// first time. 0 when the file was entered; 1 when every row is used (the
// document is marked modified either way). A null or empty text leaves its
// cell without text; the comment cell of a used row gets a thin border.
int addAttachment(CTabvane32Doc& doc, const char* fileName, const char* comment);

// Add Attachment is possible: the document has no Attachments page yet, or
// one of its file-name cells is still empty.
bool canAddAttachment(const CTabvane32Doc& doc);
