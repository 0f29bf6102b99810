#pragma once
// What a document holds, element by element, as lines of text that two
// documents can be compared by: every page in order, every element of each
// page with its kind, rectangle, link word, style, format and text, every
// grid cell with its text and format, and every file the document carries
// (its pictures and attachments) with its bytes' digest. A parked page is
// read for the look and parked again, so looking changes nothing.
//
// Left out, as no file keeps them or a read gives them anew: the document's
// path, title and modified flag, which page is parked, the layout's
// classification bits and row classes and a page's base rows (worked out by
// the read of a TAB file, kept by no .ztv), and
// where a carried file lies on the disk (a read puts its copy in the
// program's temporary folder; its name and bytes are compared).

#include <set>
#include <string>
#include <vector>

class CTabvane32Doc;

// The lines; carried gets the paths the document's pictures and attachments
// name.
std::vector<std::string> documentContents(const CTabvane32Doc& doc,
                                          std::set<std::string>* carried = nullptr);

// The name a save stores a carried file under: its last name component,
// a-z in capitals. A read puts the copy it carries under that name in the
// program's temporary folder.
std::string storedFileName(const std::string& path);

// "" when the two hold the same, else the first line that differs, named as
// `was` and `now` name them, and how many lines each holds.
std::string contentsDifference(const std::vector<std::string>& was,
                               const std::vector<std::string>& now, const std::string& wasName,
                               const std::string& nowName);
