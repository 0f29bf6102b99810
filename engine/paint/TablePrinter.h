#pragma once
// The table view's side of a print job, on any device context: what it
// makes when a job begins (the drawing pass with its pens and fonts, the
// base font, black text), each table sheet drawn at the print scale (two
// pages side by side or one above the other with two tables per sheet, and
// no header or footer), and what it frees when the job ends. The pass
// belongs to the job, so a screen paint meanwhile cannot free its fonts.

#include <memory>

#include "engine/paint/DrawPass.h"
#include "engine/paint/PagePainter.h"
#include "engine/paint/PrintInfo.h"
#include "engine/paint/PrintPlan.h"

class PaintView;

namespace paint {

class TablePrinter {
public:
    TablePrinter(PaintView& view, const PageList& pages);
    // Ends the job if end() was not called.
    ~TablePrinter();
    TablePrinter(const TablePrinter&) = delete;
    TablePrinter& operator=(const TablePrinter&) = delete;

    // The job begins on dc: the view draws with the job's pass from now on.
    void begin(platform::DeviceContext& dc);
    // Draws a table sheet filling the printable area of info.
    void printTableSheet(const Sheet& sheet, platform::DeviceContext& dc, const PrintInfo& info);
    // The job is over: the view's previous pass and dc's font come back.
    void end(platform::DeviceContext& dc);

    bool printing() const { return m_printing; }
    // A sheet was drawn since begin(): the view repaints when the job ends.
    bool printedPage() const { return m_printedPage; }

private:
    void drawPage(int index, platform::DeviceContext& dc, const platform::Rect& device,
                  const platform::Rect& pageRect, const platform::Rect& contentRect,
                  const PrintInfo& info);

    PaintView& m_view;
    const PageList& m_pages;
    std::unique_ptr<DrawPass> m_pass;
    DrawPass* m_previousPass = nullptr;
    platform::LogFont m_previousFont;
    int m_savedDc = 0;
    bool m_printing = false;
    bool m_printedPage = false;
};

}  // namespace paint
