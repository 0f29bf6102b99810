#pragma once
// A document or a template as the page loop reads it: line by line, the
// reader's own lines (records, settings, embedded files) applied on the way
// to the next page line, which the reader then builds into a page with the
// styles the file numbered.

#include <string>
#include <string_view>

#include "platform/UserText.h"

#include "engine/PageLoop.h"
#include "engine/serial/ElementCode.h"
#include "engine/serial/FormatCode.h"

class CTabvane32Doc;

class RecordLineSource : public PageSource {
public:
    // templateOnly: page lines are passed over (the reader takes only its
    // settings and picture lines).
    RecordLineSource(CTabvane32Doc& doc, FileLineSource& source, int templateOnly);

    // Why the read stopped early, in words for the user; empty when it did
    // not. A stored name in it is shown as storedNameForUser shows it.
    const platform::UserText& failure() const { return failure_; }

    // Reads lines until one starts a page (takeLine says so), the input
    // ends, a failure is kept or the user asks to stop.
    bool nextPage(PageLoop& loop) override;

protected:
    // Handles line_ (line end still on it); true when it starts a page to
    // build. Sets failure_ to end the read.
    virtual bool takeLine() = 0;
    // "is damaged (why)", why being the reader's own words.
    static platform::UserText damagedBecause(std::string_view why) {
        return "is damaged (" + platform::UserText::systemText(why) + ")";
    }

    CTabvane32Doc& doc_;
    FileLineSource& source_;
    const int templateOnly_;
    StyleNumbers localStyles_;
    ElementReadContext context_;
    std::string line_;
    platform::UserText failure_;
};
