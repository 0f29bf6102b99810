#pragma once
// The table document: one open TAB file or .ztv document with its pages of
// styled elements, its symbol table of styles, its table of contents and the
// numbered property set that templates and documents carry. The windowed
// program, the console converter and the tests all use this one class; it
// holds no window of its own and reaches its views only through observers.
//
// The document owns every element's storage: pages, grids and cells are built
// in its pools and their texts live in its string arena, all released with
// the document (or when a new open replaces the storage).

#include <memory>
#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/ContentsCsv.h"
#include "engine/ContentsLine.h"
#include "engine/model/ContentsTable.h"
#include "engine/model/DocumentObserver.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaTable.h"
#include "platform/DeviceContext.h"
#include "windoc/CoolOleDoc.h"

class BaseSymbol;
class DocumentParking;
class ZunaList;
class ZunaPage;

class CTabvane32Doc : public CCoolOleDoc, public DocumentProperties {
public:
    // Items per block of the element pools and bytes per block of the arena.
    static constexpr std::size_t CellsPerBlock = 290;
    static constexpr std::size_t ArraysPerBlock = 64;
    static constexpr std::size_t PagesPerBlock = 64;
    static constexpr std::size_t StringBlockBytes = 32512;

    // Builds the document with the profile's defaults, the global template
    // and the contents fields. A template path (the console passes "*")
    // only keeps quiet about a missing global template; it is not kept.
    explicit CTabvane32Doc(const char* templatePath = nullptr);
    ~CTabvane32Doc() override;

    // ---- framework slots -------------------------------------------------
    // Puts the modified and print-preview marks on the title, then stores the
    // state. SetModifiedFlag(IsModified()) refreshes the title.
    void SetModifiedFlag(bool modified = true) override;
    // A blank document is never made this way.
    bool OnNewDocument() override;
    // Opens a TAB file or a .ztv document ("*" before the path: batch form,
    // messages to standard output); false, with the user told why, when
    // nothing usable was read. The path name is left to the caller.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the document; false, with the user told why, when the file could
    // not be written whole (the old file is then untouched).
    bool OnSaveDocument(const std::string& path) override;
    // Offers to save changed styles and properties and then the document;
    // false when the user cancelled the close.
    bool SaveModified() override;
    // Saves to the document's own file, or through the Save As choice when
    // that file is read-only or gone; the path name stays as it is.
    virtual bool DoFileSave();
    // Saves to path, or to a file the user chooses when path is empty; with
    // replace the document takes the saved path as its own.
    virtual bool DoSave(const std::string& path, bool replace);
    void UpdateAllViews() override { observers.notify(DocumentChange::Everything); }
    // A changed file is read into a fresh document (engine/DocumentReload.h),
    // keeping the styles when keepStylesOnReload is set.
    bool reload() override;

    // ---- pages -----------------------------------------------------------
    // Page at index (0 the head); an index past the end gives the last page,
    // so a list of one page always gives that page. Null without pages.
    ZunaPage* pageAt(int index) const;
    // Number of pages in the list (the Attachments page included).
    int pageListSize() const;
    // Links a page at the end of the page list, in constant time: the
    // document keeps its last page. The readers' page loop adds every page it
    // reads through here (see engine/PageLoop.h).
    void addLoadedPage(ZunaPage* page);
    // The same, for pages made other than by a reader.
    void appendPage(ZunaPage* page) { addLoadedPage(page); }
    // Destroys every page and its elements; the pools keep their memory.
    void deletePages();
    // Frees one element taken off its page (a delete), its views told first
    // so that none keeps it selected.
    void freeElement(ZunaList* element);
    // Deletes the pages, gives the document fresh pools and arena and empties
    // the table of contents: the state a new open starts from.
    void resetStorage();
    // Exchanges with `other` everything a read sets: pages, pools, arena,
    // symbol table, contents, every property, the page count, size and
    // printable area and the picture list. The observers, views, path,
    // modified flag and file time stay with each document.
    void swapLoadedState(CTabvane32Doc& other);

    // ---- styles ----------------------------------------------------------
    // Scales every style's font size and added line height by `zoom`; sizes
    // never fall below 1 point. Scaling starts from the working values.
    void scaleStyleSizes();
    // Puts every style's unscaled size and line height back.
    void resetStyleSizes();
    // Copies the style's format into every element and grid cell of the page
    // that uses it; 1 when any element uses it.
    int applyStyleOnPage(ZunaPage* page, BaseSymbol* style);
    // The same for the page at pageIndex; 0 when the document has no pages.
    // The views hear of the page when it uses the style.
    int applyStyleToPage(int pageIndex, BaseSymbol* style);
    // The same for every page; 1 when any page uses the style, and then the
    // views hear that the styles changed.
    int applyStyleToAllPages(BaseSymbol* style);
    // The sorted names of the document's styles, rebuilt on every call; the
    // list belongs to the document.
    ArgcArgv* styleNames();

    // ---- templates -------------------------------------------------------
    // Reads a style template into the document; 0 when it was read, 1 when
    // it was not.
    int readTemplate(const std::string& path, void* parent, int templateOnly, int isGlobal);
    // Where the global template is: "TABVANE.DFN" in the user folder, else in
    // the program folder; "" when there is none.
    static std::string globalTemplatePath();

    // ---- contents --------------------------------------------------------
    // Writes the table of contents as a CSV file (see engine/ContentsCsv.h):
    // named by name when given, else after the document's path or, when the
    // document has none (it was exported, not written), after tablePath.
    ContentsCsvResult writeContentsCsv(const std::string& name, const std::string& tablePath) const;

    // ---- views -----------------------------------------------------------
    // Tells the views that the table of contents changed, so the contents
    // pane rebuilds its rows (0 after an open, 1 after the Attachments page
    // was made: the pane keeps its selected entry by its page either way).
    void refreshContents(int afterAttachment);
    DocumentObservers observers;

    // ---- members of the document -----------------------------------------
    std::unique_ptr<ZunaTable> symbolTable;  // styles and faces, names up to 64 bytes
    ZunaPage* pageList = nullptr;            // head; pages chained through `next`
    std::unique_ptr<FreeList> cellPool;      // ZunaCell items
    std::unique_ptr<ZunaStrings> strings;    // element texts and style formats
    std::unique_ptr<FreeList> arrayPool;     // ZunaCellArray items
    std::unique_ptr<FreeList> pagePool;      // ZunaPage items
    int keepStylesOnReload = 0;              // a re-open that keeps the current styles
    ContentsTable contents;
    // With compactContents set (before a load), the loaders keep each
    // entry as a ContentsLine in contentsLines instead of in contents: all
    // that the contents CSV and the HTML index read, at a small part of a
    // fixed record's size. The converter sets it; the windowed program,
    // whose contents pane reads the records, does not.
    bool compactContents = false;
    ContentsLines contentsLines;
    // With parkPages set (before a TAB load), the pages are parked as they
    // are handed over (engine/DocumentParking.h): the windowed program's way
    // of holding a large survey. `parking` brings them back.
    bool parkPages = false;
    std::unique_ptr<DocumentParking> parking;
    ContentsColumns contentsColumns;
    ContentsTable* contentsTable = &contents;
    DocumentObserver* contentsView = nullptr;  // set by the contents pane
    int contentsPrint = 0;                     // 1 while the contents pane's print preview is open
    int noAutoFirstSpan = 0;                   // [Preferences] NoAutoFirstSpan
    platform::Rect printArea;                  // page less margins, twips
    int pageWidth = 0;                         // twips
    int pageHeight = 0;
    std::unique_ptr<ArgcArgv> pictureList;  // "left,top,right,bottom,path" each
    int orientationRequest = 0;             // 0 automatic, 1 landscape, 2 portrait; 4 no advice
    int pageCount = 0;                      // table pages loaded (the Attachments page not counted)
    int opening = 1;                       // until the end of the first open, and during every open
    DocumentObserver* mainView = nullptr;  // set by the table view; loaders' parent
    const char* readingPath = nullptr;     // the path being read, only while reading
    // Each time the pages were laid out anew from the file (a reload): what
    // was added to them or changed is gone then, as the user was told.
    int timesLaidOutAnew = 0;

protected:
    // Reads the global template and the contents fields at construction.
    void readGlobalTemplate() override;

private:
    void createStorage();
    std::unique_ptr<ArgcArgv> styleNameList;
    ZunaList* lastPage_ = nullptr;  // the tail of pageList, or null when unknown
};

// The reader of style template files: the template file reader unless a
// test installs another (null puts the file reader back). It returns 0 when
// the file was read into the document.
using TemplateReader = int (*)(CTabvane32Doc& doc, const std::string& path, void* parent,
                               int templateOnly, int isGlobal);
void setTemplateReader(TemplateReader reader);
