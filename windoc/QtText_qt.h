#pragma once
// Text between our strings and Qt's. The program has two kinds of text
// (platform/UserText.h): user text (UTF-8: paths, typed names, the
// program's own words), a platform::UserText, and document text
// (Windows-1252: what a TAB file or a .ztv holds, a stored name), a
// std::string. Each kind has one conversion to the screen, and the one for
// user text takes only a UserText, so a std::string cannot reach a message,
// title or caption without its caller saying which kind it holds.

#include <QString>
#include <string>
#include <string_view>

#include "platform/UserText.h"

// The one way user text reaches the screen: a byte that is not UTF-8 reads
// as QFile::decodeName reads it, the same in every message, title and list.
QString utf8ToQt(const platform::UserText& text);
// A path for Qt's file functions (a socket, a PDF, a printer's file) or a
// field that holds a path: utf8ToQt of UserText::path.
QString pathToQt(std::string_view path);
// The program's own words kept in its tables as std::string: command, menu
// and key texts, the toolbar boxes' items. Never a path, a message made
// with one, nor document text.
QString wordsToQt(std::string_view words);
// Document text shown as it is, in a document's own fields.
QString cp1252ToQt(std::string_view bytes);
// A file name kept as document text, for a window's title: the real name,
// with the letters Windows-1252 lacks, as the file system holds it.
QString fileNameTextToQt(std::string_view text);
std::string qtToUtf8(const QString& text);
// A character Windows-1252 lacks becomes '?', as the document's own
// conversion makes it; fields that must refuse such text check it first.
std::string qtToCp1252(const QString& text);
