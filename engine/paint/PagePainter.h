#pragma once
// The screen painter of the table view: the page's paper and its elements,
// "No Table Loaded" for an empty document, and the status text the view
// shows. It draws on any device context (the view paints into an off-screen
// image when NoFlicker is on) and opens the pass the element painters share.

#include <string>
#include <vector>

#include "engine/model/ZunaPage.h"
#include "platform/DeviceContext.h"

class PaintView;
class PrintInfo;

namespace paint {

// What the painter reads of the document.
struct PageList {
    std::vector<ZunaPage*> pages;  // the Attachments page first when there is one
    bool hasAttachments = false;
    int tablePages = 0;        // pages without the Attachments page
    platform::Rect paper;      // (0, 0, W, H), twips
    platform::Rect content;    // the content rectangle, twips
    bool twoTablesPerPage = false;
};

class PagePainter {
public:
    PagePainter(PaintView& view, const PageList& document);

    // The whole client area.
    void paint(platform::DeviceContext& dc, const platform::Rect& client);
    // The elements of the page pageOffset from the shown one, clipped to clip.
    void drawPage(platform::DeviceContext& dc, const platform::Rect& client,
                  const platform::Rect& clip, const platform::Rect& pageRect,
                  const platform::Rect& contentRect, int pageOffset, const PrintInfo* info);
    // The sheet of paper of a page.
    void drawPaper(ZunaPage* page, platform::DeviceContext& dc, const platform::Rect& client,
                   const platform::Rect& clip, const platform::Rect& pageRect,
                   const platform::Rect& contentRect);

    // The page the list index plus offset shows: the last page when the list
    // ends first, null only for an empty list.
    ZunaPage* pageAt(int pageOffset) const;

    // "Page 2 of 5 pages" and the like, for the shown page.
    std::string pageStatus() const;

    static constexpr const char* kNoTable = "No Table Loaded";

private:
    void noTable(platform::DeviceContext& dc, const platform::Rect& client);

    PaintView& m_view;
    const PageList& m_doc;
};

}  // namespace paint
