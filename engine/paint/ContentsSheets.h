#pragma once
// The table of contents as a print job of the table view prints it: the
// contents pane lays its rows out on the job's paper and draws one sheet at a
// time, with its own header and footer. The pane implements this beside its
// document observer; the job finds it through the document's contents view.

#include "engine/paint/PrintInfo.h"
#include "platform/DeviceContext.h"

namespace paint {

class ContentsSheets {
public:
    virtual ~ContentsSheets() = default;
    // Lays the contents out for a job on that device; the number of sheets.
    // A job with a print dialog counts them once before it starts (then
    // endContentsPrinting follows) and lays them out again on its device.
    virtual int paginateContents(platform::DeviceContext& dc, const PrintInfo& info) = 0;
    // Draws contents sheet m (from 1) of the job paginated last, its header
    // and footer included.
    virtual void printContentsSheet(int m, platform::DeviceContext& dc, const PrintInfo& info) = 0;
    // The job is over (printed, cancelled or failed): the layout may go.
    virtual void endContentsPrinting() {}
};

}  // namespace paint
