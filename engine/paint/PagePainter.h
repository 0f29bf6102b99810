#pragma once
// The screen painter of the table view: the rulers, the page's paper and its
// elements, the frozen heading bands, the two-page preview of two tables per
// sheet, "No Table Loaded" for an empty document, and the status texts the
// view shows. It draws on any device context; with NoFlicker on it draws into
// an off-screen surface the view gives and has it copied in one go. Each
// paint opens the pass the element painters share.

#include <string>
#include <vector>

#include "engine/model/ZunaPage.h"
#include "platform/DeviceContext.h"

class PaintView;
class PrintInfo;

namespace paint {

class OffscreenSurface;

// What the painter reads of the document.
struct PageList {
    std::vector<ZunaPage*> pages;  // the Attachments page first when there is one
    bool hasAttachments = false;
    int tablePages = 0;      // pages without the Attachments page
    platform::Rect paper;    // (0, 0, W, H), twips
    platform::Rect content;  // the content rectangle, twips
    bool twoTablesPerPage = false;
};

// The texts of the status bar: the page pane, and the message pane (the page
// text followed by the selected element's place, size and text).
struct StatusTexts {
    std::string page;
    std::string message;
};

class PagePainter {
public:
    PagePainter(PaintView& view, const PageList& document);

    // Which picture a paint draws.
    enum class Picture { NoTable, FrozenBands, TwoPagePreview, OffScreen, Direct };
    // offscreen: whether the view has an off-screen surface to give.
    Picture picture(bool offscreen) const;

    // The whole client area; paintRect is the part to repaint (the whole
    // client when not given). With an off-screen surface and NoFlicker on,
    // the plain page is drawn there and copied to dc's window.
    void paint(platform::DeviceContext& dc, const platform::Rect& client);
    void paint(platform::DeviceContext& dc, const platform::Rect& client,
               const platform::Rect& paintRect, OffscreenSurface* offscreen = nullptr);

    // Both rulers, then the paper of the shown page inside them.
    void drawRulers(platform::DeviceContext& dc, const platform::Rect& client,
                    const platform::Rect& clip, const platform::Rect& pageRect,
                    const platform::Rect& contentRect);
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
    // The page text, and the message text with the selected element;
    // closing: the document window is closing, so the message is empty.
    StatusTexts status(bool closing = false) const;

    static constexpr const char* kNoTable = "No Table Loaded";
    static constexpr platform::Colour kRulerColour = platform::rgb(93, 125, 164);

private:
    void noTable(platform::DeviceContext& dc, const platform::Rect& client);
    void plainPage(platform::DeviceContext& dc, const platform::Rect& client);
    void frozenBands(platform::DeviceContext& dc, const platform::Rect& client);
    void twoPagePreview(platform::DeviceContext& dc, const platform::Rect& client);
    void topRuler(platform::DeviceContext& dc, const platform::Rect& client,
                  const platform::Rect& pageRect);
    void leftRuler(platform::DeviceContext& dc, const platform::Rect& client,
                   const platform::Rect& pageRect);
    // The clip of the element painters: limited to the paint rectangle and
    // grown by a pixel on every side.
    platform::Rect paintClip(const platform::Rect& clip) const;

    PaintView& m_view;
    const PageList& m_doc;
    platform::Rect m_paint;  // the paint rectangle of the paint in progress
    bool m_painting = false;
};

}  // namespace paint
