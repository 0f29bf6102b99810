#pragma once
// Inserting and deleting pictures, free of any window: the picture is sized
// from its file, placed at the content rectangle's corner on the current page
// or, when the user says so, on every page under one group number; deleting
// one placed on every page can take all its copies with it.

#include <string>

#include "engine/DocumentCommands.h"
#include "platform/DeviceContext.h"

class CTabvane32Doc;
class ZunaList;
class ZunaPage;

// The picture file's rectangle at the corner of content: metafiles (.wmf,
// .emf, any case) by their frame, other files as bitmaps. False when the file
// cannot be read as a picture.
bool pictureRectOf(const std::string& path, const platform::Rect& content, platform::Rect& rect);

// Puts one picture element of rect and path (document text) at the head of the current
// page, or of every page of the list (marked as placed on all pages). Every
// element takes the current group number, which then advances. Returns the
// number of elements placed.
int placePictureElements(CTabvane32Doc& doc, ZunaPage* current, const platform::Rect& rect,
                         const std::string& path, bool allPages);

// The Insert Picture command after the file was chosen (path is the file
// system's name, kept in the document as its text): an unreadable file
// is reported and places nothing; a document of several table pages asks
// whether the picture goes on every page (Cancel places nothing).
CommandOutcome placePicture(CTabvane32Doc& doc, ZunaPage* current, const std::string& path,
                            platform::Host& host);

// Delete of a selected picture on the current page, with its questions.
CommandOutcome deletePicture(CTabvane32Doc& doc, ZunaPage* current, ZunaList* picture,
                             platform::Host& host);
