#include "engine/PageLoop.h"

#include <cstdio>
#include <utility>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/PageSink.h"
#include "platform/Host.h"

PageLoopStyle readingLoopStyle(const CTabvane32Doc& doc, bool cancellable) {
    PageLoopStyle style;
    style.progressText = [&doc](int number) {
        char text[128];
        std::snprintf(text, sizeof text, "Page %d, ratio = %.2f%%, %s", number, doc.zoom * 100.0,
                      doc.pageHeight > doc.pageWidth ? "Portrait" : "Landscape");
        return platform::UserText::systemText(text);  // our words and numbers
    };
    style.cancellable = cancellable;
    return style;
}

PageLoop::PageLoop(CTabvane32Doc& doc, PageSink& sink, PageLoopStyle style)
    : doc_(doc), sink_(sink), style_(std::move(style)) {}

bool PageLoop::stopRequested() {
    if (!cancelled_ && style_.cancellable && platform::host().cancelRequested()) cancelled_ = true;
    return cancelled_;
}

int PageLoop::count() const {
    return style_.count == PageLoopStyle::Count::ThisLoad ? tablePages_ : doc_.pageCount;
}

void PageLoop::run(PageSource& source) {
    platform::Host& host = platform::host();
    while (source.nextPage(*this)) {
        if (style_.progressText) host.progress(style_.progressText(count() + 1));
        if (ZunaPage* page = source.buildPage())
            handOver(page, source.takePrepared(), source.takeContentsTexts());
        else if (source.endsAtNoPage())
            break;
        if (style_.pumpEvery > 0 && count() % style_.pumpEvery == 0) host.pumpMessages();
    }
    sink_.endOfPages();
    if (anyPage_) signalFirstPage();
}

void PageLoop::handOver(ZunaPage* page, std::unique_ptr<PreparedPage> prepared,
                        std::optional<ContentsEntryTexts> texts) {
    anyPage_ = true;
    // The entry is made before the sink takes the page: a sink that writes
    // pages as they come may let the page go.
    // One page at most is the Attachments page: a C50 record read again
    // before the first table page must not make the next page a second one.
    if (style_.attachmentsFirst && !tookAttachmentsPage_ && doc_.hasAttachments > 0 &&
        doc_.pageCount == 0) {
        addContentsEntry(doc_, page, -1);
        doc_.hasAttachments = -1;
        tookAttachmentsPage_ = true;
        if (prepared)
            sink_.takePrepared(-1, std::move(prepared));
        else
            sink_.takePage(page, -1);
        return;
    }
    const int index = doc_.pageCount;
    if (texts)
        addContentsEntry(doc_, std::move(*texts), index);
    else
        addContentsEntry(doc_, page, index);
    ++doc_.pageCount;
    ++tablePages_;
    if (prepared)
        sink_.takePrepared(index, std::move(prepared));
    else
        sink_.takePage(page, index);
    signalFirstPage();
}

void PageLoop::signalFirstPage() {
    if (firstPageSignalled_) return;
    firstPageSignalled_ = true;
    platform::host().firstPageReady();
    sink_.firstPageReady();
}
