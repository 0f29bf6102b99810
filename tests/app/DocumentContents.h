#pragma once
// What a document holds, as lines of text that two documents can be
// compared by: everything a document file keeps, as a read gives it back.
// Its head: every property of the page setup, the layout, the contents
// entries, the contents pane (columns, split layout, font, header, footer,
// date format, printing switches) and the value colours, Lock Table, the
// substitutions, the zoom in force. Every style, used or not, by name, with
// its format. Every page in order, every element of each page with its kind,
// rectangle, link word, flags (the on-all-pages mark of a picture among
// them), style, format and text, every grid cell with its text, format, row
// class and stub marks, and every file the document carries (its pictures
// and attachments) with its bytes' digest. A parked page is read for the look
// and parked again, so looking changes nothing.
//
// Left out, each because no document file keeps it or a read gives it anew:
// - the document's path, title and modified flag, and which page is parked:
//   where and how the program holds the document, not what it holds;
// - the template last read (path, folder, whether global or loaded), the
//   changed-properties and changed-styles marks and whether the pages came
//   from a document file: each open sets them from its own templates and
//   file (the template's folder is written, but a read never takes it);
// - the orientation the Orientation commands ask for: no record holds it;
//   the pages it laid out, their page size and the orientation property are
//   compared;
// - the printable area: a read works it out from the margins and the page
//   size, which are compared;
// - the logo border's switch: no record holds it; a read sets it from the
//   logo border's height, which is compared;
// - the special number characters: no record holds them, every document
//   takes them from the process-wide set;
// - the template pictures list: a document file holds no list (a read
//   empties it); the pictures it placed are elements of the pages, marked as
//   on all pages, and compared there;
// - an element's font size and line height before the zoom: its record
//   keeps one size and one height, and a read gives each as both; and a
//   style's after the zoom, which a read works out from those before it;
// - a style's border: a style record keeps none, and a style gives its
//   elements everything but its border;
// - the layout's bits above the low 16 and a page's base rows (kept only
//   with a preference the sessions leave off);
// - where a carried file lies on the disk (a read puts its copy in the
//   program's temporary folder; the name a save stores it under and its
//   bytes are compared).

#include <map>
#include <set>
#include <string>
#include <vector>

class CTabvane32Doc;

// The paths a document's pictures and attachments name, each with the name
// a save stores its file under.
using CarriedFiles = std::map<std::string, std::string>;

// The lines; carried gets the document's carried files.
std::vector<std::string> documentContents(const CTabvane32Doc& doc,
                                          CarriedFiles* carried = nullptr);

// Reads a saved document file as the program reads one, into a document
// that starts from none of what a file keeps: no template read, no style,
// no contents column, and every property of the head at a value no session
// gives it (the process-wide contents texts too, put back after), so that
// whatever the file leaves out shows as a difference. "" when it was read,
// else why not; contents gets what it holds.
std::string readSavedDocument(const std::string& file, std::vector<std::string>& contents);

// What a template written from the document keeps of it: its head as a
// template's lines carry it (the page's sides, not its orientation; no zoom
// in force, Attachments page or Lock Table, which are the document's own)
// and every style, sizes before the zoom. Its picture lines are apart: a
// template holds those of the document's picture list or those placed on
// all pages of its first page, by the way it was written
// (templatePictureChoices gives both: the list's lines as they stand, and
// each picture placed by the size the user gave it and its file, as
// pictureSize writes them; where a line puts a picture depends on the page's
// sides, its size does not).
std::vector<std::string> templateContents(const CTabvane32Doc& doc);
std::vector<std::vector<std::string>> templatePictureChoices(const CTabvane32Doc& doc);
std::string pictureSize(int width, int height, const std::string& path);
// Template picture lines ("left,top,right,bottom,path") as pictureSize
// writes them.
std::vector<std::string> templatePictureSizes(const std::vector<std::string>& lines);
// Reads a saved template as a document reads one, into a document started
// as readSavedDocument starts it: "" when read, else why not; contents gets
// templateContents of what it read and pictures its picture lines.
std::string readSavedTemplate(const std::string& file, std::vector<std::string>& contents,
                              std::vector<std::string>& pictures);

// The name a save stores a carried file under: its last name component,
// a-z in capitals. A read puts the copy it carries under that name in the
// program's temporary folder.
std::string storedFileName(const std::string& path);
// The same, for one of several files carried by one save, taken stores the
// names given to the files before it: a second file of a name taken keeps
// both apart with "~2", "~3" ... before its extension. The name given is
// added to taken.
std::string storedFileName(const std::string& path, std::set<std::string>& taken);

// "" when the two hold the same, else the first line that differs, named as
// `was` and `now` name them, and how many lines each holds.
std::string contentsDifference(const std::vector<std::string>& was,
                               const std::vector<std::string>& now, const std::string& wasName,
                               const std::string& nowName);
