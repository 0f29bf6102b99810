#include "engine/TabLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "baselib/MessageBoxPrintf.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/layout/LayoutEngine.h"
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
        return parseTabPage(*file_, *page_, doc_, context_);
    }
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
    bool bannerUnended_ = false;
};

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
                          int orientationFlags) {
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
    const int total = measured;
    int built = 0;
    bool cancelled = false;
    ZunaList* last = doc.pageList;
    while (last && last->next()) last = last->next();
    {
        Pass pass(props, noAutoFirstSpan);
        const bool opened = pass.open(path);
        bannerUnended = pass.bannerUnended();
        if (opened) {
            int result = pass.parse(0);
            while (result <= 0) {
                if (host.cancelRequested()) {
                    cancelled = true;
                    break;
                }
                host.progress(format("Pass 2: Page %d of %d, ratio = %.2f%%, %s", built + 1, total,
                                     props.zoom * 100, orientationName(chosen)));
                ZunaPage* page = nullptr;
                if (result == 0) {
                    double scale = props.zoom;
                    int orientation = chosen;
                    page = layoutPage(pass.page(), layoutDoc, *doc.cellPool, *doc.pagePool,
                                      *doc.arrayPool, *doc.strings, &scale, 0, &orientation);
                    if (page && pass.page().noTable)
                        status.pagesWithoutTable.push_back(built + 1);
                    if (page) {
                        page->setNext(nullptr);
                        if (last)
                            last->setNext(page);
                        else
                            doc.pageList = page;
                        last = page;
                        doc.printArea = layoutDoc.printArea;
                        doc.pageWidth = layoutDoc.pageWidth;
                        doc.pageHeight = layoutDoc.pageHeight;
                    }
                }
                pass.release();
                if (page) {
                    addContentsEntry(doc, page, doc.pageCount);
                    ++doc.pageCount;
                    ++built;
                    // The window can show the first page while the rest loads.
                    if (built == 1 && withWindow) host.firstPageReady();
                }
                if (built % kPumpEvery == 0) host.pumpMessages();
                result = pass.parse(built);
            }
            if (!cancelled && props.fixedScale && built > 0) {
                const ParseStop stop = pass.page().stop;
                if (stop != ParseStop::None && stop != ParseStop::EndOfFile) {
                    status.stoppedAtPage = built + 1;
                    status.reason = parseStopText(stop);
                }
            }
        }
    }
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
