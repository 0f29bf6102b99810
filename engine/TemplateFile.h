#pragma once
// Style templates (.DFN): a document's style definitions, numbered
// properties and template pictures as plain text lines ended by CR LF, the
// first one ";Tabrine Template". The global template is read into every new
// document, a template beside a document into that document; users save and
// apply templates of their own.
//
// The table document's writeTemplate and readTemplate forward here.

#include <string>

class CTabvane32Doc;

// Writes the template as path with the extension "DFN": properties from doc,
// styles from styleSource (doc when null), picture lines from doc's
// pictureList (picturesFromList 1) or from the template pictures placed on
// its first page (0). The new file is written beside the target; only once
// it is complete does an existing template become the backup (extension
// "DBK", replacing an older one) and the new file take its name. 1 written;
// 0 when it could not be written (the old template and backup untouched,
// the reason in *error).
int writeTemplate(CTabvane32Doc& doc, const std::string& path, int picturesFromList,
                  CTabvane32Doc* styleSource, std::string* error = nullptr);

// Reads a template into doc: 0 read, 1 when the first line is not the
// template line or the file cannot be read (then only pictureList changed:
// emptied). templateOnly 1 takes the picture lines, skips pages and resets
// every style a style line names to the default format first; 0 reads page
// lines and lets style lines change only the fields they name. A damaged
// page ends the read with 1 and the reason in *error. isGlobal is not looked
// at.
int readTemplate(CTabvane32Doc& doc, const std::string& path, void* parent, int templateOnly,
                 int isGlobal, std::string* error = nullptr);

// The template line a picture placed on every page gives, its rectangle
// relative to the printable area in the frame of a landscape page:
// "l,t,r,b,path".
std::string templatePictureLine(const CTabvane32Doc& doc, int left, int top, int right, int bottom,
                                const std::string& path);
