#pragma once
// The one page loop of the three readers (TAB files, .ztv documents and
// templates): for every page the reader finds, the progress line, the page
// built, its contents entry and page count, the hand-over to a sink, the
// first-page signal and the pump. A reader supplies the pages (PageSource)
// and its own progress text and pump cadence (PageLoopStyle); nothing else
// adds pages, counts them or makes their contents entries.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ContentsEntry.h"
#include "engine/PageSink.h"
#include "platform/UserText.h"

class CTabvane32Doc;
class PageLoop;
class ZunaPage;

// A reader's pages, one at a time.
class PageSource {
public:
    virtual ~PageSource() = default;
    // Reads on to where the next page starts: false at the end of the input,
    // after a failure the source keeps for its caller, or once
    // loop.stopRequested() says the user asked to stop.
    virtual bool nextPage(PageLoop& loop) = 0;
    // Builds the page that starts there; null when it gives none. A page
    // given with what the sink prepared of it and with its entry's texts
    // (takeContentsTexts) may be a stand-in that no one reads: the source
    // has let the page itself go.
    virtual ZunaPage* buildPage() = 0;
    // After a null page: true ends the loop (the page was damaged), false
    // reads on (what the reader met was no page).
    virtual bool endsAtNoPage() const { return true; }
    // What the sink prepared of the page buildPage just gave
    // (PageSink::prepare): the page is then handed over through
    // takePrepared, and the source keeps it and destroys it. Null: the page
    // goes to the sink.
    virtual std::unique_ptr<PreparedPage> takePrepared() { return nullptr; }
    // The texts of the contents entry of the page buildPage just gave, when
    // the source made them (see contentsEntryTexts); none: the entry is made
    // from the page.
    virtual std::optional<ContentsEntryTexts> takeContentsTexts() { return std::nullopt; }
};

// What the loop looks like to the user, reader by reader.
struct PageLoopStyle {
    // Which count numbers the page coming in the progress line and sets the
    // pump cadence: the table pages of this load, or the document's page
    // count (whatever it held when the read began).
    enum class Count { ThisLoad, Document };

    // The progress line shown before page `number` (1-based) is built.
    std::function<platform::UserText(int number)> progressText;
    Count count = Count::Document;
    // The host pumps after every step whose count is a multiple of this;
    // with endsAtNoPage false also after steps that gave no page.
    int pumpEvery = 8;
    // Whether the user may stop the loop through the host.
    bool cancellable = true;
    // The first page read may be the document's Attachments page (a
    // document whose C50 record says it has one).
    bool attachmentsFirst = false;
};

// The style of documents and templates: "Page <n>, ratio = <zoom>%,
// <orientation>" numbered by the document's page count, a pump every eight
// pages, cancellable when asked.
PageLoopStyle readingLoopStyle(const CTabvane32Doc& doc, bool cancellable);

class PageLoop {
public:
    PageLoop(CTabvane32Doc& doc, PageSink& sink, PageLoopStyle style);

    // Runs over every page of source. The first-page signal (host and sink)
    // comes right after the first table page is handed over; a read that
    // gave only an Attachments page gives it at the end.
    void run(PageSource& source);

    // True once the user asked to stop; the host is asked only when the
    // style is cancellable, and not again after a yes.
    bool stopRequested();
    bool cancelled() const { return cancelled_; }
    // Table pages handed over by this loop (the Attachments page not counted).
    int tablePages() const { return tablePages_; }
    // Whether the head page was taken for the Attachments page. The decision
    // is made when the page arrives; records read later cannot undo it.
    bool tookAttachmentsPage() const { return tookAttachmentsPage_; }

private:
    void handOver(ZunaPage* page, std::unique_ptr<PreparedPage> prepared,
                  std::optional<ContentsEntryTexts> texts);
    void signalFirstPage();
    int count() const;

    CTabvane32Doc& doc_;
    PageSink& sink_;
    PageLoopStyle style_;
    int tablePages_ = 0;
    bool tookAttachmentsPage_ = false;
    bool anyPage_ = false;
    bool firstPageSignalled_ = false;
    bool cancelled_ = false;
};
