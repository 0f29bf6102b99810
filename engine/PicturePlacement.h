#pragma once
// Where a newly inserted picture goes and how large it is: at the top-left
// corner of the page's content rectangle, bitmaps at 1440/96 twips a pixel
// shrunk (never enlarged) to fit the content rectangle, metafiles at the size
// of their frame.

#include "platform/DeviceContext.h"

// A bitmap of width x height pixels; an empty rectangle at the corner for a
// bitmap without pixels or a content rectangle without area.
platform::Rect bitmapPictureRect(const platform::Rect& content, int width, int height);

// A metafile whose frame is width x height hundredths of a millimetre.
platform::Rect metafilePictureRect(const platform::Rect& content, int width, int height);
