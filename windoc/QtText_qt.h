#pragma once
// Text between our strings and Qt's. File names, paths and messages are
// UTF-8; the text of documents, templates and 8-bit settings is
// Windows-1252. Each kind has one conversion each way, so no call has to
// guess which bytes it holds.

#include <QString>
#include <string>
#include <string_view>

// The one way user text (platform/UserText.h) and paths reach the screen: a
// byte that is not UTF-8 reads as QFile::decodeName reads it, the same in
// every message, title and list.
QString utf8ToQt(std::string_view utf8);
QString cp1252ToQt(std::string_view bytes);
// A file name kept as document text, for a window's title: the real name,
// with the letters Windows-1252 lacks, as the file system holds it.
QString fileNameTextToQt(std::string_view text);
std::string qtToUtf8(const QString& text);
// A character Windows-1252 lacks becomes '?', as the document's own
// conversion makes it; fields that must refuse such text check it first.
std::string qtToCp1252(const QString& text);
