#include "engine/TabLoader.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "baselib/MessageBoxPrintf.h"
#include "engine/CTabvane32Doc.h"
#include "engine/PageLoop.h"
#include "engine/PageSink.h"
#include "engine/layout/LayoutEngine.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabFile.h"
#include "engine/tabread/TabPageParser.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/TextMeasure.h"

namespace {

constexpr const char* kDefaultMapping = "<default>";
constexpr int kTrnSize = 256;
constexpr int kPumpEvery = 8;
constexpr const char* kNotATableFile = "The table file %s is not in a format Tabvane can read.";
constexpr const char* kBannerNotEnded =
    "The table file %s has no page: its first line starts a banner block that no form feed "
    "ends.";

std::string format(const char* fmt, auto... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, args...);
    return out;
}

// The .trn file a mapping name stands for: the name made into a path in the
// program folder with extension "trn"; a name written in another case than
// the file on disk is still found, as it is on Windows.
std::string trnPath(const std::string& mapping, const std::string& programFolder) {
    FileName name;
    name.make(mapping.c_str(), programFolder.c_str(), "trn");
    std::error_code ec;
    if (std::filesystem::exists(name.path, ec)) return name.path;
    const std::filesystem::path p(name.path);
    return platform::findFileNoCase(p.parent_path().string(), p.filename().string());
}

void readTrnTable(const std::string& path, unsigned char (&table)[256]) {
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    if (std::filesystem::file_size(path, ec) != static_cast<std::uintmax_t>(kTrnSize) || ec) return;
    std::ifstream in(path, std::ios::binary);
    char bytes[kTrnSize];
    if (!in.read(bytes, kTrnSize)) return;
    for (int i = 0; i < kTrnSize; ++i) table[i] = static_cast<unsigned char>(bytes[i]);
}

bool canOpen(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

const char* orientationName(int orientation) {
    return orientation == OrientPortrait ? "Portrait" : "Landscape";
}

// One reading pass over the file: its file object and the page being parsed.
// The parser's items and strings are given back after every page.
class Pass {
public:
    Pass(const DocumentProperties& doc, int noAutoFirstSpan) : doc_(doc) {
        context_.noAutoFirstSpan = noAutoFirstSpan;
    }
    ~Pass() {
        page_.reset();
        deleteParserStrings();
    }

    bool open(const std::string& path) {
        const int opened = openTabFile(file_, path);
        bannerUnended_ = opened == kBannerUnended;
        return opened == 0;
    }
    // The file ended inside the banner block that begins it.
    bool bannerUnended() const { return bannerUnended_; }

    // 0 when a page was parsed, 1 when the file gives no further page.
    int parse(int pagesSoFar) {
        page_ = std::make_unique<ParsedPage>();
        context_.pagesSoFar = pagesSoFar;
        result_ = parseTabPage(*file_, *page_, doc_, context_);
        return result_;
    }
    // The last parse gave a page.
    bool parsed() const { return result_ == 0; }
    void release() {
        page_.reset();
        deleteParserStrings();
    }

    ParsedPage& page() { return *page_; }

private:
    const DocumentProperties& doc_;
    TabParseContext context_;
    std::unique_ptr<FileBuff> file_;
    std::unique_ptr<ParsedPage> page_;
    int result_ = 1;
    bool bannerUnended_ = false;
};

// Where one page is built when it is not kept: the document's pools in
// small.
struct PageStorage {
    FreeList cells{CTabvane32Doc::CellsPerBlock, sizeof(ZunaCell)};
    FreeList arrays{CTabvane32Doc::ArraysPerBlock, sizeof(ZunaCellArray)};
    FreeList pages{1, sizeof(ZunaPage)};
    ZunaStrings strings{CTabvane32Doc::StringBlockBytes};
};

// Pass 2 as the page loop reads it: each page parsed, then laid out with
// the zoom and orientation pass 1 chose.
class PassTwo : public PageSource {
public:
    // pagesHeld: see PageSink::pagesHeld. Unless every page stays, each
    // page is built in storage of its own (pools and text arena), dropped
    // once the sink no longer holds the page, rather than in the document's,
    // which would grow with the file.
    PassTwo(CTabvane32Doc& doc, LayoutDocument& layoutDoc, int noAutoFirstSpan, int orientation,
            int pagesHeld)
        : doc_(doc),
          layoutDoc_(layoutDoc),
          pass_(doc, noAutoFirstSpan),
          orientation_(orientation),
          pagesHeld_(pagesHeld) {}

    bool open(const std::string& path) { return pass_.open(path); }
    bool bannerUnended() const { return pass_.bannerUnended(); }
    // Pages whose lines held no table, counted from 1.
    const std::vector<int>& pagesWithoutTable() const { return pagesWithoutTable_; }
    // Why the last parse ended.
    ParseStop stop() { return pass_.page().stop; }

    bool nextPage(PageLoop& loop) override {
        if (pass_.parse(loop.tablePages()) > 0) return false;
        return !loop.stopRequested();
    }
    ZunaPage* buildPage() override {
        ZunaPage* page = nullptr;
        if (pass_.parsed()) {
            double scale = doc_.zoom;
            int orientation = orientation_;
            if (pagesHeld_ == PageSink::kAllPages) {
                page = layoutPage(pass_.page(), layoutDoc_, *doc_.cellPool, *doc_.pagePool,
                                  *doc_.arrayPool, *doc_.strings, &scale, 0, &orientation);
            } else {
                // The oldest storage holds a page the sink is done with.
                while (storage_.size() > static_cast<std::size_t>(pagesHeld_)) storage_.pop_front();
                PageStorage& s = *storage_.emplace_back(std::make_unique<PageStorage>());
                page = layoutPage(pass_.page(), layoutDoc_, s.cells, s.pages, s.arrays, s.strings,
                                  &scale, 0, &orientation);
                if (!page) storage_.pop_back();  // nothing of it reaches the sink
            }
            if (page) {
                ++built_;
                if (pass_.page().noTable) pagesWithoutTable_.push_back(built_);
                doc_.printArea = layoutDoc_.printArea;
                doc_.pageWidth = layoutDoc_.pageWidth;
                doc_.pageHeight = layoutDoc_.pageHeight;
            }
        }
        pass_.release();
        return page;
    }
    // What the parser passed over, or a page the layout gave nothing for,
    // does not end the file.
    bool endsAtNoPage() const override { return false; }

private:
    CTabvane32Doc& doc_;
    LayoutDocument& layoutDoc_;
    Pass pass_;
    int orientation_;
    int pagesHeld_;
    std::deque<std::unique_ptr<PageStorage>> storage_;
    int built_ = 0;
    std::vector<int> pagesWithoutTable_;
};

PageLoopStyle passTwoStyle(int total, double zoom, int orientation) {
    PageLoopStyle style;
    style.progressText = [=](int number) {
        return format("Pass 2: Page %d of %d, ratio = %.2f%%, %s", number, total, zoom * 100,
                      orientationName(orientation));
    };
    style.count = PageLoopStyle::Count::ThisLoad;
    style.pumpEvery = kPumpEvery;
    return style;
}

void removeAllPages(CTabvane32Doc& doc) {
    doc.deletePages();
    doc.pageCount = 0;
}

}  // namespace

void buildCharacterTables(const DocumentProperties& doc, const platform::Profile& profile,
                          const std::string& programFolder) {
    resetCharMap();
    TabCharTables& t = tabCharTables();
    for (const std::string& s : doc.substitutions) {
        // A substitution names a byte and its replacement; a shorter entry
        // would map a byte to the end of the line.
        if (s.size() < 2 || s[1] == '\0') continue;
        t.characterMap[static_cast<unsigned char>(s[0])] = static_cast<unsigned char>(s[1]);
    }
    if (!doc.oemToAnsi) t.characterMap[0xA6] = '|';

    for (int i = 0; i < kTrnSize; ++i) t.trnTable[i] = static_cast<unsigned char>(i);
    const std::string mapping = profile.getString("General", "Mapping", kDefaultMapping);
    t.mappingChosen = !platform::equalsNoCase(mapping, kDefaultMapping);
    if (t.mappingChosen && !mapping.empty())
        readTrnTable(
            trnPath(mapping, programFolder.empty() ? platform::programFolder() : programFolder),
            t.trnTable);
}

TabLoadStatus loadTabFile(CTabvane32Doc& doc, const std::string& path, bool withWindow,
                          int orientationFlags, PageSink* sink) {
    (void)withWindow;  // the first page is announced whether a window shows it or not
    DocumentProperties& props = doc;
    platform::Host& host = platform::host();
    TabLoadStatus status;

    createDefaultStyles(platform::textMeasurer(), *doc.symbolTable);
    buildCharacterTables(props);
    const int noAutoFirstSpan = doc.noAutoFirstSpan;

    const int requested = orientationFlags & ~kNoOrientationAdvice;
    double landscapeRatio = 1.0;
    double portraitRatio = 1.0;
    props.zoom = 1.0;
    int chosen = requested;

    // A load that gives no pages leaves the document without any, and the
    // user is told why when the file itself is at fault.
    auto endWithoutPages = [&](TabLoadResult result, const char* message) {
        removeAllPages(doc);
        freeStyleMetrics();
        if (message)
            messageBoxPrintf(platform::MB_OK | platform::MB_ICONEXCLAMATION, message, path.c_str());
        status.result = result;
        status.pages = 0;
        return status;
    };

    if (!canOpen(path))
        return endWithoutPages(TabLoadResult::CannotOpen, "Can't open the table file %s.");

    host.pumpMessages();
    LayoutDocument layoutDoc(props, *doc.symbolTable);

    int measured = 0;
    bool bannerUnended = false;
    if (props.fixedScale) {
        props.zoom = props.zoomFactor;
    } else {
        Pass pass(props, noAutoFirstSpan);
        bool cancelled = false;
        const bool opened = pass.open(path);
        bannerUnended = pass.bannerUnended();
        if (opened) {
            int result = pass.parse(0);
            while (result < 1) {
                if (host.cancelRequested()) {
                    cancelled = true;
                    break;
                }
                const bool landscapeBetter = landscapeRatio >= portraitRatio;
                host.progress(format("Pass 1: Page %d, ratio = %.2f%%, %s", measured + 1,
                                     (landscapeBetter ? landscapeRatio : portraitRatio) * 100,
                                     landscapeBetter ? "Landscape" : "Portrait"));
                if (result == 0) {
                    int orientation = OrientLandscape;
                    layoutPage(pass.page(), layoutDoc, *doc.cellPool, *doc.pagePool, *doc.arrayPool,
                               *doc.strings, &landscapeRatio, 1, &orientation);
                    orientation = OrientPortrait;
                    layoutPage(pass.page(), layoutDoc, *doc.cellPool, *doc.pagePool, *doc.arrayPool,
                               *doc.strings, &portraitRatio, 1, &orientation);
                    ++measured;
                }
                pass.release();
                if (measured % kPumpEvery == 0) host.pumpMessages();
                result = pass.parse(measured);
            }
            if (!cancelled && measured > 0) {
                const ParseStop stop = pass.page().stop;
                if (stop != ParseStop::None && stop != ParseStop::EndOfFile) {
                    status.stoppedAtPage = measured + 1;
                    status.reason = parseStopText(stop);
                }
            }
        }
        if (cancelled) return endWithoutPages(TabLoadResult::CancelledPass1, nullptr);
        if (measured == 0)
            return endWithoutPages(TabLoadResult::NotATableFile,
                                   bannerUnended ? kBannerNotEnded : kNotATableFile);

        if (portraitRatio <= landscapeRatio) {
            chosen = requested == OrientPortrait ? OrientPortrait : OrientLandscape;
        } else {
            chosen = requested == OrientLandscape ? OrientLandscape : OrientPortrait;
        }
        props.zoom = chosen == OrientPortrait ? portraitRatio : landscapeRatio;
        props.zoomFactor = props.zoom;
    }

    // Pass 2: the pages for real.
    PassTwo pages(doc, layoutDoc, noAutoFirstSpan, chosen,
                  sink ? sink->pagesHeld() : PageSink::kAllPages);
    DocumentPageSink documentSink(doc);
    PageLoop loop(doc, sink ? *sink : documentSink, passTwoStyle(measured, props.zoom, chosen));
    const bool opened = pages.open(path);
    bannerUnended = pages.bannerUnended();
    if (opened) {
        loop.run(pages);
        if (!loop.cancelled() && props.fixedScale && loop.tablePages() > 0) {
            const ParseStop stop = pages.stop();
            if (stop != ParseStop::None && stop != ParseStop::EndOfFile) {
                status.stoppedAtPage = loop.tablePages() + 1;
                status.reason = parseStopText(stop);
            }
        }
    }
    status.pagesWithoutTable = pages.pagesWithoutTable();
    const int built = loop.tablePages();
    const bool cancelled = loop.cancelled();
    if (props.fixedScale && built == 0 && !cancelled) {
        return endWithoutPages(TabLoadResult::NotATableFile,
                               bannerUnended ? kBannerNotEnded : kNotATableFile);
    }

    if (!(orientationFlags & kNoOrientationAdvice)) {
        if (landscapeRatio > portraitRatio && requested == OrientPortrait)
            messageBoxPrintf(platform::MB_OK | platform::MB_ICONINFORMATION, "%s",
                             "Portrait requested, but landscape would look better.");
        else if (portraitRatio > landscapeRatio && requested == OrientLandscape)
            messageBoxPrintf(platform::MB_OK | platform::MB_ICONINFORMATION, "%s",
                             "Landscape requested, but portrait would look better.");
    }
    doc.scaleStyleSizes();
    freeStyleMetrics();

    status.pages = built;
    status.orientation = chosen;
    status.zoom = props.zoom;
    if (cancelled)
        status.result = TabLoadResult::CancelledPass2;
    else if (status.stoppedAtPage > 0)
        status.result = TabLoadResult::StoppedEarly;
    else
        status.result = TabLoadResult::Loaded;
    return status;
}
